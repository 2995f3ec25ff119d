// One frame of an animation: its lines read from the macro (or the typed
// line), prepared as the processor prepares them, and run group by group
// through the file words and the executor, counting the groups that drew
// and those that failed.
#include <algorithm>

#include "command/alias.h"
#include "command/custom_grid.h"
#include "command/executor.h"
#include "command/fileword.h"
#include "command/processor.h"
#include "command/shell_routes.h"
#include "core/console/statuses.h"
#include "core/grid/gridstack.h"
#include "core/nav/records.h"
#include "core/state/panels.h"
#include "core/state/request.h"
#include "core/state/run_flags.h"
#include "gridfile/listing.h"
#include "gridfile/opener.h"
#include "gridfile/records.h"
#include "gridfile/statuses.h"
#include "kit/runlog.h"
#include "planview/animation_build.h"

namespace nimbo {
namespace {

bool begins(const C10& w, std::string_view prefix) {
    return w.view().substr(0, prefix.size()) == prefix;
}

// Lines that set up a view of their own: an animation skips them.
bool view_line(const C10& w) {
    const std::string_view four = w.view().substr(0, 4);
    for (const char* v : {"AREA", "PLAN", "XSCT", "XSTN", "XSCI", "XSTI", "XSCH", "XSTH"})
        if (four == v) return true;
    return false;
}

// The ensemble statistic a line asks for: 1 "EAVG", 2 "EVAR", 3 "ESTD",
// the last such word deciding; 0 none.
int32_t ensemble_statistic(const WordList& l) {
    int32_t s = 0;
    for (const C10& w : l.words)
        s = w == "EAVG" ? 1 : w == "EVAR" ? 2 : w == "ESTD" ? 3 : s;
    return s;
}

} // namespace

FrameEnd AnimationBuild::run_frame() {
    successes = failures = 0;
    for (int32_t n = 1; n <= lines; ++n) {
        WRKNAM.climo = 0;
        FrameEnd end = FrameEnd::Save;
        const Step step = line_step(end);
        work.placeholders();
        MSKBLK.positive = MSKBLK.negative = false;
        if (step == Step::End) return end;
        if (step == Step::Restart) {
            n = 0;
            successes = failures = 0;
        }
    }
    return FrameEnd::Save;
}

// The next macro line, prepared; its mask part evaluated. False when the
// frame's line is done with (`end` says how, Save meaning the next line).
bool AnimationBuild::macro_line(FrameEnd& end) {
    C555 text;
    if (!open_macro_file().next(text)) {
        end = FrameEnd::Built;
        return false;
    }
    for (;;) {
        if (text.view().find("CSTMGRID") != std::string_view::npos) {
            nimbo::CustomGridStatus status;
            custom_grid_word(text, true, status);
            // A frame's custom grid that fails shows its message; the
            // animation goes on on the grid it had.
            ignore_status(status);
            return false;
        }
        const MacroLine m = prepare_macro_line(run, text, l);
        if (m == MacroLine::End) end = FrameEnd::Built;
        if (m != MacroLine::Run) return false;
        if (view_line(l.words[0])) return false;
        nimbo::LineStatus status;
        if (!cut_mask_part(text, work, status)) return true;
        // A frame's mask that failed keeps what it holds, as a line's does.
        ignore_status(status);
    }
}

AnimationBuild::Step AnimationBuild::line_step(FrameEnd& end) {
    if (macro == 1) {
        if (!macro_line(end)) return end == FrameEnd::Save ? Step::Next : Step::End;
    } else {
        l = typed;
    }
    const C10& w1 = l.words[0];
    if (w1 == "ANIM") {
        kind = 1;
        return Step::Next;
    }
    if (w1 == "ANMA" || w1 == "ANFA") {
        kind = w1 == "ANMA" ? 2 : 3;
        return Step::Restart;
    }
    return run_members(end);
}

// Makes open file `m` current for an ensemble member; a file that cannot
// be opened again leaves the previous one current.
void AnimationBuild::make_member_current(int16_t m) {
    const int16_t previous = FILBLK.current_file;
    FILBLK.current_file = m;
    int32_t x = 0, y = 0;
    nimbo::FileStatus status;
    GRDOPN(false, x, y, status);
    if (!nimbo::open_refused(status)) {
        shell_routes().wtspecln();
        nimbo::ListingStatus listed;
        if (!AUTFLG) MGRDLST(listed);
        // The listing only shows the member's file: the member is drawn
        // whether its lists were written anew or not.
        nimbo::ignore_status(listed);
    }
    if (nimbo::open_refused(status)) FILBLK.current_file = previous;
}

// The line once, or once for every open file when it asks for an ensemble
// statistic; the file current before comes back afterwards.
AnimationBuild::Step AnimationBuild::run_members(FrameEnd& end) {
    GRPBLK.kind = ensemble_statistic(l);
    GRPBLK.members = 1;
    GRPBLK.ensemble = false;
    GRPBLK.last_member = false;
    const int16_t remembered = FILBLK.current_file;
    if (GRPBLK.kind > 0) {
        work.accumulators(static_cast<std::size_t>(std::max(GRDHDR.nx, 0)) *
                          static_cast<std::size_t>(std::max(GRDHDR.ny, 0)));
        GRPBLK.ensemble = true;
        GRPBLK.members = FILBLK.open_count;
    }
    Step step = Step::Next;
    for (int16_t m = 1; m <= GRPBLK.members; ++m) {
        if (GRPBLK.ensemble && FILBLK.current_file != m) make_member_current(m);
        GRPBLK.last_member = m == GRPBLK.members;
        step = member_step(end);
        if (step != Step::Next) break;
    }
    if (GRPBLK.ensemble && FILBLK.current_file != remembered) make_member_current(remembered);
    GRPBLK.ensemble = false;
    GRPBLK.last_member = true;
    return step;
}

AnimationBuild::Step AnimationBuild::member_step(FrameEnd& end) {
    const C10& w1 = l.words[0];
    const C10& w2 = l.words[1];
    if (w1 == "STOP" && (w2 == "COMM" || l.words[2] == "MAND")) {
        end = FrameEnd::Built;
        return Step::End;
    }
    if (w1 == "LOOP") {
        in_loop = true;
        return Step::Next;
    }
    if ((w1 == "STOP" && w2 == "LOOP") || w1 == "ENDL") {
        if (kind != 3) open_macro_file().rewind();
        in_loop = false;
        end = FrameEnd::Save;
        return Step::End;
    }
    if ((w1 == "STOP" && w2 == "ANIM") || w1 == "ENDA") kind = 0;
    if (kind == 0) {
        end = FrameEnd::Drop;
        return Step::End;
    }
    const auto image = word_list_image(l.words, l.delims);
    runlog::line(image.trimmed());
    CMDLINE = C555(image.view());
    // A macro line outside a loop block closes the frame before it runs.
    if (macro == 1 && !in_loop) {
        end = FrameEnd::Save;
        return Step::End;
    }
    nx = GRDHDR.nx;
    ny = GRDHDR.ny;
    if (l.words[0] == "TUTR") l.words[0] = "TEXT";
    if (begins(w1, "TXT") || w1 == "TEXT" || w1 == "HELP" || w1 == "HLPX") {
        WordList whole = l;
        const LineStatus in = macro == 1 ? kGroupOfMacro : LineStatus();
        GroupCall call{whole.words, whole.delims, kLineWords, &l, &grid, nx, ny, &work, in};
        run_group(call);
        nx = call.nx;
        ny = call.ny;
        return Step::Next;
    }
    return run_groups(end);
}

// The overlay groups of the line from the last to the first; a group that
// fails ends the line.
AnimationBuild::Step AnimationBuild::run_groups(FrameEnd& end) {
    CLRCMD(group_words, group_delims, kGroupSlots);
    LINE_GROUPS = overlay_groups(l.words, l.delims);
    int32_t last = kLineWords;
    while (last > 0 && l.words[last - 1].blank())
        --last;
    int32_t group_end = last;
    for (int32_t k = last; k >= 1; --k) {
        if (k > 1 && l.delims[k - 2] != '&') continue;
        const int32_t count = group_end - k + 1;
        group_end = k - 1;
        PNLBLK.contour_mode = 0; // each group's contour mode is its own
        std::copy_n(l.words.begin() + (k - 1), count, group_words.begin());
        std::copy_n(l.delims.begin() + (k - 1), count, group_delims.begin());
        int32_t slots = 0;
        ALIAS(group_words, group_delims, kGroupSlots, count, slots);
        if (slots <= 0) continue;
        if (is_quit_word(l.words[0])) {
            end = FrameEnd::Abort;
            return Step::End;
        }
        nimbo::FileStatus status;
        FINDIT(group_words, group_delims, slots, status);
        if (status == kFileNoLatLon || status == kFileNameExit) {
            end = FrameEnd::Abort;
            return Step::End;
        }
        if (!left_to_executor(status)) return Step::Next;
        // The executor reads one line's words at most.
        if (slots > kLineWords) {
            ++failures;
            return Step::Next;
        }
        GroupCall call{std::span<C10>(group_words.data(), kLineWords),
                       std::span<char>(group_delims.data(), kLineWords),
                       kLineWords,
                       &l,
                       &grid,
                       nx,
                       ny,
                       &work,
                       macro == 1 ? kGroupOfMacro : LineStatus()};
        run_group(call);
        nx = call.nx;
        ny = call.ny;
        shell_routes().wtspecln();
        if (call.status != kNoFailure) {
            ++failures;
            return Step::Next;
        }
        ++successes;
        CLRCMD(group_words, group_delims, slots);
    }
    return Step::Next;
}

} // namespace nimbo
