// One forecast hour of the profile export at its point: the surface
// values, the pressure-level profile with its wet-bulb and equivalent
// potential temperatures, and the station indices of the sounding analysis,
// each in the unit the BUFKIT file gives it.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/format/fixed_text.h"
#include "soundingviews/point_fetch.h"
#include "soundingviews/profile_parts.h"

namespace nimbo::bufkit {

inline constexpr int32_t kHours = 200; // hours one member's tables hold
inline constexpr float kBufkitMissing = -9999.0f;

// The surface columns, in the order of the file's surface lines.
enum Surface : int {
    PMSL,
    PRES,
    SKTC,
    STC1,
    SNFL,
    WTNS,
    P03M,
    C03M,
    STC2,
    LCLD,
    MCLD,
    HCLD,
    SNRA,
    UWND,
    VWND,
    R01M,
    BFGR,
    T2MS,
    Q2MS,
    WXTS,
    WXTP,
    WXTZ,
    WXTR,
    USTM,
    VSTM,
    HLCY,
    SLLH,
    WSYM,
    CDBP,
    VSBK,
    TD2M,
    kSurfaceColumns
};
// The station indices, in the order of the file's STNPRM line.
enum Index : int {
    SHOW,
    LIFT,
    SWET,
    KINX,
    LCLP,
    PWAT,
    TOTL,
    CAPE,
    LCLT,
    CINS,
    EQLV,
    LFCT,
    BRCH,
    kIndices
};

// The surface values and valid times of every hour of one member: -9999
// until the hour is gathered (0 for the precipitation-type and snow-ratio
// columns).
struct HourTables {
    std::array<std::array<float, kHours>, kSurfaceColumns> values;
    std::array<std::string, kHours> times; // YYMMDD/HH00
    HourTables();
};

// The profile of one hour, lowest level first: pressure (hPa), height (m),
// air, dew-point, virtual, analysis dew-point and wet-bulb temperatures
// (C), equivalent potential temperature (K), OMGA, direction (degrees)
// and speed (knots); and the hour's station indices.
struct HourProfile {
    std::vector<float> P, Z, T, Td, Tv, Td2, Tw, THTE, OMEG, DIR, SPD;
    int32_t n = 0;
    std::array<float, kIndices> indices{};
    HourProfile();
};

// Gathers hour h (from 0) at the point of `fetch`: the ground (where the
// file has its pressure, height, air and wind) and the levels above it
// (bottom first), `lon` the point's longitude (positive west) for turning a
// polar-stereographic grid's winds to the earth. An hour without its
// mean-sea-level or surface pressure keeps its profile, those columns
// missing. SPCBLK's level word comes back as it was.
void gather_hour(PointFetch& fetch, std::span<const LevelCode> levels, float lon, int32_t h,
                 HourTables& tables, HourProfile& profile);

// YYMMDD/HH00 of the open file's run time plus `hour`.
std::string valid_time(int32_t hour);

} // namespace nimbo::bufkit
