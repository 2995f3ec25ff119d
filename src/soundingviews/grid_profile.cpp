/*
 * Builds a vertical profile at one grid point from gridded fields. gridded_profile settles the
 * point's position, takes the level codes from level_list, and reads each field level by level
 * into the columns of a PointSounding. ground_level supplies surface values that surface_first
 * puts in as the base of the profile, after which reorder sorts and thins the levels. Fields are
 * fetched for the level named in the shared SPCBLK.LVL, so that word must be set before each
 * fetch. Columns and level codes are parallel arrays and have to change together.
 */
#include <algorithm>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/console/textrows.h"
#include "core/format/fortran_format.h"
#include "core/grid/interp_point.h"
#include "core/grid/missing.h"
#include "core/nav/earth_wind.h"
#include "core/nav/records.h"
#include "core/state/request.h"
#include "fields/getit.h"
#include "gridfile/levelorder.h"
#include "gridfile/records.h"
#include "kit/paths.h"
#include "kit/read_files.h"
#include "kit/runlog.h"
#include "maps/mapgeometry.h"
#include "sections/records.h"
#include "sounding/analysis/sndprof.h"
#include "sounding/library/ingredients.h"
#include "sounding/library/units.h"
#include "sounding/library/virtual.h"
#include "sounding/records.h"
#include "soundingviews/point_fetch.h"
#include "soundingviews/profile_parts.h"

namespace nimbo {
namespace {} // namespace

// Returns nothing when no plausible surface pressure is found. With a pressure but some other
// value absent or out of range, the result has whole false and only its pressure is meant for use.
// The caller's SPCBLK.LVL is put back on both ways out.
std::optional<GroundLevel> ground_level(PointFetch& fetch, float lon) {
    const C4 kept = SPCBLK.LVL;
    // Tries the levels in the order given and stops at the first that yields a value that is not
    // missing. Temperature, for example, falls back from the surface to 2M.
    const auto first_of = [&](std::string_view name, std::initializer_list<const char*> levels,
                              float& v) {
        for (const char* level : levels) {
            SPCBLK.LVL = C4(level);
            if (fetch.at(name, v) && !is_snd_missing(v)) return true;
        }
        return false;
    };
    GroundLevel g;
    if (!first_of("PRES", {" SFC"}, g.pres) || !(g.pres > 0 && g.pres < 1100)) {
        SPCBLK.LVL = kept;
        return std::nullopt;
    }
    const std::initializer_list<const char*> winds = {" SFC", "  2M", " 10M", "B015"};
    float u = 0, v = 0;
    // The chain stops at the first failure, so later fields may not have been read when whole is
    // false. The magnitude limits also reject fill values that the missing test does not catch.
    g.whole = first_of("HGHT", {" SFC"}, g.hght) && first_of("TEMP", {" SFC", "  2M"}, g.temp) &&
              first_of("DWPT", {" SFC", "  2M"}, g.dwpt) && first_of("UGRD", winds, u) &&
              first_of("VGRD", winds, v) && std::fabs(g.temp) < 150 && std::fabs(g.dwpt) < 150 &&
              std::fabs(u) < 100 && std::fabs(v) < 100;
    SPCBLK.LVL = kept;
    if (g.whole) {
        g.sped = std::sqrt(u * u + v * v) * 1.9425f;
        turn_wind_to_earth(KGDBLK.KGDS, lon, u, v);
        // Adding 180 turns the heading into the direction the wind comes from: with u = 10 and v =
        // 0 the angle is 90, which gives 270, a west wind.
        g.drct = std::atan2(u, v) * 57.29578f + 180;
    }
    return g;
}

std::optional<std::vector<LevelCode>> level_list(const PointProfileOptions& o, C90& message) {
    FileReader in(resolve("CURRLEV.DSP"), std::ios::binary);
    if (!in) {
        show_row_message(" ****ERROR OPENING CURRLEV.DSP", message);
        return std::nullopt;
    }
    std::vector<C4> list;
    char rec[4];
    // The size test comes first, so after 1000 codes no further read is tried.
    while (list.size() < 1000 && in.read(rec, 4))
        list.emplace_back(std::string_view(rec, 4));
    // A leftover part of a code means a damaged file: 26 bytes give six codes and two stray bytes.
    // At 1000 codes the count is still 4 from the last good read, hence the size test.
    if (list.size() < 1000 && in.gcount() != 0) {
        show_row_message(" ****ERROR READING PARMETERS FROM CURRLEV.DSP", message);
        return std::nullopt;
    }
    if (list.size() < 6) {
        show_point_message(message, "NOT ENOUGH LEVELS TO PLOT DISPLAY");
        return std::nullopt;
    }
    auto codes = std::make_unique<LevelColumn>();
    auto values = std::make_unique<LevelValues>();
    int32_t n = 0, nsfcbl = 0;
    ORDERLEVELNONBL(list, static_cast<int32_t>(list.size()), *codes, *values, n, nsfcbl);
    std::vector<LevelCode> out;
    // Stops at the first value under lowest_level, so anything after it is left out too; this
    // relies on the values coming back in descending order.
    for (int32_t k = 0; k < n && (*values)[static_cast<std::size_t>(k)] >= o.lowest_level; ++k)
        out.push_back({(*codes)[static_cast<std::size_t>(k)],
                       static_cast<float>((*values)[static_cast<std::size_t>(k)])});
    if (static_cast<int32_t>(out.size()) > o.level_cap) {
        runlog::line((ListLine(o.prefix + ": LEVELS LEFT OUT BEYOND ")
                      << o.level_cap << static_cast<int32_t>(out.size()) - o.level_cap)
                         .str());
        out.resize(static_cast<std::size_t>(o.level_cap));
    }
    // The list can be empty here, when the first value is already under lowest_level; that is not
    // reported as a failure.
    return out;
}

namespace {

// Levels of the profile in whole-hPa order: the lowest level with a
// pressure first, then for each whole pressure below its own the first
// level that has it. Levels without a pressure, above the first one's or
// repeating a whole pressure drop out; the arrays move together.
void reorder(PointSounding& s, std::vector<LevelCode>& codes) {
    std::vector<int32_t> keep;
    int32_t first = -1;
    // Descending keys give the output order, and emplace keeps the entry already there. Pressures
    // 1000, 850, 925.4, 925.1 come out as 1000, 925.4, 850.
    std::map<int32_t, int32_t, std::greater<>> by_whole; // whole hPa -> first level
    for (int32_t k = 0; k < s.n; ++k) {
        const float p = s.pres[static_cast<std::size_t>(k)];
        // The upper bound keeps the cast to a whole number in range and also drops the 9.9E31
        // stored for a pressure that could not be read.
        if (is_snd_missing(p) || !(p >= 1 && p < 1.0e6f)) continue;
        if (first < 0) {
            first = k;
            continue;
        }
        const auto whole = static_cast<int32_t>(p);
        if (whole <= static_cast<int32_t>(s.pres[static_cast<std::size_t>(first)]))
            by_whole.emplace(whole, k);
    }
    if (first >= 0) keep.push_back(first);
    for (const auto& [whole, k] : by_whole)
        keep.push_back(k);
    PointSounding out;
    std::vector<LevelCode> out_codes;
    for (std::size_t m = 0; m < keep.size(); ++m) {
        const auto k = static_cast<std::size_t>(keep[m]);
        for (const PointSounding::Column c : PointSounding::kColumns)
            (out.*c)[m] = (s.*c)[k];
        out_codes.push_back(codes[k]);
    }
    out.n = static_cast<int32_t>(keep.size());
    // The new sounding starts from defaults, so a value that is not a per-level column must be
    // carried over by hand or it is lost in the move.
    out.tropopause = s.tropopause;
    s = std::move(out);
    codes = std::move(out_codes);
}

// The profile starts at the ground (ground_level): with all of the
// ground's values they become the first level; with the surface pressure
// alone, the levels below the ground are left out. The reordering then
// drops what lies below the first level.
void surface_first(PointFetch& fetch, float lon, PointSounding& s, std::vector<LevelCode>& codes) {
    const std::optional<GroundLevel> g = ground_level(fetch, lon);
    if (!g) return;
    // Without a full set of ground values, or with no free slot for another level, nothing is
    // inserted. Blanking the pressure is enough, because reorder drops such levels.
    if (!g->whole || s.n >= kProfileLevels) {
        for (int32_t k = 0; k < s.n; ++k)
            if (s.pres[static_cast<std::size_t>(k)] > g->pres)
                s.pres[static_cast<std::size_t>(k)] = kSndMissing;
        return;
    }
    // Shifts every column down one slot while keeping its length. Columns not filled in below stay
    // missing at the ground.
    for (const PointSounding::Column c : PointSounding::kColumns) {
        std::vector<float>& col = s.*c;
        col.insert(col.begin(), kSndMissing);
        col.pop_back();
    }
    s.pres[0] = g->pres;
    s.hght[0] = g->hght;
    s.temp[0] = g->temp;
    s.dwpt[0] = s.dwpt2[0] = g->dwpt;
    s.tvir[0] = TMKC(TVRK(g->temp, g->dwpt, g->pres));
    s.sped[0] = g->sped;
    s.drct[0] = g->drct;
    ++s.n;
    codes.insert(codes.begin(), LevelCode{C4(" SFC"), g->pres});
}

} // namespace

// An empty result means the level list could not be had; other failures come back as a status. In
// each of these cases the message has been handed to a routine that shows it.
std::optional<PointViewStatus> gridded_profile(const PointProfileOptions& o, PointPlace& place,
                                               PointSounding& s, int32_t& nx, int32_t& ny,
                                               C90& message) {
    // A reference into place, so the latitude and longitude read further down are those that stand
    // there after name_station has run.
    PointRequest& r = place.request;
    // The point on the grid, and its station.
    float x = r.grid_x, y = r.grid_y;
    if (!r.grid_point) {
        if (r.kind == 2 || r.kind == 3) {
            if (!name_station(r.kind, place)) {
                show_station_not_found(place.request, message);
                return kPointStationUnknown;
            }
        }
        const maps::GridPos g = maps::to_grid(r.lat, r.lon);
        x = g.x;
        y = g.y;
        if (r.kind == 1) name_station(1, place);
    } else if (OBSFLG >= 2) {
        // A grid point of an observation file is named by its position.
        name_station(1, place);
    }
    // Tested before the casts to whole numbers and before place receives the position, so an
    // off-grid point leaves the grid fields of place untouched.
    if (!inside_display_grid(x, y)) {
        runlog::line(o.prefix + ": .. POINT IS OFF THE GRID");
        show_row_message(kOffGrid, message);
        return kPointOffGrid;
    }
    place.grid_x = x;
    place.grid_y = y;
    // Truncates, not rounds: 12.7 is shown as 12, while the fetch still uses the fractional
    // position.
    const auto i = static_cast<int32_t>(x), j = static_cast<int32_t>(y);
    place.grid_x_text = FixedText<5>(fmt_i(i, 5));
    place.grid_y_text = FixedText<5>(fmt_i(j, 5));

    auto list = level_list(o, message);
    if (!list) return std::nullopt;
    std::vector<LevelCode>& codes = *list;

    const FetchWindow w = fetch_window(x, y);
    if (w.collapsed(o.single_line_collapses)) {
        runlog::line(o.prefix + ": (SUBSET) .. POINT IS OFF THE GRID");
        show_row_message(kOffGrid, message);
        return o.collapsed_status;
    }
    PointFetch fetch(o.prefix, x, y, w);
    nx = fetch.nx;
    ny = fetch.ny;
    const std::size_t points = fetch.points();
    float* const block = fetch.block();

    {
        FieldStatus st;
        // Only the status matters here: it records whether a surface height field exists. The
        // block merely receives the data.
        GETIT(C8("HGHT"), std::span<float>(block, points), C4(" SFC"), SPCBLK.IFHR, st);
        PCLBLK.surface_height = st == kNoFailure ? 1 : 0;
        if (st != kNoFailure) PCLBLK.column_estimated = 1;
    }

    // A field that cannot be read: 9.9E31 at the level, with a log line.
    const auto failed = [&](std::string_view text) {
        if (!text.empty()) runlog::line(text);
        return GMISS;
    };
    // While the levels are collected the list is the section level list,
    // its count the cross-section size word (set back to 1 below).
    LVLBLK.NPLVL = static_cast<int16_t>(std::min(codes.size(), LVLBLK.PLVL.size()));
    for (std::size_t k = 0; k < static_cast<std::size_t>(LVLBLK.NPLVL); ++k)
        LVLBLK.PLVL[k] = codes[k].code;
    MODBLK.xsect_size = LVLBLK.NPLVL;
    // The columns are indexed up to this count, so level_cap must not exceed their length.
    s.n = static_cast<int32_t>(codes.size());
    for (std::size_t k = 0; k < codes.size(); ++k) {
        const C4& code = codes[k].code;
        if (o.progress_lines) WTVLMLN(2, "COLLECTING DATA FOR PRESSURE LEVEL " + code.str());
        SPCBLK.LVL = code;
        // The pressure starts from the level's listed value. If its read fails it becomes 9.9E31,
        // and reorder later removes the whole level.
        float p = codes[k].value, z = 0, t = 0, td = 0, u = 0, v = 0;
        if (!fetch.at("PRES", p)) p = failed("GETPARCEL: ******ERROR GETTING PRESSURE  0");
        if (!fetch.at("HGHT", z)) z = failed("");
        const bool have_t = fetch.at("TEMP", t);
        if (!have_t) {
            t = failed("GETPARCEL: ******ERROR GETTING TEMP " + code.str());
            runlog::line((ListLine("GETPARCEL: TEMP MISS NX,NY = ") << nx << ny).str());
        }
        const bool have_td = fetch.at("DWPT", td);
        if (!have_td) td = failed("SKEWT: ******ERROR GETTING DWPT  0");
        const bool have_u = fetch.at("UGRD", u);
        if (!have_u) u = failed("GETPARCEL: ******ERROR GETTING UGRD  0");
        const bool have_v = fetch.at("VGRD", v);
        if (!have_v) v = failed("GETPARCEL: ******ERROR GETTING VGRD  0");
        s.pres[k] = p;
        s.hght[k] = z;
        s.temp[k] = t;
        s.dwpt[k] = td;
        if (have_u && have_v && !is_snd_missing(u) && !is_snd_missing(v)) {
            // With a component of 100 or more the speed keeps what the column held on entry,
            // though the direction is still set. For u = -3 and v = -4 the speed is 5 * 1.9425 =
            // 9.71.
            if (std::fabs(u) < 100 && std::fabs(v) < 100)
                s.sped[k] = std::sqrt(u * u + v * v) * 1.9425f;
            float ue = u, ve = v;
            turn_wind_to_earth(KGDBLK.KGDS, r.lon, ue, ve);
            s.drct[k] = std::atan2(ue, ve) * 57.29578f + 180;
        }
        // Without a dewpoint the plain temperature stands in for the virtual one.
        if (!is_snd_missing(p) && !is_snd_missing(t))
            s.tvir[k] = !is_snd_missing(td) ? TMKC(TVRK(t, td, p)) : t;
        s.dwpt2[k] = td;
    }
    // Must run before reorder, which takes the first level with a pressure as the base. With the
    // ground at 985 ahead of 1000 and 925, the 1000 level drops out and 985, 925 remain.
    surface_first(fetch, r.lon, s, codes);
    reorder(s, codes);
    for (int32_t k = 0; k < s.n; ++k) {
        const auto m = static_cast<std::size_t>(k);
        std::string line = codes[m].code.str();
        for (const float v : {s.pres[m], s.hght[m], s.temp[m], s.dwpt[m], s.drct[m], s.sped[m]})
            line += fmt_f(v, 11, 2);
        runlog::line(line);
    }
    // No return lies between the point where this word was set to the level count and here, so a
    // new early exit in between would have to reset it as well.
    MODBLK.xsect_size = 1;
    MODBLK.tsect_size = 1;
    return kNoFailure;
}

} // namespace nimbo
