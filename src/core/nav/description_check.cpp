#include "core/nav/description_check.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <vector>

#include "core/nav/kgds_words.h"
#include "core/nav/map_fields.h"

namespace nimbo {

namespace {

// What a word holds and so the numbers it may take.
enum class Holds {
    Count,        // 1 to 32767 points
    Latitude,     // thousandths of a degree, -90 to 90
    OpenLatitude, // a Mercator latitude: the poles lie at infinity
    Longitude,    // thousandths of a degree, -360 to 360
    Step,         // thousandths of a degree, above 0 and within a turn
    Metres,       // above 0 and within half the Earth's girth
    Octet,        // flags of one octet: 0 to 255
};

struct WordRule {
    kgds::Word word;
    const char* name;
    Holds holds;
};

constexpr int32_t kMaxCount = 32767;
constexpr int64_t kGirth = 40030000; // m

// The words of each projection beyond the sizes and flags.
std::vector<WordRule> own_rules(int32_t kind) {
    switch (kind) {
    case 0:
        return {{kgds::kLat1, "LATITUDE", Holds::Latitude},
                {kgds::kLon1, "LONGITUDE", Holds::Longitude},
                {kgds::latlon::kLat2.index(), "LATITUDE", Holds::Latitude},
                {kgds::latlon::kLon2.index(), "LONGITUDE", Holds::Longitude},
                {kgds::latlon::kDlat.index(), "LATITUDE STEP", Holds::Step},
                {kgds::latlon::kDlon.index(), "LONGITUDE STEP", Holds::Step}};
    case 4:
        return {
            {kgds::kLat1, "LATITUDE", Holds::Latitude},
            {kgds::kLon1, "LONGITUDE", Holds::Longitude},
            {kgds::gaussian::kLat2.index(), "LATITUDE", Holds::Latitude},
            {kgds::gaussian::kLon2.index(), "LONGITUDE", Holds::Longitude},
            {kgds::gaussian::kDlon.index(), "LONGITUDE STEP", Holds::Step},
            {kgds::gaussian::kCircles.index(), "COUNT OF ROWS FROM POLE TO EQUATOR", Holds::Count}};
    case 1:
        return {{kgds::kLat1, "LATITUDE", Holds::OpenLatitude},
                {kgds::kLon1, "LONGITUDE", Holds::Longitude},
                {kgds::mercator::kLat2.index(), "LATITUDE", Holds::OpenLatitude},
                {kgds::mercator::kLon2.index(), "LONGITUDE", Holds::Longitude},
                {kgds::mercator::kTrueLat.index(), "TRUE LATITUDE", Holds::OpenLatitude},
                {kgds::mercator::kDx.index(), "GRID LENGTH", Holds::Metres},
                {kgds::mercator::kDy.index(), "GRID LENGTH", Holds::Metres}};
    case 3:
        return {{kgds::kLat1, "LATITUDE", Holds::Latitude},
                {kgds::kLon1, "LONGITUDE", Holds::Longitude},
                {kgds::lambert::kOrientation.index(), "ORIENTATION LONGITUDE", Holds::Longitude},
                {kgds::lambert::kDx.index(), "GRID LENGTH", Holds::Metres},
                {kgds::lambert::kDy.index(), "GRID LENGTH", Holds::Metres},
                {kgds::lambert::kPole.index(), "PROJECTION CENTRE FLAGS", Holds::Octet},
                {kgds::lambert::kLatin1.index(), "TANGENT LATITUDE", Holds::Latitude},
                {kgds::lambert::kLatin2.index(), "TANGENT LATITUDE", Holds::Latitude}};
    case 5:
        return {{kgds::kLat1, "LATITUDE", Holds::Latitude},
                {kgds::kLon1, "LONGITUDE", Holds::Longitude},
                {kgds::polar::kOrientation.index(), "ORIENTATION LONGITUDE", Holds::Longitude},
                {kgds::polar::kDx.index(), "GRID LENGTH", Holds::Metres},
                {kgds::polar::kDy.index(), "GRID LENGTH", Holds::Metres},
                {kgds::polar::kPole.index(), "PROJECTION CENTRE FLAGS", Holds::Octet}};
    default:
        return {};
    }
}

std::vector<WordRule> rules_of(int32_t kind) {
    std::vector<WordRule> rules = {{kgds::kNx, "COLUMN COUNT", Holds::Count},
                                   {kgds::kNy, "ROW COUNT", Holds::Count},
                                   {kgds::kResolution, "RESOLUTION FLAGS", Holds::Octet},
                                   {kgds::kScanMode, "SCANNING MODE", Holds::Octet}};
    const std::vector<WordRule> own = own_rules(kind);
    if (own.empty()) return {};
    rules.insert(rules.end(), own.begin(), own.end());
    return rules;
}

// How far the points of a row or column may reach: the count's word, the
// step's, the limit (what the step is in), the rounding of each step, and
// whether one step more is allowed (a global row that repeats its first
// point).
struct Span {
    kgds::Word count_word, step_word;
    Holds holds;
    int64_t limit;
    int64_t rounding;
    bool one_more;
    const char* what;
};

std::vector<Span> spans_of(int32_t kind) {
    constexpr const char* kEarth = "THE EARTH'S GIRTH";
    switch (kind) {
    case 0:
        return {
            {kgds::kNy, kgds::latlon::kDlat.index(), Holds::Step, 180000, 1, false, "180 DEGREES"},
            {kgds::kNx, kgds::latlon::kDlon.index(), Holds::Step, 360000, 1, true, "360 DEGREES"}};
    case 4:
        return {{kgds::kNx, kgds::gaussian::kDlon.index(), Holds::Step, 360000, 1, true,
                 "360 DEGREES"}};
    case 1:
        return {{kgds::kNx, kgds::mercator::kDx.index(), Holds::Metres, kGirth, 0, false, kEarth},
                {kgds::kNy, kgds::mercator::kDy.index(), Holds::Metres, kGirth, 0, false, kEarth}};
    case 3:
    case 5:
        return {{kgds::kNx, kgds::conformal::kDx.index(), Holds::Metres, kGirth, 0, false, kEarth},
                {kgds::kNy, kgds::conformal::kDy.index(), Holds::Metres, kGirth, 0, false, kEarth}};
    default:
        return {};
    }
}

bool possible(Holds holds, int64_t v) {
    switch (holds) {
    case Holds::Count:
        return v >= 1 && v <= kMaxCount;
    case Holds::Latitude:
        return v >= -90000 && v <= 90000;
    case Holds::OpenLatitude:
        return v > -90000 && v < 90000;
    case Holds::Longitude:
        return v >= -360000 && v <= 360000;
    case Holds::Step:
        return v > 0 && v <= 360000;
    case Holds::Metres:
        return v > 0 && v <= kGirth / 2;
    case Holds::Octet:
        return v >= 0 && v <= 255;
    }
    return false;
}

// A word's number as the user reads it: degrees to three decimals, metres
// and counts whole.
std::string shown(Holds holds, int64_t v) {
    if (holds == Holds::Count || holds == Holds::Octet) return std::to_string(v);
    if (holds == Holds::Metres) return std::to_string(v) + " M";
    char text[40];
    std::snprintf(text, sizeof text, "%.3f DEGREES", static_cast<double>(v) * 0.001);
    return text;
}

std::string word_fault(const WordRule& r, int64_t v) {
    return "ITS " + std::string(r.name) + " (WORD " + std::to_string(kgds::number(r.word)) +
           ") IS " + shown(r.holds, v);
}

// The cone constant of tangent latitudes a and b (degrees), as the
// Lambert navigation computes it: 0 where the cone does not open.
double cone_constant(double a, double b) {
    constexpr double kRadian = 0.017453292519943295;
    if (a == b) return std::sin(a * kRadian);
    const double h = a >= 0 ? 1.0 : -1.0;
    return std::log(std::cos(a * kRadian) / std::cos(b * kRadian)) /
           std::log(std::tan((90 * h - a) / 2 * kRadian) / std::tan((90 * h - b) / 2 * kRadian));
}

// A latitude/longitude grid's first and last rows (words 7 and 4) lie its
// rows less one latitude steps apart, and its first and last columns
// (words 5 and 8) its columns less one longitude steps (round the globe
// as often as need be): a description that contradicts itself places its
// points by whichever word is damaged. Each step is kept in thousandths
// of a degree, so each may be about a thousandth off.
std::string corners_fault(const Kgds& k) {
    const auto off = [](int64_t span, int64_t n, int64_t step, int64_t turn) {
        int64_t d = (n - 1) * step - span;
        if (turn > 0) d = ((d % turn) + turn + turn / 2) % turn - turn / 2;
        return std::llabs(d) > (n - 1) + (n - 1) / 10 + 1;
    };
    const int64_t nx = k[kgds::kNx], ny = k[kgds::kNy];
    char text[160];
    const auto latlon = kgds::view<kgds::latlon>(k);
    if (off(std::llabs(int64_t{k[kgds::kLat1]} - latlon[kgds::latlon::kLat2]), ny,
            latlon[kgds::latlon::kDlat], 0)) {
        std::snprintf(text, sizeof text,
                      "ITS LATITUDES (WORDS 7 AND 4) %.3f AND %.3f ARE NOT %lld STEPS OF %.3f "
                      "DEGREES (WORD 9) APART",
                      latlon[kgds::latlon::kLat2] * 0.001, k[kgds::kLat1] * 0.001,
                      static_cast<long long>(ny - 1), latlon[kgds::latlon::kDlat] * 0.001);
        return text;
    }
    if (off(int64_t{latlon[kgds::latlon::kLon2]} - k[kgds::kLon1], nx, latlon[kgds::latlon::kDlon],
            360000)) {
        std::snprintf(text, sizeof text,
                      "ITS LONGITUDES (WORDS 5 AND 8) %.3f AND %.3f ARE NOT %lld STEPS OF %.3f "
                      "DEGREES (WORD 10) APART",
                      k[kgds::kLon1] * 0.001, latlon[kgds::latlon::kLon2] * 0.001,
                      static_cast<long long>(nx - 1), latlon[kgds::latlon::kDlon] * 0.001);
        return text;
    }
    return {};
}

std::string unplaced(int32_t i, int32_t j) {
    return "ITS POINT AT COLUMN " + std::to_string(i) + ", ROW " + std::to_string(j) +
           " LIES NOWHERE ON THE EARTH";
}

} // namespace

std::string description_fault(const Kgds& k) {
    const int32_t kind = k[kgds::kProjection];
    const std::vector<WordRule> rules = rules_of(kind);
    if (rules.empty()) return {};
    for (const WordRule& r : rules)
        if (!possible(r.holds, k[r.word])) return word_fault(r, k[r.word]);
    for (const Span& span : spans_of(kind)) {
        const int64_t n = k[span.count_word];
        const int64_t step = k[span.step_word];
        if ((n - 1) * step > span.limit + (span.one_more ? step : 0) + (n - 1) * span.rounding)
            return "ITS " + std::to_string(n) +
                   (span.count_word == kgds::kNx ? " COLUMNS " : " ROWS ") +
                   shown(span.holds, step) + " APART (WORD " +
                   std::to_string(kgds::number(span.step_word)) + ") SPAN MORE THAN " + span.what;
    }
    // The readers of the WAFS kinds (word 100 = 1 or 2) count longitudes
    // their own way round: their corners are left to them.
    if (kind == 0 && k[kgds::kSubKind] != 1 && k[kgds::kSubKind] != 2) {
        if (std::string fault = corners_fault(k); !fault.empty()) return fault;
    }
    if (kind == 3) {
        const double a = kgds::view<kgds::lambert>(k)[kgds::lambert::kLatin1] * 0.001,
                     b = kgds::view<kgds::lambert>(k)[kgds::lambert::kLatin2] * 0.001;
        const double n = cone_constant(a, b);
        if (!std::isfinite(n) || std::fabs(n) < 1e-6 || std::fabs(n) > 1.0 + 1e-6) {
            char text[140];
            std::snprintf(text, sizeof text,
                          "ITS TANGENT LATITUDES (WORDS 12 AND 13) %.3f AND %.3f MAKE NO CONE", a,
                          b);
            return text;
        }
    }
    // Each corner lies somewhere on the Earth.
    const int32_t col = k[kgds::kNx], row = k[kgds::kNy];
    std::vector<float> lat, lon;
    for (const auto& [i, j] :
         std::initializer_list<std::array<int32_t, 2>>{{1, 1}, {col, 1}, {1, row}, {col, row}})
        if (!grid_positions(k, i, i, j, j, lat, lon)) return unplaced(i, j);
    return {};
}

std::string unplaced_point(const Kgds& k, int32_t i1, int32_t i2, int32_t j1, int32_t j2) {
    std::vector<float> lat, lon;
    for (int32_t j = j1; j <= j2; ++j) {
        if (grid_positions(k, i1, i2, j, j, lat, lon)) continue;
        for (int32_t i = i1; i <= i2; ++i)
            if (!grid_positions(k, i, i, j, j, lat, lon)) return unplaced(i, j);
    }
    return {};
}

} // namespace nimbo
