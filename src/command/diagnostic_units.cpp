#include "command/diagnostic_units.h"

#include <array>
#include <utility>

namespace nimbo {

namespace {

using Entry = std::pair<std::string_view, std::string_view>;

// Whatever the level.
constexpr std::array kUnits = {
    // A frontogenesis of 20 is 1 K per 100 km per 3 hours.
    Entry{"FRTG", "0.05 K/100KM/3H"},
    Entry{"RVRT", "/S"},
    Entry{"DVRG", "/S"},
    Entry{"CNVG", "/S"},
    Entry{"STDF", "/S"},
    Entry{"SHDF", "/S"},
    Entry{"DFRM", "/S"},
    Entry{"TURBH", "1E-5 /S"},
    Entry{"TURBV", "1E-2 /S"},
    Entry{"TURBT", "1E-5 /S + 1E-2 /S"},
    Entry{"RFGN", "1E-9 K/M/S"},
    Entry{"EFGN", "1E-9 K/M/S"},
    Entry{"RFGD", "K/M/S"},
    Entry{"RFGT", "K/M/S"},
    Entry{"RFGV", "K/M/S"},
    Entry{"EFGD", "K/M/S"},
    Entry{"EFGT", "K/M/S"},
    Entry{"EFGG", "K/M/S"},
    Entry{"QVCT", "K/M/S"},
    // The front speed: the wind's derivatives along the gradient of the
    // wet-bulb potential temperature's gradient.
    Entry{"FNSP", "K/M2/S"},
    Entry{"FVCT", "K/M/S"},
    // Vertical motion, stored or estimated where the file has none.
    Entry{"OMEG", "HPA/S"},
    Entry{"OMGA", "HPA/S"},
    Entry{"VVEL", "HPA/S"},
    Entry{"MIXR", "KG/KG"},
    Entry{"SHER", "M2/S2"},
    Entry{"SHEL", "M2/S2"},
    Entry{"SHOR", "M2/S2"},
    Entry{"SHOL", "M2/S2"},
    // The speed of the wind (MAGN WIND), as the grids hold it.
    Entry{"WIND", "M/S"},
    Entry{"RMSP", "KT"},
    Entry{"LMSP", "KT"},
    Entry{"RMDR", "DEG"},
    Entry{"LMDR", "DEG"},
    Entry{"BRSH", "M2/S2"},
    Entry{"DBRSH", "M2/S2"},
    // Potential temperatures.
    Entry{"THTA", "K"},
    Entry{"THTV", "K"},
    Entry{"THTE", "K"},
    // The lifted indices and the Showalter index: a parcel's temperature
    // less the air's.
    Entry{"LIFT", "K"},
    Entry{"LFTS", "K"},
    Entry{"LIFTLY", "K"},
    Entry{"SHOW", "K"},
};

// The shear words in m/s.
constexpr std::array<std::string_view, 19> kMetresPerSecond = {
    "UAVG", "VAVG", "WAVG", "USHR", "VSHR", "TSHR", "BLKS",     "TCSH",     "RMSU",     "RMSV",
    "RMSS", "LMSU", "LMSV", "LMSS", "SRWR", "SRWL", "SHRVCT03", "SHRVCT36", "SHRVCT612"};

bool isentropic(const C4& level) {
    const char c = level[0];
    return c == 'I' || c == 'E' || c == 'W';
}

} // namespace

std::string_view diagnostic_units(std::string_view word, const C4& level) {
    // Temperatures are handed out in Celsius on every kind of level, the
    // isentropic surfaces' included.
    if (word == "TEMP") return "C";
    // The Montgomery streamfunction: on isentropic surfaces M/g in tens of
    // metres, on pressure levels (g z + cp (Tv - 273.15)) / 10.
    if (word == "PSYM") return isentropic(level) ? "DAM" : "10 J/KG";
    if (word.starts_with("QVCT") || word.starts_with("FVCT")) return "K/M/S";
    for (const Entry& e : kUnits)
        if (e.first == word) return e.second;
    for (std::string_view w : kMetresPerSecond)
        if (word.starts_with(w)) return "M/S";
    return {};
}

} // namespace nimbo
