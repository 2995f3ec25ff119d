#include "gempak/frontend/navigation.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "core/nav/earth.h"
#include "core/nav/kgds_words.h"
#include "core/nav/records.h"
#include "gempak/dm/tables.h"
#include "gridfile/gridnav.h"

namespace kgds = nimbo::kgds;

namespace {

constexpr double kEarth = nimbo::kEarthRadius;
constexpr double kPi = 3.14159265358979323846;
constexpr double kRad = kPi / 180.0;

// Word n (from 1) of a block; 0 beyond its end.
float word(std::span<const float> b, int n) {
    return static_cast<std::size_t>(n) <= b.size() ? b[static_cast<std::size_t>(n - 1)] : 0.0f;
}

// The words the converters set: from word 7, the first the projection
// gives a meaning, to word 22; the words after it keep what they held.
constexpr kgds::Word kFirstProjectionWord = kgds::kResolution + 1;
constexpr kgds::Word kLastCommonWord = kgds::kListPlace + 2;

// Fills the description's words while tracking whether every value fits:
// angles cut to thousandths of a degree, lengths to metres (both through
// millionths, then an integer division by 1000). A description of one
// projection: it sets that projection's words and those every one shares.
template <class Projection> class Description {
  public:
    // Word 1 is the projection's, so that its words may be set.
    explicit Description(nimbo::Kgds& k) : k_(k) { k_[kgds::kProjection] = Projection::kCode; }
    void set(auto w, int32_t v) { kgds::view<Projection>(k_)[w] = v; }
    // Thousandths of a degree from degrees, metres from metres.
    int32_t cut(double value, double scale = 1.0e6) {
        const double scaled = std::trunc(value * scale);
        if (!std::isfinite(scaled) || std::fabs(scaled) > 2.0e12) {
            ok_ = false;
            return 0;
        }
        const int64_t v = static_cast<int64_t>(scaled) / 1000;
        if (v > std::numeric_limits<int32_t>::max() || v < std::numeric_limits<int32_t>::min()) {
            ok_ = false;
            return 0;
        }
        return static_cast<int32_t>(v);
    }
    void angle(auto w, double degrees) { set(w, cut(degrees)); }
    void length(auto w, double metres) { set(w, cut(metres, 1.0e3)); }
    void size(auto w, float points) {
        if (!std::isfinite(points) || std::fabs(points) > 2.0e9f) {
            ok_ = false;
            return;
        }
        set(w, static_cast<int32_t>(points));
    }
    // Words 2 and 3 from the block's KX and KY, word 4 from its first
    // point's latitude.
    void size_and_first_latitude(std::span<const float> b) {
        size(kgds::kNx, word(b, 5));
        size(kgds::kNy, word(b, 6));
        angle(kgds::kLat1, word(b, 7));
    }
    // The grid lengths (m) of a conformal projection, and its centre: the
    // north or the south pole.
    void spacing_and_pole(double dx, double dy, bool south) {
        length(kgds::conformal::kDx, dx);
        length(kgds::conformal::kDy, dy);
        set(kgds::conformal::kPole, south ? 128 : 0);
    }
    // The words every converter sets alike, before its own: words 7 to 22
    // are 0 but the scanning mode, 64, and the list place, 255 (no list).
    void common() {
        std::fill(k_.begin() + kFirstProjectionWord, k_.begin() + kLastCommonWord + 1, 0);
        set(kgds::kScanMode, 64);
        set(kgds::kListPlace, 255);
    }
    nimbo::GempakStatus status() const { return ok_ ? nimbo::kNoFailure : nimbo::kBadNavigation; }

  private:
    nimbo::Kgds& k_;
    bool ok_ = true;
};

// Grid lengths of a conformal projection from its two corners: their
// distances r from the pole (in units of `scale`) and angles a about it,
// over the KX - 1 and KY - 1 steps between the corners.
std::pair<double, double> corner_spacing(std::span<const float> b, const double r[2],
                                         const double a[2], double scale, double h) {
    const double kx = word(b, 5), ky = word(b, 6);
    return {scale * (r[1] * std::sin(a[1]) - r[0] * std::sin(a[0])) / (kx - 1),
            h * scale * (r[1] * std::cos(a[1]) - r[0] * std::cos(a[0])) / (ky - 1)};
}

double east360(double lon) {
    return lon < 0 ? lon + 360.0 : lon;
}

} // namespace

void GR_RNAV(std::span<const float> rnvblk, std::string& proj, int32_t room, int32_t& kx,
             int32_t& ky, nimbo::GempakStatus& iret) {
    iret = nimbo::kNoFailure;
    char name[4];
    const float w2 = word(rnvblk, 2);
    std::memcpy(name, &w2, 4);
    proj.assign(name, 4);
    proj.resize(static_cast<std::size_t>(std::clamp(room, 0, 4)));
    const float x = word(rnvblk, 5), y = word(rnvblk, 6);
    const bool finite =
        std::isfinite(x) && std::isfinite(y) && std::fabs(x) < 2.0e9f && std::fabs(y) < 2.0e9f;
    kx = finite ? static_cast<int32_t>(x) : 0;
    ky = finite ? static_cast<int32_t>(y) : 0;
    if (kx <= 2 || ky <= 2) iret = nimbo::kBadNavigation;
}

void GDS_LTLN(std::span<const float> b, nimbo::Kgds& kgds, nimbo::GempakStatus& iret) {
    Description<kgds::latlon> d(kgds);
    d.common();
    d.size(kgds::kNx, word(b, 5));
    d.size(kgds::kNy, word(b, 6));
    int32_t& nx = kgds[kgds::kNx];
    int32_t& ny = kgds[kgds::kNy];
    if (nx == 0) nx = ny;
    if (ny == 0) ny = nx;
    const double lat1 = std::max(word(b, 7), word(b, 9));
    const double lat2 = std::min(word(b, 7), word(b, 9));
    const double lon1 = east360(word(b, 8));
    double lon2 = word(b, 10);
    if (lon2 <= 0) lon2 += 360.0;
    double di = std::fabs((lon2 - lon1) / (nx - 1));
    double dj = std::fabs((lat2 - lat1) / (ny - 1));
    if (dj > di && di == 0) di = dj;
    if (di > dj && dj == 0) dj = di;
    if (lon2 == 360.0 && lon1 == 0.0) lon2 = 360.0 - di;
    d.angle(kgds::kLat1, lat1);
    d.angle(kgds::kLon1, lon1);
    d.set(kgds::kResolution, 128);
    d.angle(kgds::latlon::kLat2, lat2);
    d.angle(kgds::latlon::kLon2, lon2);
    // The latitude step in word 9 and the longitude step in word 10, as
    // every processed file's description and the navigation read them.
    d.angle(kgds::latlon::kDlat, dj);
    d.angle(kgds::latlon::kDlon, di);
    iret = d.status();
}

void GDS_MERC(std::span<const float> b, nimbo::Kgds& kgds, nimbo::GempakStatus& iret) {
    Description<kgds::mercator> d(kgds);
    d.common();
    const double kx = word(b, 5), ky = word(b, 6);
    const double lon1 = word(b, 8);
    const double lon2 = word(b, 10);
    const double span = (lon2 < lon1 ? lon2 + 360.0 : lon2) - lon1;
    const double di = span * kRad * kEarth / (kx - 1);
    const double lat1 = word(b, 7) * kRad, lat2 = word(b, 9) * kRad;
    const double dj =
        (std::log(std::tan(0.25 * kPi + lat2 / 2)) - std::log(std::tan(0.25 * kPi + lat1 / 2))) *
        kEarth / (ky - 1);
    d.size_and_first_latitude(b);
    d.angle(kgds::kLon1, east360(lon1));
    d.set(kgds::kResolution, 128);
    d.angle(kgds::mercator::kLat2, word(b, 9));
    d.angle(kgds::mercator::kLon2, east360(lon2));
    d.set(kgds::mercator::kTrueLat, 0);
    d.length(kgds::mercator::kDx, di);
    d.length(kgds::mercator::kDy, dj);
    iret = d.status();
}

void GDS_PSTR(std::span<const float> b, nimbo::Kgds& kgds, nimbo::GempakStatus& iret) {
    Description<kgds::polar> d(kgds);
    d.common();
    const double angle1 = word(b, 11), lambda0 = word(b, 12);
    const double h = angle1 > 0 ? -1.0 : 1.0;
    double t[2], dl[2];
    for (int i = 0; i < 2; ++i) {
        const double lat = word(b, 7 + 2 * i), lon = word(b, 8 + 2 * i);
        t[i] = std::tan(0.25 * kPi + h * lat * kRad / 2);
        dl[i] = (lon - lambda0) * kRad;
    }
    const auto [dx, dy] = corner_spacing(b, t, dl, kEarth * 1.866025447845459, h);
    d.size_and_first_latitude(b);
    d.angle(kgds::kLon1, east360(word(b, 8)));
    d.set(kgds::kResolution, 136);
    d.angle(kgds::polar::kOrientation, east360(lambda0));
    d.spacing_and_pole(dx, dy, angle1 < 0);
    iret = d.status();
}

void GDS_LAMB(std::span<const float> b, nimbo::Kgds& kgds, nimbo::GempakStatus& iret) {
    Description<kgds::lambert> d(kgds);
    d.common();
    const double a1 = word(b, 11), central = word(b, 12), a3 = word(b, 13);
    const bool first_is_1 = std::fabs(a1) >= std::fabs(a3);
    const double phi1 = first_is_1 ? a1 : a3, phi2 = first_is_1 ? a3 : a1;
    const double h = phi1 > 0 ? -1.0 : 1.0;
    const double psi1 = kPi / 2 + h * phi1 * kRad, psi2 = kPi / 2 + h * phi2 * kRad;
    const double n = phi1 == phi2 ? std::cos(psi1)
                                  : std::log(std::sin(psi2) / std::sin(psi1)) /
                                        std::log(std::tan(psi2 / 2) / std::tan(psi1 / 2));
    const double f = std::sin(psi1) / std::pow(std::tan(psi1 / 2), n);
    double big_t[2], theta[2];
    for (int i = 0; i < 2; ++i) {
        const double lat = word(b, 7 + 2 * i), lon = word(b, 8 + 2 * i);
        big_t[i] = std::pow(std::tan(0.25 * kPi + h * lat * kRad / 2), n);
        theta[i] = n * (lon - central) * kRad;
    }
    const auto [dx, dy] = corner_spacing(b, big_t, theta, kEarth / n * f, h);
    const auto folded = [&](double lon) { return nimbo::wrap_longitude(d.cut(east360(lon))); };
    d.size_and_first_latitude(b);
    d.set(kgds::kLon1, folded(word(b, 8)));
    d.set(kgds::kResolution, 8);
    d.set(kgds::lambert::kOrientation, folded(central));
    d.spacing_and_pole(dx, dy, h >= 0);
    d.angle(kgds::lambert::kLatin1, phi1);
    d.angle(kgds::lambert::kLatin2, phi2);
    d.set(kgds::lambert::kSouthPole, -90000);
    iret = d.status();
}

void GR_RBAN(std::span<const float> a, AnalysisBlock& out, nimbo::GempakStatus& iret) {
    out = AnalysisBlock{};
    iret = nimbo::kNoFailure;
    const auto area = [&](int first) {
        std::array<float, 4> v{};
        for (int k = 0; k < 4; ++k)
            v[static_cast<std::size_t>(k)] = word(a, first + k);
        return v;
    };
    const float type = word(a, 1);
    if (type == 1.0f) {
        out.deltan = word(a, 2);
        out.deltax = word(a, 3);
        out.deltay = word(a, 4);
        out.grid = area(6);
        out.extended = area(10);
        out.data = area(14);
        const auto ext = [](float v) {
            const float e = v + 0.1f;
            return std::isfinite(e) && std::fabs(e) < 2.0e9f ? static_cast<int32_t>(e) : 0;
        };
        out.extension = {ext((out.grid[1] - out.extended[1]) / out.deltax),
                         ext((out.grid[0] - out.extended[0]) / out.deltay),
                         ext((out.extended[3] - out.grid[3]) / out.deltax),
                         ext((out.extended[2] - out.grid[2]) / out.deltay)};
    } else if (type == 2.0f) {
        out.deltan = word(a, 2);
        out.deltax = out.deltay = nimbo::dm::kRmiss;
        for (int k = 0; k < 4; ++k) {
            const float v = std::round(word(a, 3 + k));
            out.extension[static_cast<std::size_t>(k)] =
                std::isfinite(v) && std::fabs(v) < 2.0e9f ? static_cast<int32_t>(v) : 0;
        }
        out.grid = area(7);
        out.extended = area(11);
        out.data = area(15);
    } else {
        iret = nimbo::kUnknownAnalysis;
    }
}

namespace nimbo::gempak {

Converter converter_for(std::string_view proj) {
    const std::string_view p = proj.substr(0, 3);
    if (p == "CED") return GDS_LTLN;
    if (p == "MER") return GDS_MERC;
    if (p == "STR") return GDS_PSTR;
    if (p == "LCC") return GDS_LAMB;
    return nullptr;
}

} // namespace nimbo::gempak
