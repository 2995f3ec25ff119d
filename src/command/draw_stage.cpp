// The draw stage: what a group leaves on the work-grid stack becomes the
// picture; an ensemble line first folds each member into running sums and
// draws the statistic on the last member.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "command/diagnostic_units.h"
#include "command/draw_routes.h"
#include "command/exec_group.h"
#include "command/executor.h"
#include "command/generic_ops.h"
#include "command/griddump.h"
#include "command/records.h"
#include "core/console/run_outcome.h"
#include "core/console/textrows.h"
#include "core/grid/gridops.h"
#include "core/grid/missing.h"
#include "core/nav/gdswiz.h"
#include "core/nav/records.h"
#include "core/state/run_flags.h"
#include "fields/records.h"
#include "gridfile/records.h"
#include "gridfile/tables.h"
#include "maps/keeping.h"
#include "maps/mapfactors.h"
#include "maps/records.h"

using namespace nimbo;

namespace {

// The line's mask for a drawing of nx by ny points; none when it was made
// for another size (the drivers then draw unmasked).
std::span<const int32_t> mask_of(Group& g, int32_t nx, int32_t ny) {
    if (g.call.work && g.call.work->mask.fits(nx, ny)) return g.call.work->mask.values;
    return {};
}

std::span<const C10> words_of(const Group& g) {
    return {g.words.data(), static_cast<std::size_t>(g.nwords)};
}
std::span<const char> delims_of(const Group& g) {
    return {g.delims.data(), static_cast<std::size_t>(g.nwords)};
}

// Marks v with the hemisphere of each point: the lowest bit of a valid v
// is set where the latitude is negative. Without the latitude grid the
// bits are cleared.
void mark_hemisphere(Group& g, float* v, char mode) {
    GrdStk& s = g.stack();
    std::vector<float> lat(s.points(), 0.0f);
    nimbo::MapFieldStatus st;
    MPFLTN(lat, C8("ALAT"), st);
    if (st != kNoFailure) {
        std::fill(lat.begin(), lat.end(), 0.0f);
        mode = 'P'; // every bit cleared
    }
    HEMIFL(v, lat.data(), s.nx, s.ny, std::string_view(&mode, 1));
}

// A pair whose largest vector is too small for the glyphs' arithmetic (a
// front speed of 1E-15) is drawn in units of a power of ten, which the
// title's unit gives ("1E-13 K/M2/S"); its values stay as they are.
void scale_small_pair(float* u, float* v, std::size_t n) {
    double largest = 0;
    for (std::size_t k = 0; k < n; ++k)
        if (!is_missing(u[k]) && !is_missing(v[k]))
            largest = std::max(largest, std::hypot(static_cast<double>(u[k]), v[k]));
    if (!(largest > 0) || largest >= 1.0e-3) return;
    const int power = static_cast<int>(std::floor(std::log10(largest)));
    const double factor = std::pow(10.0, -power);
    for (std::size_t k = 0; k < n; ++k)
        if (!is_missing(u[k]) && !is_missing(v[k])) {
            u[k] = static_cast<float>(u[k] * factor);
            v[k] = static_cast<float>(v[k] * factor);
        }
    const std::string unit = WINBLK.field_unit.trimmed();
    WINBLK.field_unit = C20("1E" + std::to_string(power) + (unit.empty() ? "" : " " + unit));
}

// A pair drawn by the vector driver, which changes the values it is given:
// the stack holds the unchanged pair afterwards.
void draw_pair(Group& g) {
    GrdStk& s = g.stack();
    const std::size_t n = s.points();
    EXCBLK.pair_in_line_order = operands_in_line_order(g, 1);
    float* ug = s.slot(EXCBLK.pair_in_line_order ? 2 : 1);
    float* vg = s.slot(EXCBLK.pair_in_line_order ? 1 : 2);
    std::vector<float> u(ug, ug + n), v(vg, vg + n);
    dump_if_asked(g, ug, s.nx, s.ny, vg);
    scale_small_pair(ug, vg, n);
    // The map factors, and 200 values after them for the glyphs.
    std::vector<float> factors(n + 200, 0.0f);
    nimbo::MapFieldStatus map_st;
    MPFLTN(std::span<float>(factors.data(), n), C8("DMAP"), map_st);
    // The vectors are drawn with the factors as the map gives them, or as
    // they were left (zeros) where it gives none.
    nimbo::ignore_status(map_st);
    mark_hemisphere(g, vg, 'P');
    draw_routes().vector(ug, vg, factors.data(), mask_of(g, s.nx, s.ny), s.nx, s.ny, 0.0f, 'M');
    std::copy(u.begin(), u.end(), ug);
    std::copy(v.begin(), v.end(), vg);
}

// The unit of one word's values: the unit table's, or the converters'
// table's for a stored field; the vertical motion in Pa/s where the field
// came as its file holds it.
std::string word_unit(std::string_view word) {
    if (MOTION_IN_PA && (word == "VVEL" || word == "OMGA")) return "PA/S";
    std::string unit(diagnostic_units(word, SPCBLK.LVL));
    if (unit.empty() && !word.empty()) unit = conversion_table_unit(word);
    return unit;
}

// A unit per second: "/S" becomes "/S2".
std::string per_second(const std::string& unit) {
    if (unit.empty()) return {};
    if (unit.ends_with("/S")) return unit + "2";
    return unit + "/S";
}

// The unit of what the plot draws. Operators stand left of their grids,
// so the leftmost word that made a grid made the drawn one: its unit (an
// advection's that of the field it carries, per second), or none where it
// is not known (a word naming a slot). A pair whose unit is not known is a
// wind, in m/s as the grids hold it.
C20 plot_unit(const Group& g, int32_t count) {
    std::string unit;
    const auto word_at = [&](int32_t p) {
        const C10& w = g.words[static_cast<std::size_t>(p)];
        return w.view().substr(0, w.len_trim());
    };
    for (int32_t p = 0; p < g.nwords && unit.empty(); ++p) {
        const C10& w = g.words[static_cast<std::size_t>(p)];
        const std::string_view word = word_at(p);
        if (word == "ADVT") {
            for (int32_t q = p + 1; q < g.nwords && unit.empty(); ++q)
                unit = word_unit(word_at(q));
            unit = per_second(unit);
            break;
        }
        unit = word_unit(word);
        bool names_a_slot = false;
        for (int32_t slot = 1; slot <= count; ++slot)
            names_a_slot = names_a_slot || (!WRKNAM.name(slot).blank() &&
                                            w.view().substr(0, 4) == WRKNAM.name(slot).view());
        if (names_a_slot) break;
    }
    if (unit.empty() && count == 2) unit = "M/S";
    return C20(unit);
}

// The level and hour of the request back after a section's sampling, for
// its title and dump: a section samples every level, a time section every
// hour. A section is titled by the level shown, and a time section by the
// hour shown, which the plan view after it comes back to (moved by the
// line's level and hour words and steps as by lines of their own); a cross
// section keeps the hour it was drawn at, which the line's hour word
// ("TEMP F024") may have changed.
void restore_request() {
    SPCBLK.LVL = FHRBLK.display_level;
    if (MODBLK.tsect_size > 1) SPCBLK.IFHR = PCLBLK.display_hour;
}

// One grid or a pair drawn in plan view, then the title lines.
void draw_plan(Group& g) {
    GrdStk& s = g.stack();
    WINBLK.field_unit = plot_unit(g, s.count);
    WINBLK.barbs_drawn = false;
    if (s.count == 1) {
        dump_if_asked(g, s.slot(1), s.nx, s.ny);
        int32_t nx = s.nx, ny = s.ny;
        draw_routes().doqcon(s.slot(1), nx, ny, mask_of(g, s.nx, s.ny), g.dash_option,
                             C8(g.hilo.view()), 'M');
    } else if (s.count == 2) {
        draw_pair(g);
    }
    if (g.station_ids != 0) draw_routes().stationid(g.station_ids);
    draw_routes().wrtlbl(g.title, words_of(g), delims_of(g), 13, 0, 0, 0, 0);
}

// The section arrays drawn in a section display, then the title lines.
Flow draw_section(Group& g) {
    if (EXCBLK.sampled == 0) return no_data(g);
    WINBLK.field_unit = plot_unit(g, EXCBLK.sampled);
    WINBLK.barbs_drawn = false;
    DrawRoutes& r = draw_routes();
    const SctSiz& z = EXCBLK.section_sizes;
    std::span<float> u = SCTARR.component(0), v = SCTARR.component(1);
    if (EXCBLK.sampled == 1) {
        use_section_grid(g, [&](std::span<float> grid, int32_t ncol, int32_t nrow) {
            r.doqcon(grid.data(), ncol, nrow, mask_of(g, ncol, nrow), g.dash_option,
                     C8(g.hilo.view()), 'X');
        });
    } else {
        const auto kept = SCTARR.values;
        std::vector<float> factors(u.size() + 200, 1.0f);
        const bool cross = MODBLK.tsect_size == 1;
        const char mode = cross ? 'X' : 'T';
        HEMIFL(v.data(), u.data(), z.row_length, z.rows, std::string_view(&mode, 1));
        r.vector(u.data(), v.data(), factors.data(), mask_of(g, z.row_length, z.rows), z.row_length,
                 z.rows, 0.0f, 'X');
        SCTARR.values = kept;
    }
    restore_request();
    // A cross section is titled by its two ends, a time section by its
    // point and its first and last hours.
    const ModBlk& m = MODBLK;
    if (MODBLK.tsect_size > 1) {
        const FhrBlk& h = FHRBLK;
        const int32_t n = std::clamp<int32_t>(h.NTIM, 1, FhrBlk::kMaxHours);
        r.wrtlbl(g.title, words_of(g), delims_of(g), 13, m.tsect_lat, m.tsect_lon,
                 static_cast<float>(h.TIM[0]),
                 static_cast<float>(h.TIM[static_cast<std::size_t>(n - 1)]));
    } else {
        r.wrtlbl(g.title, words_of(g), delims_of(g), 13, m.xsect_left_lat, m.xsect_left_lon,
                 m.xsect_right_lat, m.xsect_right_lon);
    }
    return Flow::EndGroup;
}

// Folds the member's grids into the sums. On the last member the stack
// top becomes the statistic and the sums start again at 0. False when
// nothing is to be drawn.
bool ensemble_statistic(Group& g) {
    LineWork* work = g.call.work;
    GrdStk& s = g.stack();
    const std::size_t n = s.points();
    if (!work || work->sum.size() < n) return true;
    LineWork& w = *work;
    if (!GRPBLK.continuation) {
        const float* a = s.slot(1);
        const float* b = s.count >= 2 ? s.slot(2) : nullptr;
        for (std::size_t k = 0; k < n; ++k) {
            if (is_missing(a[k]) || (b && is_missing(b[k]))) continue;
            ++w.valid[k];
            w.sum[k] += a[k];
            w.sum_squares[k] += static_cast<double>(a[k]) * a[k];
            if (b) w.sum_v[k] += b[k];
        }
    }
    if (!GRPBLK.last_member) {
        g.member_folded = true;
        return false;
    }
    const int32_t members = std::max(GRPBLK.members, 1);
    const int32_t kind = GRPBLK.kind;
    // A statistic over the members needs two of them: a variance has no
    // value of one, and a mean of one would be the file itself, drawn as
    // a mean.
    if (members < 2) {
        C78 message("ENSEMBLE STATISTIC NEEDS TWO OR MORE FILES");
        WTVLMMSG(message, "", 0, 0);
        outcome::reason(message.trimmed());
        w.accumulators(n);
        return false;
    }
    float* top = s.slot(1);
    float* second = s.count == 2 && kind == 1 ? s.slot(2) : nullptr;
    for (std::size_t k = 0; k < n; ++k) {
        if (w.valid[k] < members) { // a member had no value here
            top[k] = GMISS;
            if (second) second[k] = GMISS;
            continue;
        }
        const double mean = w.sum[k] / members;
        if (kind == 1) {
            top[k] = static_cast<float>(mean);
            if (second) second[k] = static_cast<float>(w.sum_v[k] / members);
            continue;
        }
        const double variance = std::max(0.0, (w.sum_squares[k] - w.sum[k] * mean) / (members - 1));
        top[k] = static_cast<float>(kind == 2 ? variance : std::sqrt(variance));
    }
    w.accumulators(n);
    return true;
}

// One grid left to draw is a field, two a wind's components. A group that
// leaves, beside the grid an operator made of the grids it took, grids it
// did not take ("SDIF TEMP 850 TEMP 500 TEMP 300") has operands too many:
// the reason names them. Empty otherwise.
std::string operands_too_many(Group& g) {
    const GrdStk& s = g.stack();
    const int count = std::min<int>(s.count, WrkNam::kNames);
    int made = 0; // the topmost slot an operator made
    for (int k = count; k >= 1 && count >= 2 && made == 0; --k)
        if (!g.made_by[static_cast<std::size_t>(k - 1)].blank()) made = k;
    if (made == 0) return {};
    std::string extra;
    for (int k = count; k >= 1; --k) {
        if (k == made) continue;
        const auto at = static_cast<std::size_t>(k - 1);
        const std::string name = !g.made_by[at].blank() ? "THE RESULT OF " + g.made_by[at].trimmed()
                                 : g.fetched_as[at].empty() ? std::string("A GRID")
                                                            : g.fetched_as[at];
        extra += (extra.empty() ? "" : " AND ") + name;
    }
    const std::string op = g.made_by[static_cast<std::size_t>(made - 1)].trimmed();
    return extra + (count == 2 ? " IS ONE OPERAND" : " ARE OPERANDS") + " MORE THAN " + op +
           " TAKES - " + op + " TAKES " + operator_takes(C10(op)) +
           "; TWO GRIDS LEFT TO DRAW ARE A WIND'S TWO COMPONENTS";
}

// Three grids or more left are not drawn: a typed line is told so (a
// macro's group may leave them for the next to take up, "LST3").
void more_grids_than_drawn(const Group& g) {
    const int16_t count = g.call.stack->count;
    if (count <= 2 || g.macro) return;
    const std::string told = "THE GROUP LEAVES " + std::to_string(count) +
                             " GRIDS - NOTHING IS DRAWN: ONE GRID LEFT IS DRAWN AS A FIELD, TWO "
                             "AS A WIND'S COMPONENTS; AN OPERATOR MAKES ONE OF TWO FIELDS, AS IN "
                             "\"SDIF TEMP 850 TEMP 500\"";
    WTVLMLN(0, told.substr(0, 78));
    outcome::notice(told);
}

} // namespace

bool nimbo::operands_in_line_order(const Group& g, int32_t lower) {
    if (takes_up_last_grids(g)) return EXCBLK.pair_in_line_order;
    auto word_of = [&](int32_t slot) {
        const C4 name = WRKNAM.name(slot);
        for (int32_t p = g.nwords - 1; p >= 0 && !name.blank(); --p)
            if (g.words[static_cast<std::size_t>(p)].view().substr(0, 4) == name.view()) return p;
        return -1;
    };
    const int32_t below = word_of(lower), above = word_of(lower + 1);
    return below >= 0 && above >= 0 && below != above;
}

bool nimbo::takes_up_last_grids(const Group& g) {
    const C10& last = g.words[static_cast<std::size_t>(g.nwords - 1)];
    return last == "LAST" ||
           (!g.macro && last.view().starts_with("LST") && last[3] >= '1' && last[3] <= '9');
}

void nimbo::dump_if_asked(Group& g, const float* grid, int32_t nx, int32_t ny,
                          const float* second) {
    if (!EXCBLK.dump) return;
    // A picture of the whole globe closes the circle with the first column
    // again east of the last: the dump holds each stored point once.
    const SubWin& w = SUBWIN;
    const bool closing = MODBLK.xsect_size <= 1 && nimbo::seam_columns() > 0 &&
                         nimbo::window_circle(nx) == nx - 1 &&
                         (w.j2 - w.j1) / std::max(w.ISBSKP, 1) + 1 == ny;
    // The words as asked: "DUMP MMSL" is dumped as MMSL.
    std::vector<C10> asked(words_of(g).begin(), words_of(g).end());
    for (const auto& [k, word] : g.renamed)
        if (k < std::ssize(asked) && asked[static_cast<std::size_t>(k)] == "PMSL")
            asked[static_cast<std::size_t>(k)] = word;
    // A field of one level fetched at another is headed with the level it
    // holds ("PMSL 500" is the sea-level field).
    const C4 kept_level = SPCBLK.LVL;
    const GrdStk& s = g.stack();
    const C4 held = WRKNAM.read_level(1);
    if (!section_display() && !held.blank() && SPCBLK.layer_word == LEVL &&
        (!second || (s.count == 2 && WRKNAM.read_level(2) == held)))
        SPCBLK.LVL = held;
    std::vector<float> kept;
    for (const float* a : {grid, second}) {
        if (!a) continue;
        if (closing) {
            kept.clear();
            for (int32_t j = 0; j < ny; ++j)
                kept.insert(kept.end(), a + static_cast<std::ptrdiff_t>(j) * nx,
                            a + static_cast<std::ptrdiff_t>(j) * nx + nx - 1);
            a = kept.data();
        }
        FILDMP(a, closing ? nx - 1 : nx, ny, asked, delims_of(g), g.nwords, EXCBLK.dump_word);
    }
    SPCBLK.LVL = kept_level;
    EXCBLK.dump = false;
}

void nimbo::use_section_grid(Group& g,
                             const std::function<void(std::span<float>, int32_t, int32_t)>& use) {
    DrawRoutes& r = draw_routes();
    const SctSiz& z = EXCBLK.section_sizes;
    std::span<float> u = SCTARR.component(0);
    const C10& w1 = g.words[0];
    // One value left per row or column is printed, not contoured.
    const bool contoured = g.dash_option == kNeutralDash;
    if (w1 == "XLBL") {
        r.xlftcl(u, z.row_length, z.points, z.rows);
        if (contoured) g.dash_option = C8("DATA");
    }
    if (w1 == "XLBB") {
        r.xbtmrw(u, z.row_length, z.points, z.rows);
        if (contoured) g.dash_option = C8("DATO");
    }
    const std::vector<float> kept(u.begin(), u.end());
    // "DUMP" writes the section as it is drawn, titled by the request's
    // level and hour, not by the last of the levels and hours sampled.
    restore_request();
    dump_if_asked(g, u.data(), z.row_length, z.rows);
    use(u, z.row_length, z.rows);
    std::copy(kept.begin(), kept.end(), u.begin());
}

void nimbo::start_picture() {
    WINBLK.window_set = OVLCNT == 0 ? 1 : WINBLK.window_set + 1;
    if (WINBLK.window_set == 1) DUMPMP();
}

Flow nimbo::no_data(Group& g) {
    if (g.processed) {
        C78 message("NO DATA FOR CNTR/VCTR");
        WTVLMMSG(message, "", 0, 0);
    }
    return Flow::Failure;
}

void nimbo::draw_stacked(Group& g) {
    draw_plan(g);
}

Flow nimbo::draw_stage(Group& g) {
    if (g.mask) return mask_result(g);
    GrdStk& s = g.stack();
    if (GRPBLK.ensemble && s.count > 0 && !ensemble_statistic(g)) return Flow::Failure;
    // Two grids are drawn as a wind's two components: one field fetched
    // twice and left so ("TEMP TEMP 850", "TEMP 850 TEMP 500") is no wind.
    if (s.count == 2 && WRKNAM.is_fetched(1) && WRKNAM.is_fetched(2) &&
        WRKNAM.name(1) == WRKNAM.name(2)) {
        const std::string a = WRKNAM.name(2).trimmed(), b = WRKNAM.name(1).trimmed();
        const std::string why = a + " AND " + b +
                                " ARE ONE FIELD TWICE - TWO GRIDS LEFT TO DRAW ARE A WIND'S TWO "
                                "COMPONENTS, AS IN \"BARB UGRD VGRD 850\"; AN OPERATOR TAKES A "
                                "FIELD TWICE, AS IN \"SDIF TEMP 850 TEMP 500\"";
        WTVLMLN(0, why.substr(0, 78));
        outcome::reason(why);
        return Flow::Failure;
    }
    // A section samples the top two grids as a plan view draws them.
    if (const std::string why = operands_too_many(g); !why.empty()) {
        WTVLMLN(0, why.substr(0, 78));
        outcome::reason(why);
        return Flow::Failure;
    }
    if (MODBLK.xsect_size > 1) return draw_section(g);
    if (s.count == 0 && g.station_ids != 0) {
        start_picture();
        draw_routes().stationid(g.station_ids);
        return Flow::EndGroup;
    }
    if (s.count == 0) return no_data(g);
    if (g.station_wx || g.front) {
        start_picture();
        if (g.station_wx) {
            draw_routes().stationwx();
        } else {
            nimbo::DrawStatus st;
            draw_routes().plotfront(st);
            // A front that cannot be drawn is said in the run log: the
            // status stays no failure.
            nimbo::ignore_status(st);
        }
        return Flow::EndGroup;
    }
    more_grids_than_drawn(g);
    draw_plan(g);
    EXCBLK.previous_count = s.count;
    EXCBLK.saved_delim = ' ';
    return Flow::EndGroup;
}
