/*
 * Answers what the sounding holds at a pressure or height: a query picks a column, finds the
 * nearest usable level on each side and interpolates between the two. Column queries meet in
 * column_at, which sends winds to wind_at and pressures to I_PRES and brackets the other columns
 * itself. They share the one profile in SNDBLK, which must be filled beforehand with its levels
 * ordered from the ground up. Reading a wind can change a stored direction, and XTND_SNDG appends
 * a level. Values that cannot be formed come back as kSndMissing.
 */
#include "sounding/params/access.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/format/fixed_text.h"
#include "kit/runlog.h"
#include "sounding/library/wind.h"
#include "sounding/params/thermo.h"
#include "sounding/params/trace.h"
#include "sounding/records.h"

using nimbo::SNDBLK;
using namespace nimbo::snd;

namespace {

// Gives a reference into the shared profile, so a write through it changes the sounding. Neither
// index is checked here; callers must keep both in range.
float& at(int level, int column) {
    return SNDBLK.levels[static_cast<std::size_t>(level)][static_cast<std::size_t>(column)];
}

// The coordinate column of a coordinate code, -1 for none.
int coordinate_column(int16_t coord) {
    return coord == 0 ? kPres : coord == 1 ? kHght : -1;
}

// Whether coordinate value c lies at or above x: a pressure not above it,
// or a height not below it.
bool at_or_above(float c, float x, int16_t coord) {
    return coord == 0 ? c <= x : c >= x;
}
// Equality passes both this test and at_or_above, so a level exactly at x is found from either
// side.
bool at_or_below(float c, float x, int16_t coord) {
    return coord == 0 ? c >= x : c <= x;
}

// The nearest level at or above (up) or at or below x whose value passes
// `valid`; the coordinate itself is not tested. -1 when none.
template <class Valid> int bracket(float x, int16_t coord, bool up, Valid valid) {
    // The first hit is the nearest only because levels run upward. With 1000, 925 and 850 hPa and
    // x = 900, the upward scan gives index 2 and the downward scan index 1.
    const int cc = coordinate_column(coord);
    const int n = level_count();
    if (cc < 0) return -1;
    if (up) {
        for (int j = 0; j < n; ++j)
            if (valid(j) && at_or_above(at(j, cc), x, coord)) return j;
    } else {
        for (int j = n - 1; j >= 0; --j)
            if (valid(j) && at_or_below(at(j, cc), x, coord)) return j;
    }
    return -1;
}

float interp_linear(float va, float vb, float x, float ca, float cb) {
    // Equal coordinates would divide by zero below.
    if (ca == cb) return vb;
    const double r = vb + (static_cast<double>(va) - vb) * (static_cast<double>(x) - cb) /
                              (static_cast<double>(ca) - cb);
    return std::isfinite(r) ? static_cast<float>(r) : kSndMissing;
}

void debug_line(std::string_view text, int a, int b) {
    if (nimbo::TRCFLG && nimbo::SNDDBG)
        nimbo::runlog::line((nimbo::ListLine(text) << a << b).str());
}

// A level with a wind: a valid direction and a valid speed (a direction
// whose speed is missing is no wind).
bool has_wind(int j) {
    return QC(at(j, kDrct)) && QC(at(j, kSped));
}

// The components of level j's wind; a stored direction above 360 is reduced
// in place.
void level_wind(int j, float& u, float& v) {
    u = UCOMP(at(j, kDrct), at(j, kSped));
    v = VCOMP(at(j, kDrct), at(j, kSped));
}

void warn_early(const char* routine) {
    nimbo::runlog::line(std::string("Warning: ") + routine + ": Breaking out early.");
}

} // namespace

int nimbo::snd::level_count() {
    // The count is cut to 16 bits before it is clamped: 40000 turns into -25536 and so gives 0
    // levels.
    const int n = static_cast<int16_t>(SNDBLK.count);
    return std::clamp(n, 0, nimbo::kSndLevels);
}

bool nimbo::snd::column_present(int16_t column) {
    const int n = level_count();
    for (int j = 0; j < n; ++j)
        if (QC(at(j, column))) return true;
    return false;
}

int16_t GETPARMINDEX(std::string_view name) {
    // The order must match the Column enumeration, because the position found here is used
    // directly as the column index.
    static const std::array<nimbo::C4, 6> SNDCOLS = {"PRES", "HGHT", "TEMP",
                                                     "DWPT", "DRCT", "SPED"};
    for (std::size_t i = 0; i < SNDCOLS.size(); ++i)
        if (SNDCOLS[i] == name) return static_cast<int16_t>(i);
    return -1;
}

int16_t GETLEVELINDEX(int16_t column, float level, int16_t direction, int16_t coord) {
    // Guards the unchecked access in at(). Columns 6 and 7 pass here, although column_at stops at
    // kSped.
    if (column < 0 || column >= 8) return -1;
    return static_cast<int16_t>(
        bracket(level, coord, direction == 1, [&](int j) { return QC(at(j, column)); }));
}

float INTERP_GEN(float va, float vb, float level, float ca, float cb, int16_t coord) {
    if (!QC(va) || !QC(vb) || !QC(ca) || !QC(cb)) return kSndMissing;
    // With -10 at 500 hPa above and 20 at 1000 hPa below, 700 hPa lies ln(1000/700) / ln(1000/500)
    // = 0.515 of the way up, which gives about 4.6.
    if (coord == 0)
        return interp_log(va, vb, std::log(static_cast<double>(level)),
                          std::log(static_cast<double>(ca)), std::log(static_cast<double>(cb)));
    if (coord == 1) return interp_linear(va, vb, level, ca, cb);
    return kSndMissing;
}

// Interpolates components because directions wrap at 360: the plain mean of 350 and 10 degrees
// would be 180, the opposite wind.
void nimbo::snd::wind_at(float level, int16_t coord, float& u, float& v) {
    u = v = kSndMissing;
    const int above = bracket(level, coord, true, has_wind);
    const int below = bracket(level, coord, false, has_wind);
    debug_line("i_var: idxabove1,idxbelow1 = ", above, below);
    if (above < 0 || below < 0) return;
    float ua, va;
    level_wind(above, ua, va);
    // Both scans meet only on a level exactly at the requested coordinate, so its wind is taken
    // without interpolation.
    if (above == below) {
        u = ua;
        v = va;
        return;
    }
    float ub, vb;
    level_wind(below, ub, vb);
    const int cc = coordinate_column(coord);
    u = INTERP_GEN(ua, ub, level, at(above, cc), at(below, cc), coord);
    v = INTERP_GEN(va, vb, level, at(above, cc), at(below, cc), coord);
    // Both components are valid or both are missing; column_at relies on this and tests u alone.
    if (!QC(u) || !QC(v)) u = v = kSndMissing;
}

float nimbo::snd::column_at(int16_t column, float level, int16_t coord) {
    if ((column == kPres && coord == 0) || (column == kHght && coord == 1)) return level;
    // Must come before the pressure case, since I_PRES takes no code and would read any level as a
    // height.
    if (coord != 0 && coord != 1) return kSndMissing;
    if (column == kDrct || column == kSped) {
        float u, v;
        wind_at(level, coord, u, v);
        if (!QC(u)) return kSndMissing;
        // The speed is the length of the interpolated vector, not a mean of speeds: equal winds
        // from opposite directions cancel to 0 halfway between them.
        return column == kDrct ? ANGLE(u, v)
                               : static_cast<float>(std::sqrt(static_cast<double>(u) * u +
                                                              static_cast<double>(v) * v));
    }
    if (column == kPres) return I_PRES(level);
    // An unknown name arrives here as -1 from GETPARMINDEX and ends as missing.
    if (column < 0 || column > kSped) return kSndMissing;
    const int16_t above = GETLEVELINDEX(column, level, 1, coord);
    const int16_t below = GETLEVELINDEX(column, level, 0, coord);
    debug_line("i_var: idxabove1,idxbelow1 = ", above, below);
    if (above < 0 || below < 0) return kSndMissing;
    if (above == below) return at(above, column);
    const int cc = coordinate_column(coord);
    return INTERP_GEN(at(above, column), at(below, column), level, at(above, cc), at(below, cc),
                      coord);
}

float I_VAR(std::string_view name, float level, int16_t coord) {
    qx_trace("i_var", "start ", name, level, coord);
    const float r = column_at(GETPARMINDEX(name), level, coord);
    qx_trace("i_var", "end ", r);
    return r;
}

float I_PRES(float height) {
    qx_trace("i_pres", "start ", height);
    float r = kSndMissing;
    const int n = level_count();
    if (QC(height)) {
        // Levels with a valid pressure and a valid height bracket the height.
        const auto usable = [](int j) { return QC(at(j, kPres)) && QC(at(j, kHght)); };
        // k climbs to the first usable level at or above the height, e descends to the first at or
        // below it. If either runs off its end, as in an empty profile, the result stays missing.
        // Between 1000 hPa at 100 m and 900 hPa at 1000 m, 550 m gives 1000 * sqrt(0.9), about
        // 948.7 hPa.
        int k = 0, e = n - 1;
        while (k < n && !(usable(k) && height <= at(k, kHght)))
            ++k;
        while (e >= 0 && !(usable(e) && height >= at(e, kHght)))
            --e;
        if (k < n && e >= 0) {
            if (k == e)
                r = at(k, kPres);
            else
                r = pressure_at_height(at(e, kPres), std::log(static_cast<double>(at(e, kPres))),
                                       std::log(static_cast<double>(at(k, kPres))), at(e, kHght),
                                       at(k, kHght), height);
        }
    }
    qx_trace("i_pres", "end ", r);
    return r;
}

int16_t SFC() {
    const int n = level_count();
    for (int j = 0; j < n; ++j)
        if (QC(at(j, kTemp))) return static_cast<int16_t>(j);
    // Callers cannot tell this fallback from a real surface at index 0, but it is an index they
    // can use without a check.
    return 0;
}

// With the surface at 300 m, a height of 1500 m above sea level gives 1200 m.
float AGL(float height) {
    return above_ground(height, at(SFC(), kHght));
}

float MSL(float height) {
    return above_sea_level(height, at(SFC(), kHght));
}

float I_TEMP(float level, int16_t coord) {
    return column_at(kTemp, level, coord);
}
float I_DWPT(float level, int16_t coord) {
    return column_at(kDwpt, level, coord);
}
float I_HGHT(float level, int16_t coord) {
    return column_at(kHght, level, coord);
}
float I_WSPD(float level, int16_t coord) {
    return column_at(kSped, level, coord);
}
float I_WDIR(float level, int16_t coord) {
    return column_at(kDrct, level, coord);
}
float I_WNDU(float level, int16_t) {
    float u, v;
    wind_at(level, 0, u, v);
    return u;
}
float I_WNDV(float level) {
    float u, v;
    wind_at(level, 0, u, v);
    return v;
}
float I_OMEG(float level, int16_t coord) {
    return I_VAR("OMEG", level, coord);
}

float I_VTMP(float level, int16_t coord) {
    const float t = I_TEMP(level, coord);
    const float td = I_DWPT(level, coord);
    // Heights are first turned into the pressure the mixing ratio needs.
    const float p = coord == 1 && QC(td) ? I_PRES(level) : level;
    // The pressure lookup is skipped when the dew point is missing, so p can still be a height
    // here.
    return VIRTEMP(p, t, td);
}

int16_t FINDHIGHOBINDEX(float level, int16_t coord, int16_t column) {
    const int cc = coordinate_column(coord);
    const int n = level_count();
    if (column < 0 || column >= 8 || !QC(level) || cc < 0 || n == 0) return -1;
    int i = n - 1;
    while (i > 0 && !at_or_below(at(i, cc), level, coord))
        --i;
    // If no level qualifies, i is already 0, so this warning is followed by the second one and -1.
    if (!at_or_below(at(i, cc), level, coord)) warn_early("findhighobindex");
    while (i > 0 && !QC(at(i, column)))
        --i;
    if (i == 0) {
        warn_early("findhighobindex");
        return -1;
    }
    // With 1000, 925, 850 and 700 hPa, all valid, 900 gives index 1, while exactly 925 steps down
    // to index 0.
    return static_cast<int16_t>(level == at(i, cc) ? i - 1 : i);
}

int16_t FINDLOWOBINDEX(float level, int16_t coord, int16_t column) {
    const int cc = coordinate_column(coord);
    const int n = level_count();
    if (column < 0 || column >= 8 || !QC(level) || cc < 0 || n == 0) return -1;
    int i = 0;
    while (i < n - 1 && !at_or_above(at(i, cc), level, coord))
        ++i;
    if (!at_or_above(at(i, cc), level, coord)) warn_early("findlowobindex");
    while (i < n - 1 && !QC(at(i, column)))
        ++i;
    // The top index ends the scan, so stopping there counts as no result, as index 0 does in
    // FINDHIGHOBINDEX.
    if (i == n - 1) {
        warn_early("findlowobindex");
        return -1;
    }
    return static_cast<int16_t>(level == at(i, cc) ? i + 1 : i);
}

void XTND_SNDG() {
    qx_trace("xtnd_sndg", "start ");
    const int n = level_count();
    // Two levels are needed for the height slope, and one free row for the new level.
    if (n >= 2 && n < nimbo::kSndLevels) {
        const float p1 = at(n - 1, kPres), h1 = at(n - 1, kHght);
        const float p2 = at(n - 2, kPres), h2 = at(n - 2, kHght);
        // Once the 75 hPa level is on top, this range fails, so a second call adds nothing.
        if (p1 >= 100.0f && p1 <= 150.0f) {
            float h = kSndMissing;
            // Extends the height linearly in ln p; equal pressures would divide by zero. From 200
            // hPa at 11800 m and 150 hPa at 13600 m it gives about 17937 m. If an input is
            // unusable, the level is still added, with a missing height.
            if (QC(p2) && QC(h1) && QC(h2) && p2 > 0.0f && p2 != p1)
                h = static_cast<float>(h2 + (static_cast<double>(h1) - h2) * std::log(p2 / 75.0) /
                                                std::log(static_cast<double>(p2) / p1));
            // The new level has no other values: stale ones from an earlier
            // profile would read as data.
            SNDBLK.levels[static_cast<std::size_t>(n)] = {
                75.0f, h, kSndMissing, kSndMissing, kSndMissing, kSndMissing, 0, 0};
            SNDBLK.count = n + 1;
        }
    }
    qx_trace("xtnd_sndg", "end ");
}
