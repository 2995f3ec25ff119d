// The cross-section mode: the two ends from the command, a typed answer or
// XSCT.INF, checked against the grid; the level axis; the record of the
// section; the section points laid out in the displayed window.
#include <algorithm>
#include <cmath>
#include <string>

#include "core/console/followup.h"
#include "core/console/run_outcome.h"
#include "core/console/textrows.h"
#include "core/format/fortran_format.h"
#include "core/nav/earth.h"
#include "core/nav/gdswiz.h"
#include "core/nav/records.h"
#include "core/state/panels.h"
#include "core/state/run_flags.h"
#include "core/text/textconv.h"
#include "graphics/pen.h"
#include "gridfile/records.h"
#include "kit/menu_ids.h"
#include "kit/menu_state.h"
#include "kit/messagebox.h"
#include "kit/runlog.h"
#include "kit/trace.h"
#include "maps/keeping.h"
#include "maps/mapgeometry.h"
#include "maps/mapwindow.h"
#include "sections/cross_lines.h"
#include "sections/records.h"
#include "sections/section_ends.h"
#include "sections/section_file.h"
#include "sections/section_grid.h"
#include "sections/section_levels.h"
#include "sections/section_line.h"
#include "sections/section_request.h"
#include "sections/section_setup.h"
#include "sounding/records.h"

using namespace nimbo;

namespace {

constexpr const char* kSectionFile = "XSCT.INF";

bool nobody_to_answer() {
    return AUTFLG;
}

// The prompt and its answer. kAsk when the answer is unusable (a blank
// answer quits). Never in an unattended run: nobody would answer.
EndsRead ask(EndsFrom from, SectionEnds& ends) {
    WTVLMLN(0, ends_prompt(from));
    C80 answer;
    nimbo::FollowupStatus st;
    GETCOMMAND(answer, st);
    // Reading an answer cannot fail: a blank one is told below.
    nimbo::ignore_status(st);
    BLVLMLN(0);
    return ends_from_answer(from, answer.view(), ends);
}

// Point 1 on the grid accepts the section; else point 2 must be.
bool ends_on_grid(const SectionEnds& e) {
    if (nimbo::section_on_grid(e.lat1, e.lon1)) return true;
    runlog::line("CSS: 1 POINT IS OFF THE GRID");
    if (nimbo::section_on_grid(e.lat2, e.lon2)) return true;
    runlog::line("CSS: 2 POINTS ARE OFF THE GRID");
    return false;
}

// A window position moved by whole circles of a global grid to where it
// lies nearest the window's columns 1 to nx: a point by the 0-degree seam
// reads as the first column or as one past the last.
float nearest_window(float x, int32_t nx) {
    const int32_t stride = std::max<int32_t>(SUBWIN.ISBSKP, 1);
    const int32_t circle = KGDBLK.CGRFLG ? 0 : stored_circle();
    if (circle <= 0 || circle % stride != 0) return x;
    const auto c = static_cast<float>(circle / stride);
    const auto off = [&](float p) {
        return std::max({1.0f - p, p - static_cast<float>(nx), 0.0f});
    };
    while (off(x - c) < off(x))
        x -= c;
    while (off(x + c) < off(x))
        x += c;
    return x;
}

// The nudged ends on the displayed window, across the 0-degree seam of a
// global grid the short way round. Ends half a circle apart have no short
// way: the section runs the way the window holds, and where the nudge took
// the ends towards each other along it, the section's points reach as far
// the other way instead, so that the lines at the ends' own values fall
// inside the section. (The ends kept for the section's longitudes stay as
// nudged: their middle is the one the section runs through.)
void section_window_ends(const SectionEnds& ends, const SectionEnds& nudged, maps::GridPos& a,
                         maps::GridPos& b) {
    const int32_t nx = GRDHDR.nx;
    const int32_t circle = window_circle(nx);
    const auto place = [&](const SectionEnds& e, maps::GridPos& p1, maps::GridPos& p2) {
        p1 = window_position(e.lat1, e.lon1);
        p2 = window_position(e.lat2, e.lon2);
        if (circle == 0) {
            p1.x = nearest_window(p1.x, nx);
            p2.x = nearest_window(p2.x, nx);
        }
        p2.x = shortest_way_round(p1.x, p2.x, circle);
        return std::fabs(p2.x - p1.x);
    };
    SectionEnds other = nudged;
    other.lon1 = ends.lon1 - (nudged.lon1 - ends.lon1);
    other.lon2 = ends.lon2 - (nudged.lon2 - ends.lon2);
    maps::GridPos o1, o2;
    if (place(nudged, a, b) >= place(other, o1, o2)) return;
    a = o1;
    b = o2;
}

class CrossSetup {
  public:
    explicit CrossSetup(const SetupCall& call)
        : c_(call), from_(ends_from(call.words.empty() ? C10() : call.words[0])) {}

    SectionStatus run() {
        const SectionStatus status = define();
        exit();
        return status;
    }

  private:
    // Everything up to the layout (and the set-up lines of a new section).
    SectionStatus define() {
        MODBLK.new_section = from_ != EndsFrom::kLastSection;
        SectionEnds ends;
        EndsRead got = EndsRead::kAsk;
        if (from_ == EndsFrom::kLastSection) {
            if (!MODBLK.xsect_defined) return undefined();
            got = last_section(ends);
        } else {
            got = ends_from_words(from_, c_.words, c_.delims, ends);
        }
        bool refused = false; // an off-grid refusal came before
        for (;;) {
            if (got == EndsRead::kLeave) return leave(true);
            if (got == EndsRead::kAsk) {
                // The section shown again on a file whose grid misses it.
                if (from_ == EndsFrom::kLastSection && refused)
                    outcome::failure(unattended_place_reason(c_.words[0], 2, false, true));
                if (from_ == EndsFrom::kLastSection) return failed(refused);
                if (nobody_to_answer()) return unanswered(refused);
                got = ask(from_, ends);
                if (got == EndsRead::kLeave) return leave(true);
                if (got != EndsRead::kRead) return failed(refused);
            }
            bring_near_centre(ends, MAPCTR.FLON);
            const EndsRead checked = check_ends(ends);
            if (checked == EndsRead::kAsk && nobody_to_answer()) {
                outcome::failure(c_.words[0].trimmed() + ": " + ends_fault(ends));
                return failed(false);
            }
            if (checked == EndsRead::kAsk) return failed(refused);
            if (checked == EndsRead::kLeave) return leave(false);
            if (ends_on_grid(ends)) break;
            refused = true;
            got = EndsRead::kAsk;
        }
        return accept(ends);
    }

    // CROS before any section: the box, the display item greyed.
    SectionStatus undefined() {
        WMessageBox(kButtonsOk, kIconExclamation, 1,
                    "CAN NOT SWITCH TO CROSS MODE - \rCROSS SECTION NOT DEFINED", "Error");
        WMenuSetState(button_id::kCross, kItemEnabled, 0);
        MODBLK.xsect = false;
        MODBLK.xsect_defined = false;
        return kSectionNotDefined;
    }

    // The ends of the last section, from XSCT.INF.
    EndsRead last_section(SectionEnds& ends) {
        SectionRecord& r = XSCTREC;
        if (read_section_record(kSectionFile, r) >= 2) LVLBLK.LVLSRC = r.level_source;
        ends = SectionEnds{r.lat1, r.lon1, r.lat2, r.lon2, r.left_station, r.right_station};
        return EndsRead::kRead;
    }

    // A failed input: on the first attempt the display stays as it was;
    // after an off-grid refusal the cross display is left.
    SectionStatus failed(bool refused) { return refused ? leave(false) : kSectionNotDefined; }

    // Ends an unattended run cannot take, with what the line must hold.
    SectionStatus unanswered(bool off_grid) {
        outcome::failure(unattended_place_reason(c_.words[0], 2, from_ == EndsFrom::kStations,
                                                 off_grid, TXTBUF.view()));
        return failed(off_grid);
    }

    // Back to the plan view; `asked` when "9999" asked for it.
    SectionStatus leave(bool asked) {
        ModBlk& m = MODBLK;
        m.xsect_length = kNoSectionLength;
        CNTBLK.left_station = CNTBLK.right_station = C4();
        m.xsect_size = 1;
        m.map_redraw = {true, true};
        m.xsect_left_lat = m.xsect_left_lon = 99.99f;
        reset_plan_contours(1);
        m.xsect_defined = false;
        m.xsect = false;
        if (asked) WMenuSetState(button_id::kCross, kItemEnabled, 0);
        return kSectionNotDefined;
    }

    SectionStatus accept(const SectionEnds& ends) {
        ModBlk& m = MODBLK;
        // In place of a time section: its hours go, and the plan view's
        // hour and hour range are the request's again.
        if (m.tsect_size > 1) {
            m.tsect_size = 1;
            FHRBLK.NTIM = 1;
            c_.request.hour = PCLBLK.display_hour;
            SPCBLK.HR1 = FHRBLK.plan_range[0];
            SPCBLK.HR2 = FHRBLK.plan_range[1];
        }
        SectionEnds nudged = ends;
        nudge_section_ends(nudged.lat1, nudged.lat2);
        nudge_section_longitudes(nudged.lon1, nudged.lon2);
        m.xsect_left_lat = nudged.lat1;
        m.xsect_left_lon = nudged.lon1;
        m.xsect_right_lat = nudged.lat2;
        m.xsect_right_lon = nudged.lon2;
        CNTBLK.left_station = ends.left_station;
        CNTBLK.right_station = ends.right_station;

        if (LVLBLK.LVLSRC != 10) {
            LVLBLK.LVLSRC = level_source_of(c_.words[0], m.all_levels);
            if (LVLBLK.LVLSRC > 2) m.all_levels = false;
        }
        m.xsect_defined = true;
        if (!m.new_section) m.display_kind = 2;
        switch (build_section_levels(m.level_word, m.new_section)) {
        case SectionLevels::kBuilt:
            break;
        case SectionLevels::kNoFileLevels:
            return leave(false);
        case SectionLevels::kTooFew: {
            C78 message("CROSS SECTION NEEDS TWO OR MORE LEVELS");
            WTVLMMSG(message, "", 0, 0);
            outcome::failure(message.trimmed());
            return leave(false);
        }
        }
        const int32_t levels = std::min<int32_t>(LVLBLK.NPLVL, 19);
        m.xsect_size = static_cast<int16_t>(levels);
        {
            CapturesWithoutPause quiet; // the section comes over its map at once
            reset_plan_contours(m.display_kind);
        }

        SectionRecord& r = XSCTREC;
        r.lat1 = ends.lat1, r.lon1 = ends.lon1, r.lat2 = ends.lat2, r.lon2 = ends.lon2;
        r.level_source = LVLBLK.LVLSRC;
        r.levels = static_cast<int16_t>(levels);
        if (m.new_section) r.level_word = m.level_word;
        r.left_station = ends.left_station;
        r.right_station = ends.right_station;
        if (!write_section_record(kSectionFile, r))
            runlog::line(std::string(" ****ERROR WRITING ") + kSectionFile);

        maps::GridPos a, b;
        section_window_ends(ends, nudged, a, b);
        SectionLine line;
        if (!lay_out_section(a.x, a.y, b.x, b.y, m.wide_section, levels, c_.sizes, line)) {
            runlog::line("CSS: THE SECTION ENDS ARE LESS THAN HALF A GRID LENGTH APART");
            outcome::failure(c_.words[0].trimmed() +
                             ": THE SECTION ENDS ARE LESS THAN HALF A GRID LENGTH APART ON THE "
                             "DATA FILE'S GRID");
            return leave(false);
        }
        m.xsect_grid = {a.x, a.y, line.x2, line.y2};
        m.xsect_length = line.grid_lengths * NAVBLK.GMESHL;
        c_.nx = GRDHDR.nx;
        c_.ny = GRDHDR.ny;
        STSBLK.statistics = false;
        m.map_redraw[0] = false;
        if (PNLBLK.redraw == 0) CLRSCRN();
        m.display_kind = 2;
        if (!m.new_section) {
            PNLBLK.picture_kind = 'X';
            m.xsect = true;
            m.plan = false;
            for (int32_t item : {button_id::kHourDown, button_id::kHourUp})
                WMenuSetState(item, kItemEnabled, 1);
            for (int32_t item : {button_id::kLevelDown, button_id::kLevelUp})
                WMenuSetState(item, kItemEnabled, 0);
            return kSectionReestablished;
        }
        return run_cross_lines(c_.stack, c_.sizes, c_.request.hour);
    }

    // Every path: the request back, the set-up switches off.
    void exit() {
        c_.request.restore();
        MODBLK.wide_section = false;
        MODBLK.new_section = false;
        MODBLK.all_levels = false;
        MODBLK.recording_state = 1;
        MSCBLK.CTCALC = false;
    }

    SetupCall c_;
    EndsFrom from_;
};

} // namespace

void CRSSCTNSETUP(std::span<C10> words, std::span<char> delims, int32_t, std::span<const C10>,
                  std::span<const char>, GrdStk& stack, int32_t& nx, int32_t& ny, SctSiz& sizes,
                  SectionStatus& status) {
    trace("CrossSectionSetup START");
    CrossSetup setup({words, delims, stack, nx, ny, sizes});
    status = setup.run();
    trace("CrossSectionSetup END " + std::to_string(status.number()));
}
