#include "command/executor.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "command/diagnostic_table.h"
#include "command/diagnostic_words.h"
#include "command/draw_routes.h"
#include "command/exec_group.h"
#include "command/fileword.h"
#include "command/flag_call.h"
#include "command/flag_words.h"
#include "command/generic_ops.h"
#include "command/griddump.h"
#include "command/label_words.h"
#include "command/line_refusals.h"
#include "command/operand_words.h"
#include "command/records.h"
#include "command/statuses.h"
#include "command/words.h"
#include "core/console/progress_row.h"
#include "core/console/run_outcome.h"
#include "core/console/textrows.h"
#include "core/grid/gridstack.h"
#include "core/grid/missing.h"
#include "core/grid/stackops.h"
#include "core/state/panels.h"
#include "core/state/run_flags.h"
#include "fields/grdget.h"
#include "fields/read_elsewhere.h"
#include "graphics/colours.h"
#include "graphics/pen.h"
#include "graphics/records.h"
#include "gridfile/records.h"
#include "kit/record_resets.h"
#include "kit/runlog.h"
#include "kit/trace.h"
#include "maps/records.h"
#include "maps/savedmaps.h"
#include "sounding/records.h"

using namespace nimbo;

namespace nimbo {
NIMBO_RECORD(ExcBlk, EXCBLK);
NIMBO_RECORD(GrpBlk, GRPBLK);
} // namespace nimbo

namespace {

// End of a group: the request's flags, the interval, the dash option, the
// colour words, the saved delimiter, the value range and the label word
// reset.
void end_of_group(Group& g) {
    SPCBLK.layer_word = LEVL;
    SPCBLK.time_word = TNONE;
    if (!EXCBLK.interval_keep) WINBLK.interval = 0;
    g.dash_option = kNeutralDash;
    CLRSTA.pending = 0;
    CLRSTA.colour = 0;
    CLRSTA.word = 0;
    EXCBLK.saved_delim = ' ';
    PNLBLK.contour_low = -9.0e31f;
    PNLBLK.contour_high = 9.0e31f;
    WINBLK.working_interval = 0;
}

} // namespace

void nimbo::return_steps() {
    if (section_display()) {
        SPCBLK.LVL = FHRBLK.display_level;
        SPCBLK.IFHR = PCLBLK.display_hour;
    }
    // The pen back at the origin in colour 0; it moves along the bottom
    // edge without drawing, so the picture keeps no line there.
    PLOT(0.0f, 0.0f, 3);
    SETCOLR(0);
    PLOT(static_cast<float>(PNLBLK.width), 0.0f, 3);
}

namespace {

// "THE GROUP "NCLB" LEFT NOTHING TO DRAW": the group's words as typed.
std::string drew_nothing(const Group& g) {
    std::string words;
    for (int32_t k = 0; k < g.nwords; ++k)
        words += (k ? " " : "") + g.words[static_cast<std::size_t>(k)].trimmed();
    if (words.empty()) return "THE LINE LEFT NOTHING TO DRAW";
    return "THE GROUP \"" + words + "\" LEFT NOTHING TO DRAW";
}

// A word failed or nothing was left to draw: the group ends with kGroupDrewNothing.
void failure(Group& g) {
    g.processed = true;
    EXCBLK.previous_count = 0;
    g.call.status = kGroupDrewNothing;
    // What the group fetched names no picture: the next one's title starts
    // afresh.
    draw_routes().clblflg();
    draw_routes().ctmplbl();
    if (g.last_delim() == '&') --OVLCNT;
    if (EXCBLK.animation > 0 && GRPBLK.ensemble) ++OVLCNT;
}

// "&" inside a group: what is stacked so far is drawn as an overlay of its
// own and a fresh stack starts.
void close_overlay(Group& g, int32_t i) {
    MSKBLK.positive = MSKBLK.negative = false;
    if (i == g.nwords) {
        if (g.level_pass == 1) ++OVLCNT;
        return;
    }
    if (g.stack().count > 0) draw_stacked(g);
    EXCBLK.saved_delim = ' ';
    g.title = 1;
    g.dash_option = kNeutralDash;
    EXCBLK.previous_count = g.stack().count;
    g.stack().count = 0;
    if (!EXCBLK.interval_keep) WINBLK.interval = 0;
    CLRSTA.pending = 0;
    CLRSTA.word = 0;
    SPCBLK.layer_word = LEVL;
    SPCBLK.time_word = TNONE;
    ++OVLCNT;
}

// A label-position word: recorded on the first pass.
Flow label_word(Group& g, int32_t i, const C10& w) {
    if (g.first_pass()) {
        const char c = w[3];
        const int32_t n = std::clamp(c >= '0' && c <= '9' ? c - '0' : 1, 1, 29);
        draw_routes().lblcmd(C3(w.view().substr(0, 3)), n);
    }
    if (i == 1 && g.stack().count == 0) return Flow::ReturnSteps;
    return Flow::Next;
}

// Any other word is a parameter name fetched into the next slot.
bool fetch(Group& g, const C10& w) {
    GrdStk& s = g.stack();
    // The fetch uses two slots above the new one as scratch.
    if (s.count >= GrdStk::kMaxCount || !s.has_room(s.count + 3)) return false;
    C10 name = w;
    int32_t nx = s.nx, ny = s.ny;
    const C4 asked = SPCBLK.LVL;
    FieldStatus st = kFetchOfTheLine;
    GRDGET(name, s.slot(s.count + 1), nx, ny, st);
    if (st != kNoFailure) return false;
    ++s.count;
    g.fetched_word = true;
    if (s.count <= WrkNam::kNames)
        g.fetched_as[static_cast<std::size_t>(s.count - 1)] =
            w.trimmed() + (section_display() || asked.blank() ? "" : " " + asked.trimmed());
    if (!g.mask) {
        WRKNAM.set(s.count, w.view().substr(0, 4));
        WRKNAM.set_fetched(s.count, level_read_elsewhere());
    }
    return true;
}

// A section fetches its fields at its own levels (a time section at its
// own hours too), and a level word among its words (or a time section's
// hour word) names the level (the hour) it is titled by and the plan view
// comes back to. A field the file does not hold there is refused, as the
// plan view refuses it, before any level of the section is sampled: false
// then, the whole group refused and the level and hour shown as they were.
bool held_where_named(Group& g, const C10& w, int32_t i) {
    if (g.mask || !section_display() || !g.first_pass()) return true;
    const bool time_section = MODBLK.tsect_size != 1;
    const bool level_named = FLGBLK.last_level.index > i;
    if (!level_named && !(time_section && FLGBLK.last_hour.index > i)) return true;
    GrdStk& s = g.stack();
    if (s.count >= GrdStk::kMaxCount || !s.has_room(s.count + 3)) return true;
    const C4 row = SPCBLK.LVL;
    const int16_t hour = SPCBLK.IFHR;
    SPCBLK.LVL = level_named ? FLGBLK.last_level.level : g.level_at_entry;
    if (time_section) SPCBLK.IFHR = PCLBLK.display_hour;
    C10 name = w;
    int32_t nx = s.nx, ny = s.ny;
    FieldStatus st;
    GRDGET(name, s.slot(s.count + 1), nx, ny, st);
    SPCBLK.LVL = row;
    SPCBLK.IFHR = hour;
    if (st == kNoFailure) return true;
    FHRBLK.display_level = g.level_at_entry;
    PCLBLK.display_hour = g.hour_at_entry;
    g.refused = true;
    return false;
}

// A file word past a group's first word ("SDIF FI01 HGHT 500 FI02 HGHT
// 500"): a file word leads its group, and a field of each of two files is
// kept in a store by one line and taken up by the next.
std::string file_word_inside(const C10& w) {
    if (w != "SFIL" && !file_word_index(C8(w.view().substr(0, 8)), FILBLK.current_file)) return {};
    return w.trimmed() +
           " STANDS INSIDE A GROUP - A FILE WORD LEADS ITS GROUP, WHICH IT DRAWS FROM THAT FILE; "
           "A FIELD OF EACH OF TWO FILES IS KEPT BY ONE LINE AND TAKEN UP BY THE NEXT: \"FI02 "
           "WSTOS01 HGHT 500\", THEN \"FI01 SDIF HGHT 500 RSTOS01\"";
}

// The layer and time operators of a field: they stand right of it ("HGHT
// LDIF LAYR 1000 500"), and a field left of them takes them.
bool layer_or_time_operator(const C10& w) {
    return word_in(w, {"LVL1", "LYR1", "LVL2", "LYR2", "LAVE", "LDIF", "LSUM", "LADD", "FHR1",
                       "FHR2", "TAVE", "TDIF", "TTND", "TTOT"});
}

// A layer or time operator no field took: what it needs, as the other
// operators say it.
Flow untaken_operator(Group& g) {
    const std::string w = g.untaken_operator.trimmed();
    const bool layer = w[0] == 'L';
    outcome::reason(w + " NEEDS A FIELD ON ITS LEFT AND " +
                    (layer ? "A LAYER, AS IN \"HGHT " + w + " LAYR 1000 500\""
                           : "TWO HOURS, AS IN \"TEMP 850 " + w + " SFHS 12 24\""));
    g.untaken_operator = C10();
    return Flow::Failure;
}

} // namespace

void nimbo::remove_word(Group& g, int32_t k) {
    for (int32_t m = k; m + 1 < g.call.slots; ++m) {
        g.words[m] = g.words[m + 1];
        g.delims[m] = g.delims[m + 1];
    }
    g.words[g.call.slots - 1].clear();
    g.delims[g.call.slots - 1] = ' ';
    --g.nwords;
}

void nimbo::pressure_words(Group& g) {
    for (int32_t k = 0; k + 1 < g.nwords; ++k) {
        if (g.words[k] != "PRES" || (g.words[k + 1] != "MMSL" && g.words[k + 1] != "NMSL"))
            continue;
        g.words[k] = "PMSL";
        g.delims[k] = g.delims[k + 1];
        remove_word(g, k + 1);
    }
    // Alone, wherever it stands, it is the sea-level pressure too: what
    // "MMSL" draws, "DUMP MMSL" dumps.
    for (int32_t k = 0; k < g.nwords; ++k)
        if (g.words[k] == "MMSL" || g.words[k] == "NMSL") {
            g.renamed.emplace_back(k, g.words[k]);
            g.words[k] = "PMSL";
        }
}

namespace {

void log_command_set(const Group& g) {
    runlog::line(" WRITE COMMAND SET");
    std::string text = " ";
    for (int32_t k = 0; k < kLineWords - 1; ++k)
        text += g.words[k].str() + g.delims[k];
    runlog::line(text);
    int32_t length = 0;
    COMPRESSSTRING(CMPLIN, g.words, g.delims, length);
}

// Sets the status-bar hold for the call when the line asks for it and
// clears it on every return.
class StatusBarHold {
  public:
    explicit StatusBarHold(const WordList* line) {
        if (line && holds_status_bar(*line)) SBHOLD = 1;
    }
    ~StatusBarHold() { SBHOLD = 0; }
    StatusBarHold(const StatusBarHold&) = delete;
    StatusBarHold& operator=(const StatusBarHold&) = delete;
};

} // namespace

bool& nimbo::Group::interval_keep() {
    return mask ? mask->interval_keep : EXCBLK.interval_keep;
}

int16_t& nimbo::Group::previous_count() {
    return mask ? mask->previous_count : EXCBLK.previous_count;
}

bool nimbo::holds_status_bar(const WordList& line) {
    int32_t words = 0;
    bool file_word = false;
    for (const C10& w : line.words) {
        if (w.blank()) continue;
        ++words;
        const std::string_view v = w.view();
        file_word = file_word || w == "SFIL" || v.starts_with("FIL") || v.starts_with("FI+") ||
                    v.starts_with("FI-");
    }
    return words > 1 && file_word;
}

namespace {

// The generic operators: kOperatorDone handled, kListingDone a listing
// ends the group (the line's kLineListed), kOperatorFailed the failure path; any other status goes
// on down the chain.
Flow generic_operator(Group& g, const C10& w) {
    GrdStk& s = g.stack();
    nimbo::OperatorStatus st;
    int16_t count = s.count;
    GCMDS(s, s.nx, s.ny, count, w, st);
    s.count = count;
    if (st == kOperatorDone) {
        g.processed = true;
        g.generic_word = true;
        if (s.count >= 1 && s.count <= WrkNam::kNames && makes_one_grid_of_several(w))
            g.made_by[static_cast<std::size_t>(s.count - 1)] = w;
        return Flow::Next;
    }
    if (st == kListingDone) {
        g.call.status = kLineListed;
        return Flow::EndGroup;
    }
    if (st == kOperatorFailed) {
        // The operator writes no message; an unattended run names what it
        // lacks.
        std::string why = operator_needs(w, s.count);
        if (why.empty())
            why = w.trimmed() + " CANNOT BE CARRIED OUT ON THE " + std::to_string(s.count) +
                  " GRID(S) OF THE STACK";
        outcome::reason(why);
        return Flow::Failure;
    }
    return Flow::Unhandled;
}

// The chain of keyword tests for word i; the first match handles it.
Flow chain(Group& g, int32_t i) {
    C10 w = g.words[static_cast<std::size_t>(i - 1)];
    GrdStk& s = g.stack();
    if (--g.skip >= 0) return Flow::Next;
    if (g.mask && mask_unrecognised(w)) {
        g.processed = true;
        return fetch(g, w) ? Flow::Next : Flow::Failure;
    }
    if (i == 1 && (w == "XLBL" || w == "XLBB")) return Flow::Next;
    if (is_label_word(w)) return label_word(g, i, w);
    w = layer_time_form(w, s.count);
    if (is_difference_word(w)) return generic_operator(g, w);
    if (const C10 axis = section_axis_field(w); !axis.blank()) w = axis;

    if (const Flow f = display_option(g, i); f != Flow::Unhandled) return f;
    OperandCall operand{s, g.words.first(static_cast<std::size_t>(g.nwords)), i};
    operand.mask = g.mask != nullptr;
    if (const Operand r = numeric_argument(operand); r != Operand::kNone) {
        g.processed = true;
        g.skip = operand.skip;
        return r == Operand::kDone ? Flow::Next : Flow::Failure;
    }

    int32_t index = i, consumed = 0;
    nimbo::FlagStatus result;
    int16_t count = s.count;
    FLGSET(s, s.nx, s.ny, count, g.words, g.delims, index, consumed, result, 10);
    s.count = count;
    // A plan view's map moved or thinned (AREA, ASTN, THNn).
    if (!section_display()) take_window_size(g);
    // The flag words leave the skip count as they consumed words: 0 for a
    // word that stands alone, so that one alone as the group's first word
    // with nothing stacked (4PNL, WIN1, ERAS ...) ends the group undrawn
    // rather than as a group with no data.
    g.skip = consumed;
    if (result == kFlagHandled) {
        g.processed = true;
        if (layer_or_time_operator(w)) {
            g.untaken_operator = w;
            g.untaken_count = s.count;
            // Nothing stands left of it to take it.
            if (i - g.skip <= 1) return untaken_operator(g);
        }
        if (i - g.skip > 1 || s.count > 0) return Flow::Next;
        return Flow::ReturnSteps;
    }
    if (result == kFlagStop) {
        if (!g.mask) OVLCNT = EXCBLK.overlay_at_entry;
        return Flow::ReturnSteps;
    }
    if (result == kFlagFailed) return Flow::Failure;

    if (const Flow f = generic_operator(g, w); f != Flow::Unhandled) return f;
    if (const Flow f = step_or_station_word(g, i); f != Flow::Unhandled) return f;

    // The mask walk asks the table for its own words and draws nothing.
    DiagnosticCall diag{s, g.mask ? ExecutorKind::kMask : ExecutorKind::kCommand, g.level_pass,
                        g.mask ? nullptr : &g.dash_option};
    if (const DiagOutcome d = diagnostic_word(diag, w); d != DiagOutcome::kNotMine) {
        g.processed = true;
        return d == DiagOutcome::kDone ? Flow::Next : Flow::Failure;
    }
    if (const Operand r = constant_prompt(s, w); r != Operand::kNone) {
        g.processed = true;
        return r == Operand::kDone ? Flow::Next : Flow::Failure;
    }
    if (const Operand r = stored_grid(s, w); r != Operand::kNone) {
        g.processed = true;
        if (r != Operand::kDone) return Flow::Failure;
        // The group's first word put its grids away: that was its work, and
        // nothing is left to draw.
        if (i == 1 && s.count == 0 && w.view().starts_with("WSTO")) return Flow::EndGroup;
        return Flow::Next;
    }
    if (w == "VECR") {
        g.processed = true;
        if (s.count >= 2) return Flow::Next;
        C78 message("---  TOO FEW ARRAY FOR VECR ---");
        const std::size_t boxed = outcome::reason_mark();
        WTVLMMSG(message, "", 0, 0);
        // Said as the other operators say what they need.
        outcome::forget_reasons(boxed);
        outcome::reason(std::string("VECR NEEDS TWO GRIDS ON ITS RIGHT, A WIND'S COMPONENTS, AS "
                                    "IN \"VECR UGRD VGRD\" - THE STACK HOLDS ") +
                        (s.count == 0 ? "NONE" : "ONE GRID"));
        return Flow::Failure;
    }
    if (w == "WAIT") return Flow::Return;
    g.processed = true;
    if (!held_where_named(g, w, i)) return Flow::Failure;
    const std::size_t reasons_before = outcome::reason_mark();
    if (fetch(g, w)) return Flow::Next;
    // A section's own word in plan view is not found as a field: the user
    // is told what it needs rather than that it is no word at all.
    // Likewise a word whose values did not read.
    std::string hint = section_word_outside(w);
    if (hint.empty()) hint = keyword_value_hint(w);
    if (hint.empty()) hint = operand_hint(w);
    if (hint.empty() && find_diagnostic(w, ExecutorKind::kMask, true).row &&
        !find_diagnostic(w, ExecutorKind::kCommand, true).row)
        hint = w.trimmed() + " IS A WORD OF A MASK GROUP ONLY - IT STANDS IN THE GROUP AFTER "
                             "POSMASK OR NEGMASK";
    if (hint.empty()) hint = missing_level_hint(w);
    if (hint.empty()) hint = file_word_inside(w);
    if (!hint.empty()) {
        outcome::forget_reasons(reasons_before);
        outcome::reason(hint);
    }
    return Flow::Failure;
}

// One hour and level pass over the words. Flow::Next when all words were
// walked.
Flow word_loop(Group& g) {
    FLGBLK.last_hour = {};
    FLGBLK.last_level = {};
    g.untaken_operator = C10();
    for (int32_t i = g.nwords; i >= 1; --i) {
        const C10& w = g.words[static_cast<std::size_t>(i - 1)];
        if (w == "CLIMO30" || w == "CLIMO60") {
            WRKNAM.climo = 0;
            continue;
        }
        EXCBLK.word = w;
        CNTBLK.word_index = static_cast<int16_t>(i);
        if (g.hour_pass == 1 && g.delims[static_cast<std::size_t>(i - 1)] == '&') {
            if (!g.untaken_operator.blank()) return untaken_operator(g);
            if (!g.mask) {
                close_overlay(g, i);
            } else if (const Flow f = mask_overlay(g, i); f != Flow::Next) {
                return f;
            }
        }
        const int16_t before = g.stack().count;
        const C4 level = SPCBLK.LVL;
        g.generic_word = g.fetched_word = false;
        const Flow f = chain(g, i);
        if (f != Flow::Next) return f;
        const int16_t after = g.stack().count;
        // A field fetched lies above the grids it found; any other word that
        // changed the stack (a diagnostic) may have taken some of them, of
        // a count its word alone knows: no grid is then an operator's
        // result, and those above the grids it found are no fields as
        // fetched.
        if (!g.generic_word && (g.fetched_word || after != before))
            for (int k = g.fetched_word ? before + 1 : 1; k <= WrkNam::kNames; ++k) {
                g.made_by[static_cast<std::size_t>(k - 1)] = C10();
                if (!g.fetched_word && k > before)
                    g.fetched_as[static_cast<std::size_t>(k - 1)].clear();
            }
        // A word that made one grid more is named as the field it made.
        if (!g.generic_word && !g.fetched_word && after == before + 1 && after <= WrkNam::kNames)
            g.fetched_as[static_cast<std::size_t>(after - 1)] =
                w.trimmed() + (section_display() || level.blank() ? "" : " " + level.trimmed());
        if (after > g.untaken_count) g.untaken_operator = C10();
        if (g.mask && g.stack().count > kMaskGrids) {
            C78 message("TOO MANY GRIDS");
            WTVLMMSG(message, "", 0, 0);
            return Flow::Failure;
        }
    }
    if (!g.untaken_operator.blank()) return untaken_operator(g);
    return Flow::Next;
}

// After the words of a level pass in a section display: the top grid (and
// the one below it) sampled along the section, or into the hour's column of
// a time section, in the level's row.
void sample_section(Group& g) {
    GrdStk& s = g.stack();
    EXCBLK.sampled = std::min<int32_t>(s.count, 2);
    const SctSiz& z = EXCBLK.section_sizes;
    const bool time = MODBLK.tsect_size != 1;
    const int32_t k1 = time ? g.hour_pass : z.first, k2 = time ? g.hour_pass : z.last;
    // A pair goes in as u and v, whichever of them lies on top.
    const bool u_on_top = EXCBLK.sampled < 2 || operands_in_line_order(g, s.count - 1);
    for (int32_t k = 0; k < EXCBLK.sampled; ++k)
        draw_routes().xscout(s.slot(u_on_top ? s.count - k : s.count - 1 + k), s.nx, s.ny, SCTPTS.x,
                             SCTPTS.y, z.row_length, z.points, k1, k2, g.level_pass,
                             SCTARR.component(k));
}

} // namespace

Flow nimbo::group_passes(Group& g) {
    GrdStk& s = g.stack();
    const bool time_section = MODBLK.tsect_size != 1;
    const int32_t hours = time_section ? std::max<int32_t>(FHRBLK.NTIM, 1) : 1;
    if (!time_section) FHRBLK.NTIM = 1;
    const int32_t levels = std::max<int32_t>(MODBLK.xsect_size, 1);
    // Every level of a cross section is fetched at the one hour: each pass
    // starts from the group's, and its hour words act alike in each.
    const int16_t group_hour = SPCBLK.IFHR;
    bool logged = false;
    bool any_level = false; // a level pass of the section that found its words
    const bool layer_words = (MODBLK.xsect || MODBLK.tsect) && layer_result_word(g.words[0].view());
    // A section starts from missing values unless the group takes up the
    // grids of the one before.
    if (section_display() && !takes_up_last_grids(g))
        std::fill(SCTARR.values.begin(), SCTARR.values.end(), GMISS);
    for (g.hour_pass = 1; g.hour_pass <= hours; ++g.hour_pass) {
        CNTBLK.hour_pass = static_cast<int16_t>(g.hour_pass);
        if (time_section) {
            SPCBLK.IFHR = FHRBLK.TIM[static_cast<std::size_t>(g.hour_pass - 1)];
            SPCBLK.time_word = TNONE;
        }
        for (g.level_pass = 1; g.level_pass <= levels; ++g.level_pass) {
            CNTBLK.level_pass = static_cast<int16_t>(g.level_pass);
            if (levels != 1) SPCBLK.LVL = LVLBLK.PLVL[static_cast<std::size_t>(g.level_pass - 1)];
            if (!time_section) SPCBLK.IFHR = group_hour;
            // A layer's potential vorticity runs from this level to the next.
            if (layer_words) {
                if (g.level_pass == levels) break;
                SPCBLK.LVL1 = LVLBLK.PLVL[static_cast<std::size_t>(g.level_pass - 1)];
                SPCBLK.LVL2 = LVLBLK.PLVL[static_cast<std::size_t>(g.level_pass)];
            }
            SPCBLK.layer_word = LEVL;
            s.count = 0;
            if (!logged) {
                if (g.words[0] == "TEXT" || g.words[0].view().starts_with("TXT") ||
                    g.words[0].view().starts_with("LTX")) {
                    const C10& w1 = g.words[0];
                    int32_t row = w1[3] >= '0' && w1[3] <= '9' ? w1[3] - '0' : 0;
                    draw_routes().scrntxt(C3(w1.view().substr(0, 3)), row, g.words, g.delims,
                                          g.nwords);
                    return Flow::ReturnSteps;
                }
                // The help words draw nothing: the line says where help is.
                if (g.words[0] == "HELP" || g.words[0] == "HLPX") {
                    const std::string told = "HELP: THE COMMAND WORDS ARE IN HELP > NIMBOSCAN "
                                             "DOCUMENTATION, THE MACROS' IN HELP > MACRO HELP";
                    WTVLMLN(0, " " + told);
                    outcome::notice(told);
                    return Flow::ReturnSteps;
                }
                g.level_at_loop = SPCBLK.LVL;
                // The group is rewritten once; later passes run the
                // rewritten words.
                if (!rewrite_operators(g.words, g.delims, g.nwords)) {
                    C78 message("COMMAND GROUP TOO LONG");
                    WTVLMMSG(message, "", 0, 0);
                    return Flow::Failure;
                }
                log_command_set(g);
                CNTBLK.word_count = static_cast<int16_t>(g.nwords);
                logged = true;
            }
            WRKNAM.climo = request_mode(g.words, g.nwords);
            // The parcel words hold for the group's every field, wherever
            // they stand.
            apply_line_words(g.words.first(static_cast<std::size_t>(g.nwords)));
            const Flow f = word_loop(g);
            // Only this level pass ends, unless a word refused the group.
            if (f == Flow::Failure && levels != 1 && !g.refused) continue;
            if (f != Flow::Next) return f;
            any_level = true;
            g.call.status = kNoFailure;
            WRKNAM.climo = 0;
            if (levels != 1) {
                sample_section(g);
                char hour[8];
                std::snprintf(hour, sizeof hour, "%4d", SPCBLK.IFHR);
                progress_row(0, "  PROCESSING LEVEL " + SPCBLK.LVL.str() + " -- FOR TIME" + hour +
                                    std::string(11, ' '));
                if (g.words[0] == "XLBB") break;
            }
        }
        if (g.words[0] == "XLBL") break;
    }
    // A section none of whose levels could be made has nothing to draw: the
    // picture on display stays, and the words' own reasons say why.
    if (levels != 1 && !any_level) return Flow::Failure;
    return draw_stage(g);
}

namespace {

// The group from its set-up to its drawing.
Flow run_group(Group& g) {
    if (const Flow f = whole_line_word(g); f != Flow::Unhandled) return f;
    SPCBLK.layer_word = LEVL;
    SPCBLK.time_word = TNONE;
    g.dash_option = kNeutralDash;
    GRPBLK.carried = 0;
    for (auto& n : WRKNAM.names)
        n.clear();
    WRKNAM.fetched.fill(false);
    WRKNAM.read_at.fill(C4());
    clear_shown_instead();
    g.nwords = std::min<int32_t>(g.call.slots, static_cast<int32_t>(g.words.size()));
    while (g.nwords > 0 && g.words[static_cast<std::size_t>(g.nwords - 1)].blank())
        --g.nwords;
    if (g.nwords == 0) return Flow::Return;
    // Refused before any of its words acts (FULG and NRMG act at once).
    if (const std::string why =
            contradictory_words(g.words.first(static_cast<std::size_t>(g.nwords)));
        !why.empty()) {
        WTVLMLN(0, why.substr(0, 78));
        outcome::reason(why);
        return Flow::Failure;
    }
    full_resolution_words(g);
    pressure_words(g);

    EXCBLK.overlay_at_entry = OVLCNT;
    char& last = g.delims[static_cast<std::size_t>(g.nwords - 1)];
    if (g.words[0] == "OLAY") last = '&';
    if (last == ' ') last = EXCBLK.saved_delim;
    if (last != '&' && !PNLBLK.overlay_hold) {
        OVLCNT = 0;
        CLRSTA.over_fill = false; // a new picture
    }

    Flow f = view_word(g);
    if (f != Flow::Unhandled && f != Flow::Next) return f;
    CMPLIN = CMPLIN.upper();
    f = word_one_alone(g);
    if (f != Flow::Unhandled) return f;
    return group_passes(g);
}

} // namespace

void DOIT(GroupCall& call) {
    trace("*******DOIT start ");
    SHRBLK.mode = 0; // the shear layer of a bulk-shear word lives for one group
    const StatusBarHold hold(call.line);
    Group g{call, call.words, call.delims, 0, 0, false, false, 1, C8(kNeutralDash),
            C4(), false,      false,       1, 1, C4(),  C4(),  0, nullptr};
    if (EXCBLK.first_call) {
        CNTBLK.word_index = CNTBLK.word_count = 1;
        EXCBLK.first_call = false;
    }
    g.macro = call.status == kGroupOfMacro;
    call.status = kNoFailure;
    g.level_at_entry = SPCBLK.LVL;
    g.hour_at_entry = SPCBLK.IFHR;
    GrdStk& s = g.stack();
    if (s.nx != call.nx || s.ny != call.ny || s.grids.empty()) s.allocate(call.nx, call.ny);

    const std::size_t reasons_before = outcome::reason_mark();
    Flow f = run_group(g);
    for (int restarts = 0; f == Flow::Restart && restarts < 2; ++restarts)
        f = run_group(g);
    switch (f) {
    case Flow::Failure:
        // Every failure is told with the words it came from, even where no
        // word said why.
        if (outcome::reason_mark() == reasons_before && !g.member_folded)
            outcome::reason(drew_nothing(g));
        failure(g);
        // A member folded into the statistic is no failure of the line.
        if (g.member_folded) call.status = kGroupContinued;
        [[fallthrough]];
    case Flow::EndGroup:
        end_of_group(g);
        [[fallthrough]];
    case Flow::ReturnSteps:
        return_steps();
        break;
    default:
        break;
    }
    GRPBLK.continuation = false;
    trace("*******DOIT end ");
}
