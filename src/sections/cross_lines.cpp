#include "sections/cross_lines.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numeric>

#include "command/draw_routes.h"
#include "command/statuses.h"
#include "command/words.h"
#include "core/console/progress_row.h"
#include "core/console/textrows.h"
#include "core/format/fortran_format.h"
#include "core/grid/missing.h"
#include "core/nav/records.h"
#include "core/state/panels.h"
#include "core/state/request.h"
#include "core/state/run_flags.h"
#include "graphics/colours.h"
#include "graphics/label_layout.h"
#include "graphics/pen.h"
#include "graphics/records.h"
#include "graphics/strokes.h"
#include "gridfile/records.h"
#include "kit/image.h"
#include "kit/menu_ids.h"
#include "kit/menu_state.h"
#include "kit/paths.h"
#include "kit/read_files.h"
#include "kit/runlog.h"
#include "kit/strings.h"
#include "maps/keeping.h"
#include "maps/records.h"
#include "planview/label_files.h"
#include "sections/cross_words.h"
#include "sections/records.h"
#include "sections/section_setup.h"
#include "sections/time_words.h"

namespace nimbo {

namespace {

constexpr int32_t kLineLength = 555;

// The coordinate lines and the level lines, unlabelled so that they close
// the frame (their values are printed at the edges), the level values at
// the left edge, the latitudes and longitudes under the bottom.
constexpr const char* kCrossLines[] = {
    "NCLB NLBL XLTN&",      "NCLB NLBL PRES&",           "XLBL SCL0 NLBL LAST&",
    "XLBB SCL0 NLBL ALAT&", "XLBB SCL0 NLBL DATT ALON&",
};
// The level lines, the level and hour values at the edges, the hour lines.
constexpr const char* kTimeLines[] = {
    "NCLB NLBL PRES&",
    "XLBL SCL0 NLBL LAST&",
    "XLBB SCL0 NLBL HOUR&",
    "NCLB NLBL HOUR&",
};

enum class LineEnd { kDrawn, kNothing, kEndSetup };

struct LineResult {
    LineEnd end = LineEnd::kDrawn;
    LineStatus status;
};

class LineRun {
  public:
    LineRun(SectionKind kind, SetupLine& l, GrdStk& stack, SctSiz& sizes, CrossSetupState& state,
            int32_t hour)
        : time_(kind == SectionKind::kTime), l_(l), stack_(stack), sizes_(sizes), state_(state),
          hour_(hour), level_(SPCBLK.LVL) {}

    LineResult run() {
        LineResult r = evaluate();
        // The request and the line's drawing options back.
        SPCBLK.LVL = level_;
        SPCBLK.IFHR = static_cast<int16_t>(hour_);
        SPCBLK.time_word = TNONE;
        if (!state_.keep_interval) WINBLK.interval = 0;
        CLRSTA.pending = 0;
        CLRSTA.pattern = 0;
        PNLBLK.contour_low = -9.0e31f;
        PNLBLK.contour_high = 9.0e31f;
        return r;
    }

  private:
    C10& word(int32_t k) { return l_.words[static_cast<std::size_t>(k - 1)]; }
    char& delim(int32_t k) { return l_.delims[static_cast<std::size_t>(k - 1)]; }

    LineResult evaluate() {
        MODBLK.recording_state = time_ ? 5 : 4;
        SPCBLK.layer_word = LEVL;
        SPCBLK.time_word = TNONE;
        const int32_t n = l_.count;
        if (word(1) == "OLAY") delim(n) = '&';
        if (delim(n) != '&') OVLCNT = 0;
        const int32_t overlay_at_start = OVLCNT;
        if (word(1) == "SLIN") {
            bool ok = false;
            const int32_t v = IStringToInteger(word(2).view().substr(0, 4), &ok);
            MSCBLK.single_value = ok ? v : 0;
            MSCBLK.single_contour = true;
            --OVLCNT;
            return {LineEnd::kEndSetup, kNoFailure};
        }
        const C10& last = word(n);
        const bool reuses =
            last == "LAST" || (last.view().starts_with("LST") && last[3] >= '1' && last[3] <= '9');
        CrossLine line{l_.words, l_.delims, n, &stack_, &state_};
        line.overlay_at_start = overlay_at_start;
        if (time_) line.own_words = &time_word;
        int32_t sampled = 0;
        int16_t stacked = 0;
        const int32_t hours = time_ ? std::max<int32_t>(FHRBLK.NTIM, 1) : 1;
        const int32_t levels = std::max<int32_t>(LVLBLK.NPLVL, 1);
        for (int32_t t = 1; t <= hours && !line.reuse; ++t) {
            if (time_) {
                CNTBLK.hour_pass = static_cast<int16_t>(t);
                SPCBLK.IFHR = FHRBLK.TIM[static_cast<std::size_t>(t - 1)];
                SPCBLK.time_word = TNONE;
            }
            line.hour = t;
            for (int32_t L = 1; L <= levels; ++L) {
                CNTBLK.level_pass = static_cast<int16_t>(L);
                CNTBLK.word_count = static_cast<int16_t>(n);
                SPCBLK.LVL = LVLBLK.PLVL[static_cast<std::size_t>(L - 1)];
                SPCBLK.layer_word = LEVL;
                stack_.count = 0;
                line.level = L;
                line.skip = 0;
                if (L == 1 && t == 1 && !reuses) {
                    std::fill(SCTARR.values.begin(), SCTARR.values.end(), GMISS);
                    std::string text = " ";
                    for (int32_t k = 1; k < 50 && k <= static_cast<int32_t>(l_.words.size()); ++k)
                        text += word(k).str() + delim(k);
                    runlog::line(text);
                }
                bool failed = false;
                for (int32_t k = n; k >= 1 && !failed; --k) {
                    CNTBLK.word_index = static_cast<int16_t>(k);
                    switch (cross_word(line, k)) {
                    case WordOutcome::kNext:
                        break;
                    case WordOutcome::kLevelFailed:
                        failed = true;
                        break;
                    case WordOutcome::kNothing:
                        return nothing(false);
                    case WordOutcome::kEndLine:
                        return {LineEnd::kNothing, kNoFailure};
                    case WordOutcome::kEndSetup:
                        return {LineEnd::kEndSetup, kNoFailure};
                    }
                }
                if (failed) continue;
                if (line.reuse) break;
                sample(L, t);
                ++sampled;
                stacked = stack_.count;
                if (word(1) == "XLBB") break;
                progress();
            }
            if (time_ && word(1) == "XLBL") break;
        }
        int16_t count = 0;
        if (line.reuse) {
            count = line.reuse_count;
        } else if (sampled == 0) {
            return nothing(false);
        } else {
            count = stacked;
        }
        if (count <= 0) return nothing(true);
        state_.previous_count = count;
        if (count == 1) draw(line);
        return {LineEnd::kDrawn, kNoFailure};
    }

    // Stack slot 1 (and 2 for a pair) into the level's row: along the
    // section, or into the hour's column of a time section.
    void sample(int32_t L, int32_t t) {
        const SctSiz& z = sizes_;
        DrawRoutes& r = draw_routes();
        const int32_t grids = std::min<int32_t>(stack_.count, 2);
        const int32_t k1 = time_ ? t : z.first, k2 = time_ ? t : z.last;
        for (int32_t k = 0; k < grids; ++k)
            r.xscout(stack_.slot(k + 1), stack_.nx, stack_.ny, SCTPTS.x, SCTPTS.y, z.row_length,
                     z.sampling, k1, k2, L, SCTARR.component(k));
    }

    void progress() {
        BLVLMLN(0);
        char hour[8];
        std::snprintf(hour, sizeof hour, "%4d", SPCBLK.IFHR);
        progress_row(0, "  PROCESSING LEVEL " + SPCBLK.LVL.str() + " -- FOR TIME" + hour +
                            std::string(11, ' '));
    }

    // A line that draws nothing: kGroupDrewNothing, a new label list started and
    // the temporary label file cleared.
    LineResult nothing(bool say) {
        if (say && state_.no_data_message) {
            C78 message("NO DATA FOR CNTR/VCTR");
            WTVLMMSG(message, "", 0, 0);
            runlog::line(std::string(time_ ? "TIME" : "CROSS") +
                         " SECTION ERROR - NO DATA FOR CNTR/VCTR");
        }
        CLBLFLG();
        draw_routes().ctmplbl();
        if (delim(l_.count) == '&') --OVLCNT;
        runlog::line(std::string(time_ ? "TIME" : "CROSS") + " SECTION LINE DREW NOTHING: STATUS " +
                     std::to_string(kGroupDrewNothing.number()));
        return {LineEnd::kNothing, kGroupDrewNothing};
    }

    // The first component as a section grid; the sampled values are kept
    // for a later LAST whatever the drawing does to them.
    void draw(CrossLine& line) {
        const SctSiz& z = sizes_;
        DrawRoutes& r = draw_routes();
        std::span<float> u = SCTARR.component(0);
        const bool contoured = line.plot == "MXN";
        if (word(1) == "XLBL") {
            r.xlftcl(u, z.row_length, z.sampling, z.rows);
            if (contoured) line.plot = C8("DATA");
        } else if (word(1) == "XLBB") {
            r.xbtmrw(u, z.row_length, z.sampling, z.rows);
            if (contoured) line.plot = C8("DATO");
        }
        const std::vector<float> kept(u.begin(), u.end());
        int32_t ncol = z.row_length, nrow = z.rows;
        r.doqcon(u.data(), ncol, nrow, {}, line.plot, state_.extremes, 'X');
        std::copy(kept.begin(), kept.end(), u.begin());
    }

    bool time_;
    SetupLine& l_;
    GrdStk& stack_;
    SctSiz& sizes_;
    CrossSetupState& state_;
    int32_t hour_;
    C4 level_;
};

// The picture finished: the pen parked along the bottom edge without
// drawing (the picture keeps no line there), the section display on and
// its picture kept; a time section greys its hour items too.
void keep_picture(SectionKind kind) {
    const bool time = kind == SectionKind::kTime;
    PLOT(0, 0, 3);
    SETCOLR(0);
    PLOT(static_cast<float>(PNLBLK.width), 0, 3);
    PNLBLK.picture_kind = time ? 'T' : 'X';
    MODBLK.display_kind = time ? 3 : 2;
    {
        CapturesWithoutPause quiet; // the section is drawn over it at once
        XFERMAP(1);
    }
    if (time) {
        WMenuSetState(button_id::kHourDown, kItemEnabled, 0);
        WMenuSetState(button_id::kHourUp, kItemEnabled, 0);
    }
    WMenuSetState(button_id::kLevelDown, kItemEnabled, 0);
    WMenuSetState(button_id::kLevelUp, kItemEnabled, 0);
    MODBLK.xsect = !time;
    MODBLK.tsect = time;
    MODBLK.plan = false;
}

// Runs the lines twice and keeps the picture; an empty line of a time
// section's file draws nothing and starts the overlays again.
SectionStatus run_section_lines(SectionKind kind, GrdStk& stack, SctSiz& sizes, int32_t hour) {
    if (stack.nx != GRDHDR.nx || stack.ny != GRDHDR.ny) stack.allocate(GRDHDR.nx, GRDHDR.ny);
    // The lines draw on a clear area, not on the last section's picture,
    // and break at no label of an earlier picture.
    discard_image_file(resolve(kind == SectionKind::kTime ? "TIME.BMP" : "CROS.BMP").string());
    LABEL_BOARD.clear();
    // However the set-up ends, the section's stroke series ends with it:
    // XSCTN.OUT or TSCTN.OUT holds every line of both passes and its end
    // record, and the next picture part's strokes start a file of their own
    // instead of running on here.
    struct EndStrokes {
        int32_t state;
        ~EndStrokes() {
            MODBLK.recording_state = state;
            PLOTMP(999.0f, 999.0f, 999);
        }
    } end_strokes{kind == SectionKind::kTime ? 5 : 4};
    CrossSetupState state;
    const std::vector<std::string> lines = section_setup_lines(kind);
    LineStatus status;
    for (int pass = 1; pass <= 2; ++pass)
        for (const std::string& text : lines) {
            std::vector<SetupLine> cut = cut_setup_line(text);
            if (cut.empty()) {
                OVLCNT = 0;
                status = kGroupDrewNothing;
            }
            for (SetupLine& l : cut) {
                sizes.words = l.count;
                const LineResult r = LineRun(kind, l, stack, sizes, state, hour).run();
                status = r.status;
                // Ended early: no picture; a time section is not shown.
                if (r.end == LineEnd::kEndSetup)
                    return kind == SectionKind::kTime ? kSectionNotDefined : kNoFailure;
            }
        }
    keep_picture(kind);
    if (status != kNoFailure)
        runlog::line(std::string(kind == SectionKind::kTime ? "TIME" : "CROSS") +
                     " SECTION SET-UP: LAST LINE STATUS " + std::to_string(status.number()));
    return kNoFailure;
}

// The interval of the hour lines that puts one at every hour of the
// section (FHRBLK): the largest that divides both its step and its first
// hour and that the contouring takes as it stands (a digit times a power
// of ten, as 12 is not); 0 where the section has fewer than two hours.
int32_t hour_line_interval() {
    const FhrBlk& f = FHRBLK;
    if (f.NTIM < 2) return 0;
    const int32_t g = std::gcd(std::abs(f.TIM[1] - f.TIM[0]), std::abs(f.TIM[0]));
    for (int32_t v = std::min(g, 999); v >= 1; --v) {
        int32_t k = v;
        while (k % 10 == 0)
            k /= 10;
        if (g % v == 0 && k <= 9) return v;
    }
    return 0;
}

} // namespace

std::vector<std::string> section_setup_lines(SectionKind kind) {
    const bool time = kind == SectionKind::kTime;
    FileReader in(resolve(time ? "USER\\TIMESECTION.DAT" : "USER\\CROSSSECTION.DAT"));
    std::vector<std::string> lines;
    if (!in && time) {
        std::vector<std::string> built_in(std::begin(kTimeLines), std::end(kTimeLines));
        // The hour lines at the section's hours, whatever their step: the
        // interval the contouring would choose for itself need not be it.
        const int32_t every = hour_line_interval();
        if (every > 0) built_in.back() = "NCLB NLBL C" + fmt_i(every, 3, 3) + " HOUR&";
        return built_in;
    }
    if (!in) return {std::begin(kCrossLines), std::end(kCrossLines)};
    std::string text;
    while (std::getline(in, text)) {
        if (!text.empty() && text.back() == '\r') text.pop_back();
        if (text.size() > kLineLength) text.resize(kLineLength);
        if (!time && text.find_first_not_of(' ') == std::string::npos) break;
        lines.push_back(text);
    }
    return lines;
}

std::vector<SetupLine> cut_setup_line(const std::string& text) {
    std::vector<C10> words(50);
    std::vector<char> delims(50, ' ');
    int32_t count = 0;
    CONVSTRG2CMD(C555(text), words, delims, count);
    if (const std::string why = too_many_words(count); !why.empty()) {
        C78 message("SECTION SET-UP LINE " + why);
        WTVLMMSG(message, "", 0, 0);
        return {};
    }
    int32_t last = 50;
    while (last > 0 && words[static_cast<std::size_t>(last - 1)].blank())
        --last;
    std::vector<SetupLine> out;
    SetupLine current;
    for (int32_t k = 1; k <= last; ++k) {
        current.words.push_back(words[static_cast<std::size_t>(k - 1)]);
        current.delims.push_back(delims[static_cast<std::size_t>(k - 1)]);
        if (current.delims.back() == '&' || k == last) {
            current.count = static_cast<int32_t>(current.words.size());
            current.words.resize(50);
            current.delims.resize(50, ' ');
            out.push_back(std::move(current));
            current = {};
        }
    }
    return out;
}

SectionStatus run_cross_lines(GrdStk& stack, SctSiz& sizes, int32_t hour) {
    return run_section_lines(SectionKind::kCross, stack, sizes, hour);
}

SectionStatus run_time_lines(GrdStk& stack, SctSiz& sizes, int32_t hour) {
    return run_section_lines(SectionKind::kTime, stack, sizes, hour);
}

void set_up_section_anew(bool cross, GrdStk& stack, int32_t& nx, int32_t& ny, SctSiz& sizes,
                         SectionStatus& status) {
    std::array<C10, 50> words{};
    std::array<char, 50> delims{};
    delims.fill(' ');
    words[0] = cross ? "CROS" : "TIME";
    const int16_t hour = SPCBLK.IFHR;
    (cross ? CRSSCTNSETUP : TIMSCTNSETUP)(words, delims, 50, words, delims, stack, nx, ny, sizes,
                                          status);
    if (status != kSectionReestablished) {
        status = kSectionNotDefined;
        return;
    }
    status = cross ? run_cross_lines(stack, sizes, hour) : run_time_lines(stack, sizes, hour);
    nx = GRDHDR.nx;
    ny = GRDHDR.ny;
}

} // namespace nimbo
