#include "gribfield.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <string_view>
#include <utility>

#include <eccodes.h>

#include "gempak/grib2/scaling_check.h"

namespace nimbo::converters {

long get_long(codes_handle* h, const char* key, long fallback) {
    long v = fallback;
    return codes_get_long(h, key, &v) == 0 ? v : fallback;
}

std::string get_string(codes_handle* h, const char* key) {
    char buf[256] = {};
    size_t len = sizeof buf;
    return codes_get_string(h, key, buf, &len) == 0 ? std::string(buf) : std::string();
}

FieldKey field_key(codes_handle* h) {
    FieldKey named;
    named.edition = static_cast<int>(get_long(h, "editionNumber"));
    std::string& key = named.key;
    GribLevel& at = named.at;
    if (named.edition == 2) {
        key = std::to_string(get_long(h, "discipline")) + "." +
              std::to_string(get_long(h, "parameterCategory")) + "." +
              std::to_string(get_long(h, "parameterNumber"));
        const long pdt = get_long(h, "productDefinitionTemplateNumber");
        if (pdt == 5 || pdt == 9) key += ":p";
        // A surface's value in its unit: scaled value x 10^-factor.
        const auto surface = [&](const char* scaled_key,
                                 const char* factor_key) -> std::optional<double> {
            const long scaled = get_long(h, scaled_key, 0);
            const long factor = get_long(h, factor_key, 0);
            if (scaled == GRIB_MISSING_LONG || factor == GRIB_MISSING_LONG) return std::nullopt;
            return static_cast<double>(scaled) * std::pow(10.0, -static_cast<double>(factor));
        };
        at.type = get_long(h, "typeOfFirstFixedSurface");
        at.value = surface("scaledValueOfFirstFixedSurface", "scaleFactorOfFirstFixedSurface")
                       .value_or(0.0);
        const long second = get_long(h, "typeOfSecondFixedSurface", 255);
        // From the ground to the nominal top of the atmosphere is the whole
        // column (ECMWF's CAPE, cloud cover, water vapour): NCEP's level
        // type 200, the entire atmosphere.
        constexpr long kGround = 1, kTopOfAtmosphere = 8, kEntireAtmosphere = 200;
        if (at.type == kGround && second == kTopOfAtmosphere) {
            at = GribLevel{};
            at.type = kEntireAtmosphere;
        } else if (second != 255 && second != GRIB_MISSING_LONG) {
            at.second =
                surface("scaledValueOfSecondFixedSurface", "scaleFactorOfSecondFixedSurface");
            at.other_second = second != at.type;
            at.second_missing = !at.second;
        }
    } else {
        key = std::to_string(get_long(h, "table2Version")) + "." +
              std::to_string(get_long(h, "indicatorOfParameter"));
        at.type = get_long(h, "indicatorOfTypeOfLevel");
        // The GRIB1 level types that give a layer by its top and bottom.
        static constexpr long kLayers[] = {101, 104, 106, 108, 110, 112,
                                           114, 116, 120, 121, 128, 141};
        if (std::find(std::begin(kLayers), std::end(kLayers), at.type) != std::end(kLayers)) {
            at.value = static_cast<double>(get_long(h, "topLevel"));
            const long bottom = get_long(h, "bottomLevel", GRIB_MISSING_LONG);
            if (bottom == GRIB_MISSING_LONG)
                at.second_missing = true;
            else
                at.second = static_cast<double>(bottom);
        } else {
            at.value = static_cast<double>(get_long(h, "level"));
        }
    }
    return named;
}

// The precision of a message's values: the step of its packing, 2^E x
// 10^-D (its values are the reference value and whole multiples of it),
// finer than 10^-D where the producer scales by powers of two (E < 0, D =
// 0 as many centres pack); 0 for values stored as reals.
double packing_step(codes_handle* h) {
    const long bits = get_long(h, "bitsPerValue", 0);
    const long E = get_long(h, "binaryScaleFactor", GRIB_MISSING_LONG);
    const long D = get_long(h, "decimalScaleFactor", GRIB_MISSING_LONG);
    char packing[64] = {};
    size_t len = sizeof packing;
    codes_get_string(h, "packingType", packing, &len);
    if (std::string_view(packing).find("ieee") != std::string_view::npos) return 0;
    return packing_step(bits, E, D);
}

double packing_step(long bits, long E, long D) {
    if (bits <= 0 || E == GRIB_MISSING_LONG || D == GRIB_MISSING_LONG || std::labs(E) > 60 ||
        std::labs(D) > 30)
        return 0;
    return std::ldexp(1.0, static_cast<int>(E)) * std::pow(10.0, -static_cast<double>(D));
}

// Why the packing of a message cannot give values a field can hold, as
// ecCodes reads its words (a GRIB1 message; the bytes of a GRIB2 one were
// checked before, where a reference value that is not a number still
// shows): the scaling check of the GRIB2 unpacking, on the reference as a
// real.
std::string packing_error(codes_handle* h) {
    double R = 0;
    long E = 0, D = 0, bits = 0;
    if (codes_get_double(h, "referenceValue", &R) != 0 ||
        codes_get_long(h, "binaryScaleFactor", &E) != 0 ||
        codes_get_long(h, "decimalScaleFactor", &D) != 0 ||
        codes_get_long(h, "bitsPerValue", &bits) != 0)
        return {};
    return packing_error(R, E, D, bits);
}

std::string packing_error(double R, long E, long D, long bits) {
    const std::string why = grib2::scaling_error(std::bit_cast<uint32_t>(static_cast<float>(R)),
                                                 static_cast<int32_t>(E), static_cast<int32_t>(D),
                                                 static_cast<int32_t>(bits));
    return why.empty() ? why : "its packing gives " + why;
}

namespace {

// What a GRIB1 field is over its time range (the indicator of WMO's table
// 5, read from the message itself: ecCodes takes several for a field at
// one hour); empty for a field as it stands at its hour (0, 1 and 10).
// Averages, accumulations and the fields valid over a range (the day's
// highest temperature) are of the field's own kind, and so are the
// ranges of no known meaning; a difference (5), a variance (118), a
// standard deviation (119, 125) and a root mean square (120, as ecCodes
// takes it) are another quantity.
OverTime grib1_time_range(codes_handle* h) {
    const long range = get_long(h, "timeRangeIndicator", 0);
    if (range == 0 || range == 1 || range == 10) return {};
    struct Kind {
        const char* what;
        bool own; // of the field's own kind
    };
    static const std::map<long, Kind> kWhat = {{2, {"a field valid", true}},
                                               {3, {"an average", true}},
                                               {4, {"an accumulation", true}},
                                               {5, {"a difference", false}},
                                               {113, {"an average", true}},
                                               {114, {"an accumulation", true}},
                                               {115, {"an average", true}},
                                               {116, {"an accumulation", true}},
                                               {117, {"an average", true}},
                                               {118, {"a variance", false}},
                                               {119, {"a standard deviation", false}},
                                               {120, {"a root mean square", false}},
                                               {123, {"an average", true}},
                                               {124, {"an accumulation", true}},
                                               {125, {"a standard deviation", false}}};
    const auto it = kWhat.find(range);
    const std::string words = "GRIB1 time range " + std::to_string(range);
    const bool other = it != kWhat.end() && !it->second.own;
    if (range <= 5)
        return {it->second.what + std::string(" over hours ") +
                    std::to_string(get_long(h, "startStep", -1)) + "-" +
                    std::to_string(get_long(h, "endStep", -1)) + " (" + words + ")",
                other};
    const std::string what = it != kWhat.end()
                                 ? it->second.what + std::string(" of ") +
                                       std::to_string(get_long(h, "numberIncludedInAverage", 0)) +
                                       " fields"
                                 : "a field processed over a time";
    return {what + " (" + words + ", P1 " + std::to_string(get_long(h, "P1", 0)) + ", P2 " +
                std::to_string(get_long(h, "P2", 0)) + ")",
            other};
}

} // namespace

namespace {

// The unit of a message's forecast time by its code (GRIB2 code table 4.4,
// GRIB1 table 4 where the two differ).
std::string time_unit(long code, bool grib1) {
    static const std::map<long, const char*> kUnits = {
        {0, "minutes"},  {1, "hours"},    {2, "days"},      {3, "months"},
        {4, "years"},    {5, "decades"},  {6, "normals"},   {7, "centuries"},
        {10, "3 hours"}, {11, "6 hours"}, {12, "12 hours"}, {13, "seconds"}};
    static const std::map<long, const char*> kGrib1 = {
        {13, "15 minutes"}, {14, "30 minutes"}, {254, "seconds"}};
    const auto& table = grib1 && kGrib1.count(code) ? kGrib1 : kUnits;
    const auto it = table.find(code);
    return it != table.end() ? it->second : "unit " + std::to_string(code);
}

// The first and last step in the unit of ecCodes' stepUnits code `unit`.
std::pair<long, long> steps_in(codes_handle* h, long unit) {
    if (codes_set_long(h, "stepUnits", unit) != 0) return {-1, -1};
    return {get_long(h, "startStep", -1), get_long(h, "endStep", -1)};
}

} // namespace

ForecastHours forecast_hours(codes_handle* h) {
    constexpr long kMinute = 0, kHour = 1, kSecond = 13; // ecCodes' stepUnits
    const auto [s1, s2] = steps_in(h, kSecond);
    const auto [m1, m2] = steps_in(h, kMinute);
    const auto [h1, h2] = steps_in(h, kHour);
    ForecastHours f{h1, h2, {}};
    if (h2 < 0 || (m1 == 60 * h1 && m2 == 60 * h2)) return f;
    // ecCodes gives a time it cannot turn into the unit asked for as its
    // count in the message's own unit.
    const bool grib1 = get_long(h, "editionNumber") == 1;
    const long code = get_long(h, "indicatorOfUnitOfTimeRange", -1);
    const bool whole_minutes = s1 == 60 * m1 && s2 == 60 * m2;
    const std::string in_minutes = !whole_minutes ? "no whole number of minutes either"
                                   : m1 == m2
                                       ? "minute " + std::to_string(m2)
                                       : "minutes " + std::to_string(m1) + "-" + std::to_string(m2);
    f.refusal = "its forecast time, in " + time_unit(code, grib1) +
                " (indicatorOfUnitOfTimeRange " + std::to_string(code) + "), is " + in_minutes +
                " from the run, no whole number of hours: the data files hold whole hours";
    return f;
}

// What a field processed over a time is ("an average over hours 0-5"), by
// its statistical processing (or, where the template gives none, ecCodes'
// kind of step) and its first and last hour (a GRIB1 field by its time
// range); empty for a field as it stands at its hour. The step unit is the
// hour already. An average, an accumulation, a maximum or a minimum is of
// the field's own kind, and so is a processing the message leaves unsaid
// (NCEP's highest temperature of six hours, processing 255); a difference,
// a root mean square, a standard deviation, a covariance, a ratio or a
// standardized anomaly is another quantity.
OverTime processing_over_time(codes_handle* h) {
    if (get_long(h, "editionNumber") == 1) return grib1_time_range(h);
    return grib2_over_time(get_long(h, "typeOfStatisticalProcessing", 255),
                           get_string(h, "stepType"), get_long(h, "startStep", -1),
                           get_long(h, "endStep", -1));
}

OverTime grib2_over_time(long statistical, const std::string& kind, long first, long last) {
    if ((kind.empty() || kind == "instant") && first == last) return {};
    using Kind = std::pair<const char*, bool>; // its words, and whether of the field's own kind
    static const std::map<long, Kind> kByNumber = {{0, {"an average", true}},
                                                   {1, {"an accumulation", true}},
                                                   {2, {"the maximum", true}},
                                                   {3, {"the minimum", true}},
                                                   {4, {"a difference", false}},
                                                   {5, {"a root mean square", false}},
                                                   {6, {"a standard deviation", false}},
                                                   {7, {"a covariance", false}},
                                                   {8, {"a difference", false}},
                                                   {9, {"a ratio", false}},
                                                   {10, {"a standardized anomaly", false}}};
    static const std::map<std::string, Kind> kByStep = {
        {"avg", {"an average", true}},          {"accum", {"an accumulation", true}},
        {"max", {"the maximum", true}},         {"min", {"the minimum", true}},
        {"diff", {"a difference", false}},      {"rms", {"a root mean square", false}},
        {"sd", {"a standard deviation", false}}};
    Kind found{"a field processed", true};
    if (const auto n = kByNumber.find(statistical); n != kByNumber.end())
        found = n->second;
    else if (const auto k = kByStep.find(kind); k != kByStep.end())
        found = k->second;
    return {std::string(found.first) + " over hours " + std::to_string(first) + "-" +
                std::to_string(last),
            !found.second};
}

// The ensemble member a message holds (its perturbation number), or -1
// for a message of no ensemble: a GRIB2 template of one member's forecast
// (whatever count of forecasts it gives), or a GRIB1 local section that
// counts the ensemble's forecasts (an analysis or a single forecast counts
// none).
long ensemble_member(codes_handle* h) {
    const long label = perturbation_label(h);
    if (label < 0) return -1;
    if (get_long(h, "editionNumber") == 2 && codes_is_defined(h, "typeOfEnsembleForecast") != 0)
        return label;
    return get_long(h, "numberOfForecastsInEnsemble", 0) > 0 ? label : -1;
}

long perturbation_label(codes_handle* h) {
    if (codes_is_defined(h, "perturbationNumber") == 0) return -1;
    const long label = get_long(h, "perturbationNumber", -1);
    return label >= 0 && label <= 9999 ? label : -1;
}

} // namespace nimbo::converters
