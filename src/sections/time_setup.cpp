// The time-section mode: the point from the command, a typed answer or
// TSCT.INF, checked against the grid; the level and hour axes; the record of
// the section; the time-view window around the point and the point's
// position in it; then, for a new section, its background.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "core/console/followup.h"
#include "core/console/run_outcome.h"
#include "core/console/textrows.h"
#include "core/format/fortran_format.h"
#include "core/nav/coordtext.h"
#include "core/nav/gdswiz.h"
#include "core/nav/records.h"
#include "core/state/panels.h"
#include "core/state/request.h"
#include "core/state/run_flags.h"
#include "core/text/textconv.h"
#include "graphics/pen.h"
#include "gridfile/records.h"
#include "gridfile/request_fit.h"
#include "kit/menu_ids.h"
#include "kit/menu_state.h"
#include "kit/messagebox.h"
#include "kit/runlog.h"
#include "kit/trace.h"
#include "maps/keeping.h"
#include "maps/mapwindow.h"
#include "maps/records.h"
#include "planview/station_lookup.h"
#include "sections/cross_lines.h"
#include "sections/records.h"
#include "sections/section_ends.h"
#include "sections/section_file.h"
#include "sections/section_grid.h"
#include "sections/section_hours.h"
#include "sections/section_levels.h"
#include "sections/section_request.h"
#include "sections/section_setup.h"

using namespace nimbo;

namespace {

constexpr const char* kSectionFile = "TSCT.INF";
constexpr float kNoPoint = 99.99f;
// What a time section needs of its hours.
constexpr const char* kHoursRule = "TIME SECTION NEEDS 3 OR MORE HOURS, 2 WITH DATA";
// The section's columns hold this much of a level count at least.
constexpr float kColumnsPerLevel = 1.7f;

enum class PointFrom { kPosition, kStation, kLastSection, kNone };

struct TimeWord {
    const char* name;
    PointFrom from;
    int16_t source; // 1 is 2 with all levels
};
constexpr TimeWord kWords[] = {
    {"TSCT", PointFrom::kPosition, 1},    {"TSTN", PointFrom::kStation, 1},
    {"TIME", PointFrom::kLastSection, 1}, {"TSCI", PointFrom::kPosition, 3},
    {"TSTI", PointFrom::kStation, 3},     {"TIMI", PointFrom::kLastSection, 3},
    {"TSCH", PointFrom::kPosition, 4},    {"TSTH", PointFrom::kStation, 4},
    {"TIMH", PointFrom::kLastSection, 4},
};

const TimeWord* find_word(const C10& word) {
    for (const auto& k : kWords)
        if (word == k.name) return &k;
    return nullptr;
}

struct Point {
    float lat = 0, lon = 0; // degrees, longitude positive west
    C4 station;             // blank for a typed position
};

enum class PointRead { kRead, kAsk, kLeave };

// A latitude and longitude from TXTBUF.
PointRead position_from_text(Point& p) {
    std::array<float, 2> v{};
    char status = '1';
    IN2RL(TXTBUF, 2, v, status);
    if (status != '0') return PointRead::kAsk;
    p = Point{v[0], v[1], C4()};
    return PointRead::kRead;
}

PointRead station(std::string_view id, Point& p) {
    if (id.find_first_not_of(' ') == std::string_view::npos) return PointRead::kAsk;
    Point found;
    StationLookupStatus iret;
    STLTLN(C8(id.substr(0, 8)), found.lat, found.lon, iret);
    if (iret != kNoFailure) return PointRead::kAsk;
    found.station = C4(id.substr(0, 4));
    p = found;
    return PointRead::kRead;
}

class TimeSetup {
  public:
    explicit TimeSetup(const SetupCall& call)
        : c_(call), word_(find_word(call.words.empty() ? C10() : call.words[0])),
          plan_before_(MODBLK.xsect_size == 1 && MODBLK.tsect_size == 1) {}

    SectionStatus run() {
        const SectionStatus status = word_ ? define() : kSectionNotDefined;
        exit();
        return status;
    }

  private:
    PointFrom from() const { return word_->from; }
    bool re_entered() const { return from() == PointFrom::kLastSection; }

    // Everything up to the section's window (and the set-up lines of a new
    // section).
    SectionStatus define() {
        MODBLK.tsect = false;
        MODBLK.recording_state = 5;
        CNTBLK.TSTNID = C4();
        if (c_.words.size() > 1 && c_.words[1].trimmed() == "9999") return leave();
        Point p;
        PointRead got = PointRead::kAsk;
        if (re_entered()) {
            if (!MODBLK.tsect_defined) return undefined();
            got = last_section(p);
        } else {
            got = point_from_words(p);
        }
        bool refused = false; // an off-grid refusal came before
        for (;;) {
            if (got == PointRead::kLeave) return leave();
            if (got == PointRead::kAsk) {
                if (re_entered()) return leave();
                if (AUTFLG) return unanswered(refused); // nobody would answer the prompt
                got = ask(p);
                if (got == PointRead::kLeave) return leave();
                if (got != PointRead::kRead) return failed(refused);
            }
            if (p.lon - MAPCTR.FLON > 180.0f)
                p.lon -= 360.0f;
            else if (MAPCTR.FLON - p.lon > 180.0f)
                p.lon += 360.0f;
            if (p.lat != kNoPoint && (std::fabs(p.lat) > 90.0f || std::fabs(p.lon) > 720.0f))
                return AUTFLG ? unanswered(false) : failed(refused);
            if (p.lat >= 99.9f) return leave();
            if (section_on_grid(p.lat, p.lon)) {
                const SectionStatus st = accept(p);
                if (st != kSectionPointOffWindow) return st;
                runlog::line("TSS: .. POINT IS OFF THE GRID");
            }
            if (re_entered()) {
                // The section shown again on a file whose grid misses it.
                outcome::failure(unattended_place_reason(c_.words[0], 1, false, true));
                return leave();
            }
            refused = true;
            got = PointRead::kAsk;
        }
    }

    PointRead point_from_words(Point& p) {
        if (from() == PointFrom::kPosition) {
            std::string text = " ";
            for (std::size_t k = 1; k < 10 && k < c_.words.size(); ++k)
                text +=
                    std::string(c_.words[k].view()) + (k < c_.delims.size() ? c_.delims[k] : ' ');
            TXTBUF = C90(text);
            return position_from_text(p);
        }
        if (c_.words.size() < 2) return PointRead::kAsk;
        return station(c_.words[1].view(), p);
    }

    // The prompt and its answer; a blank answer quits.
    PointRead ask(Point& p) {
        const bool by_station = from() == PointFrom::kStation;
        WTVLMLN(0, by_station ? "Input TIME SECTION 4 letter location station                 id "
                                "or [CR] to quit ->"
                              : "Input TIME SECTION lat/lon                 point or [CR] to "
                                "quit->");
        C80 answer;
        nimbo::FollowupStatus st;
        GETCOMMAND(answer, st);
        // Reading an answer cannot fail: a blank one is told below.
        nimbo::ignore_status(st);
        BLVLMLN(0);
        if (answer.blank()) return PointRead::kAsk;
        TXTBUF = C90(answer.view());
        if (!by_station) return position_from_text(p);
        const std::string text = answer.trimmed();
        const std::string first = text.substr(0, text.find(' '));
        if (first == "9999") return PointRead::kLeave;
        return station(first, p);
    }

    // TIME before any section: the box, the display item greyed.
    SectionStatus undefined() {
        WMessageBox(kButtonsOk, kIconExclamation, 1,
                    "CAN NOT SWITCH TO TIME MODE - \rTIME SECTION NOT DEFINED", "Error");
        WMenuSetState(button_id::kTime, kItemEnabled, 0);
        MODBLK.tsect_defined = false;
        return kSectionNotDefined;
    }

    // The point, sources and file words of the last section, from TSCT.INF.
    PointRead last_section(Point& p) {
        TimeSectionRecord& r = record_;
        r.lat = MODBLK.tsect_lat;
        r.lon = MODBLK.tsect_lon;
        r.level_source = LVLBLK.LVLSRC;
        r.hour_source = FHRBLK.HRSSRC;
        r.levels = LVLBLK.NPLVL;
        read_section_record(kSectionFile, r);
        LVLBLK.LVLSRC = r.level_source;
        FHRBLK.HRSSRC = r.hour_source;
        p = Point{r.lat, r.lon, r.station};
        return PointRead::kRead;
    }

    // A failed input: on the first attempt the display stays as it was;
    // after an off-grid refusal the time display is left.
    SectionStatus failed(bool refused) { return refused ? leave() : kSectionNotDefined; }

    // A point an unattended run cannot take, with what the line must hold.
    SectionStatus unanswered(bool off_grid) {
        outcome::failure(unattended_place_reason(c_.words[0], 1, from() == PointFrom::kStation,
                                                 off_grid, TXTBUF.view()));
        return failed(off_grid);
    }

    // Back to the plan view; its map drawn again unless `redraw` is false
    // (the plan view on display was never left).
    SectionStatus leave(bool redraw = true) {
        ModBlk& m = MODBLK;
        m.tsect_lat = m.tsect_lon = kNoPoint;
        CNTBLK.TSTNID = C4();
        m.xsect_size = m.tsect_size = 1;
        if (redraw)
            reset_plan_contours(1);
        else
            m.display_kind = 1;
        m.tsect_defined = false;
        m.tsect = false;
        WMenuSetState(button_id::kTime, kItemEnabled, 0);
        return kSectionNotDefined;
    }

    // A section the file cannot give: back to the plan view (a plan view
    // on display stays as it was, picture and all), the reason in a text
    // row after that and as an unattended run's reason.
    SectionStatus refuse(const std::string& why) {
        outcome::failure(why);
        const SectionStatus status = leave(!plan_before_);
        C78 message(why);
        WTVLMMSG(message, "", 0, 0);
        return status;
    }

    // The section at an accepted point; kSectionPointOffWindow when the point lies off the
    // time-view window after all.
    SectionStatus accept(const Point& p) {
        ModBlk& m = MODBLK;
        m.tsect_defined = true;
        if (LVLBLK.LVLSRC != 10) {
            LVLBLK.LVLSRC = word_->source == 1 && m.all_levels ? int16_t{2} : word_->source;
        }
        if (re_entered()) m.display_kind = 3;
        const C4 level_word = re_entered() ? record_.level_word : m.level_word;
        const C4 hour_word = re_entered() ? record_.hour_word : m.hour_word;
        switch (build_section_levels(level_word, true, true)) {
        case SectionLevels::kBuilt:
            break;
        case SectionLevels::kNoFileLevels:
            return leave();
        case SectionLevels::kTooFew:
            return refuse("TIME SECTION NEEDS TWO OR MORE LEVELS");
        }
        const int32_t levels = std::min<int32_t>(LVLBLK.NPLVL, 19);
        if (m.all_hours) FHRBLK.HRSSRC = 2;
        if (build_section_hours(hour_word, levels) != SectionHours::kBuilt) return leave();
        // One rule, said alike wherever it fails: three hours or more, at
        // two of which the file holds data. A section over one hour has
        // nothing to draw; across two columns a level line crosses two
        // edges, too few for the contouring to draw (the file's own hours
        // put an hour between two where they can).
        if (FHRBLK.NTIM < 2)
            return refuse(std::string(kHoursRule) + " - THE HOUR LIST GIVES " +
                          std::to_string(std::max<int32_t>(FHRBLK.NTIM, 0)));
        if (FHRBLK.NTIM == 2)
            return refuse(std::string(kHoursRule) + " - IT HAS TWO: " +
                          std::to_string(FHRBLK.TIM[0]) + " AND " + std::to_string(FHRBLK.TIM[1]));
        const int32_t hours = FHRBLK.NTIM;
        // Hours the file does not hold give empty columns: a section with
        // data at fewer than two of its hours shows nothing over time.
        if (const int32_t held = hours_with_data(
                std::span(FHRBLK.TIM)
                    .first(static_cast<std::size_t>(std::min<int32_t>(hours, FhrBlk::kMaxHours))));
            held < 2) {
            const std::string file_hours = hours_held();
            return refuse(std::string(kHoursRule) + " - " + std::to_string(held) + " OF THE " +
                          std::to_string(hours) +
                          (held == 1 ? " LISTED HAS DATA" : " LISTED HAVE DATA") +
                          (file_hours.empty() ? "" : " - " + file_hours));
        }

        m.tsect_lat = p.lat;
        m.tsect_lon = p.lon;
        CNTBLK.TSTNID = p.station;
        m.tsect_size = static_cast<int16_t>(hours);
        // The plan view's hour range (FHRS) comes back when it does.
        if (plan_before_) FHRBLK.plan_range = {SPCBLK.HR1, SPCBLK.HR2};
        m.xsect_size = static_cast<int16_t>(levels);
        {
            CapturesWithoutPause quiet; // the section comes over its map at once
            reset_plan_contours(m.display_kind);
        }

        TimeSectionRecord& r = record_;
        r = TimeSectionRecord{
            p.lat,      p.lon,     LVLBLK.LVLSRC, FHRBLK.HRSSRC, static_cast<int16_t>(levels),
            level_word, hour_word, p.station};
        if (!write_section_record(kSectionFile, r))
            runlog::line(std::string(" ****ERROR WRITING ") + kSectionFile);

        const SubWin& w = SUBWIN;
        const maps::GridPos g = section_full_grid(p.lat, p.lon);
        runlog::line((ListLine("XGRDPT,YGRDPT,IXS,IXE,IYS,IYE = ")
                      << g.x << g.y << w.i1 << w.i2 << w.j1 << w.j2)
                         .str());
        // Where the window closes the circle, a point between its last
        // column and the first lies on it too.
        const bool closes = window_circle(GRDHDR.nx) == GRDHDR.nx;
        const float last_x = static_cast<float>(w.i2 + (closes ? std::max(w.ISBSKP, 1) : 0));
        if (g.x < static_cast<float>(w.i1) || std::fabs(g.x) > last_x ||
            g.y < static_cast<float>(w.j1) || std::fabs(g.y) > static_cast<float>(w.j2))
            return kSectionPointOffWindow;
        const maps::GridPos west = window_position(p.lat, p.lon + 2.0f);
        const maps::GridPos east = window_position(p.lat, p.lon - 2.0f);
        m.tsect_line = {west.x, west.y, east.x, east.y};
        // The point where it lies in the window, held inside it.
        const maps::GridPos at = window_position(p.lat, p.lon);
        const float x =
            std::clamp(at.x, 1.0f, static_cast<float>(std::max(GRDHDR.nx, 1) + (closes ? 1 : 0)));
        const float y = std::clamp(at.y, 1.0f, static_cast<float>(std::max(GRDHDR.ny, 1)));
        runlog::line((ListLine("TSS: X/YTSPNT = ") << x << y).str());
        std::fill_n(SCTPTS.x.begin(), hours, x);
        std::fill_n(SCTPTS.y.begin(), hours, y);

        const int32_t ncol =
            std::max(static_cast<int32_t>(kColumnsPerLevel * static_cast<float>(levels)), hours) +
            1;
        c_.sizes.points = hours;
        c_.sizes.sampling = hours;
        c_.sizes.row_length = ncol;
        c_.sizes.first = 1;
        c_.sizes.last = hours;
        c_.sizes.rows = levels + 1;
        c_.nx = GRDHDR.nx;
        c_.ny = GRDHDR.ny;
        STSBLK.statistics = false;
        CLRSCRN();
        if (re_entered()) {
            m.tsect = true;
            m.plan = false;
            m.display_kind = 3;
            PNLBLK.picture_kind = 'T';
            for (int32_t item : {button_id::kHourDown, button_id::kHourUp, button_id::kLevelDown,
                                 button_id::kLevelUp})
                WMenuSetState(item, kItemEnabled, 0);
            return kSectionReestablished;
        }
        m.display_kind = 3;
        if (run_time_lines(c_.stack, c_.sizes, c_.request.hour) == kNoFailure) return kNoFailure;
        // Ended early: back to the plan view; TIME can still show the section.
        m.xsect_size = m.tsect_size = 1;
        reset_plan_contours(1);
        m.tsect = false;
        return kSectionNotDefined;
    }

    // Every path: the request back, the set-up switches off.
    void exit() {
        c_.request.restore();
        MODBLK.all_levels = false;
        MODBLK.all_hours = false;
        MODBLK.recording_state = 1;
    }

    SetupCall c_;
    const TimeWord* word_;
    bool plan_before_; // a plan view was on display
    TimeSectionRecord record_;
};

} // namespace

void TIMSCTNSETUP(std::span<C10> words, std::span<char> delims, int32_t, std::span<const C10>,
                  std::span<const char>, GrdStk& stack, int32_t& nx, int32_t& ny, SctSiz& sizes,
                  SectionStatus& status) {
    trace("TimeSectionSetup START");
    TimeSetup setup({words, delims, stack, nx, ny, sizes});
    status = setup.run();
    trace("TimeSectionSetup END " + std::to_string(status.number()));
}
