#include "command/line_groups.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>
#include <span>
#include <vector>

#include "command/alias.h"
#include "command/executor.h"
#include "command/fileword.h"
#include "command/line_refusals.h"
#include "command/line_status.h"
#include "command/shell_routes.h"
#include "command/words.h"
#include "core/console/job_stop.h"
#include "core/console/run_outcome.h"
#include "core/console/statuses.h"
#include "core/console/textrows.h"
#include "core/grid/gridstack.h"
#include "core/state/panels.h"
#include "core/state/request.h"
#include "gridfile/statuses.h"
#include "kit/messagebox.h"
#include "kit/record_resets.h"
#include "maps/mapwindow.h"
#include "maps/navaids.h"

using namespace nimbo;

namespace {

// A test's stand-in for the executor; none in a run of the program.
GroupExecutor& executor_slot() {
    static GroupExecutor executor;
    return executor;
}
NIMBO_RECORD_RESET(group_executor, executor_slot() = GroupExecutor{});

void execute_group(GroupCall& call) {
    if (executor_slot())
        executor_slot()(call);
    else
        DOIT(call);
}

// The group list: one overlay group after alias replacement, with room for
// its aliases to grow it to kGroupSlots slots before it is found too long.
// A slot is read only once a group has reached it (the aliases write the
// slots they grow into), so only the slots groups have reached are made
// blank again, and the memory of the others is never touched.
class GroupList {
  public:
    GroupList()
        : words_(static_cast<C10*>(std::malloc(sizeof(C10) * kGroupSlots))),
          delims_(static_cast<char*>(std::malloc(kGroupSlots))) {
        if (!words_ || !delims_) throw std::bad_alloc();
        std::uninitialized_fill_n(words_.get(), kLineWords, C10());
        std::uninitialized_fill_n(delims_.get(), kLineWords, ' ');
    }
    std::span<C10> words() { return {words_.get(), static_cast<std::size_t>(kGroupSlots)}; }
    std::span<char> delims() { return {delims_.get(), static_cast<std::size_t>(kGroupSlots)}; }
    // A group has grown to n slots.
    void reached(int32_t n) { used_ = std::max(used_, n); }
    // Every slot a group has reached made blank.
    void clear() { CLRCMD(words(), delims(), used_); }

  private:
    struct Free {
        void operator()(void* p) const { std::free(p); }
    };
    std::unique_ptr<C10[], Free> words_;
    std::unique_ptr<char[], Free> delims_;
    int32_t used_ = kLineWords;
};

GroupList& group_list() {
    // Cleared and filled for each line before it is read: needs no reset.
    static GroupList list;
    return list;
}

int32_t last_word(const WordList& l) {
    int32_t n = kLineWords;
    while (n > 0 && l.words[n - 1].blank())
        --n;
    return n;
}

} // namespace

LineEnd nimbo::run_groups(const WordList& line, GrdStk& stack, int32_t& nx, int32_t& ny,
                          LineWork& work, bool macro_open, LineStatus& status,
                          const GroupExecutor& runner) {
    GroupList& g = group_list();
    g.clear();
    const std::span<C10> words = g.words();
    const std::span<char> delims = g.delims();
    LINE_GROUPS = overlay_groups(line.words, line.delims);
    // Overlays on a plan view: the map fitted under their taller title
    // before any field is fetched onto it.
    if (LINE_GROUPS > 1 &&
        !word_in(line.words[0], {"SKEW", "STUV", "TEPH", "HODO", "BUFK", "TRAJ"}))
        fit_map_under_titles();
    const int32_t n = last_word(line);
    // Checked before any group runs: a path after the refused word may hold
    // "/", which would cut it into groups of its own.
    for (int32_t k = 1; k <= n; ++k)
        if ((k == 1 || line.delims[k - 2] == '&') &&
            refused_after_file_word(std::span<const C10>(line.words).subspan(k - 1), status))
            return LineEnd::WithPrompt;
    // "DUMP" dumps what every group of its line draws, whichever group
    // holds it: a line of overlays writes each overlay's grid.
    const bool dump_line = !word_starts(line.words[0], "TXT") &&
                           !word_starts(line.words[0], "LTX") &&
                           !word_in(line.words[0], {"TEXT", "TUTR", "HELP", "HLPX"}) &&
                           std::any_of(line.words.begin(), line.words.begin() + n,
                                       [](const C10& w) { return w == "DUMP"; });
    int32_t group_end = n;
    for (int32_t k = n; k >= 1; --k) {
        if (k > 1 && line.delims[k - 2] != '&') continue;
        // Group k..group_end; its contour mode is its own.
        PNLBLK.contour_mode = 0;
        const int32_t count = group_end - k + 1;
        group_end = k - 1;
        for (int32_t s = 0; s < count; ++s) {
            words[s] = line.words[k - 1 + s];
            delims[s] = line.delims[k - 1 + s];
        }
        if (job_stopped()) return LineEnd::WithPrompt;
        int32_t slots = 0;
        ALIAS(words, delims, kGroupSlots, count, slots);
        g.reached(slots);
        if (slots <= 0) continue;
        status = kNoFailure;
        if (is_quit_word(line.words[0])) return LineEnd::WithPrompt;
        if (slots > kLineWords) {
            C78 message("COMMAND GROUP TOO LONG - AT MOST 50 WORDS AFTER ALIASES");
            WTVLMMSG(message, "", 0, 0);
            status = kGroupTooLong;
            return LineEnd::WithPrompt;
        }
        if (!WRKNAM.data_open && line.words[0] != "OPEN" && line.words[0] != "DELETE") {
            if (WMessageBox(kButtonsOk, kIconExclamation, 1, kNoDataFile, "Error") == 1) {
                outcome::failure(kNoDataFile); // the line ends without a status
                return LineEnd::WithoutPrompt;
            }
        }
        FileStatus filed;
        FINDIT(words, delims, slots, filed);
        // The file word's status is the line's.
        status = handed_on<LineStatus>(filed);
        if (status == kLineFileWordRefused || status == kLineNoLatLon ||
            status == kLineFileFailed || status == kLineFileNameExit)
            return LineEnd::WithPrompt;
        if (!left_to_executor(filed)) return LineEnd::Next;
        GroupCall call{words.first(kLineWords),
                       delims.first(kLineWords),
                       kLineWords,
                       &line,
                       &stack,
                       nx,
                       ny,
                       &work,
                       macro_open ? kGroupOfMacro : kNoFailure};
        if (words[0] == "PLOTGC") {
            // The great circle leaves the status as it is.
            status = call.status;
            GreatCircleStatus circle;
            PLOTGREATCIRCLE(std::span<const C10>(words.first(kLineWords)), circle);
            // The great circle never sets its status.
            ignore_status(circle);
        } else {
            if (dump_line) {
                EXCBLK.dump = true;
                EXCBLK.dump_word = 0; // the group's own first word heads its grid
            }
            if (runner)
                runner(call);
            else
                execute_group(call);
            // A group that drew nothing dumped nothing: its switch goes.
            if (dump_line) EXCBLK.dump = false;
            nx = call.nx;
            ny = call.ny;
            status = call.status;
            shell_routes().wtspecln();
        }
        if (status != kNoFailure) break;
        CLRCMD(words, delims, slots);
    }
    return LineEnd::Next;
}

void nimbo::set_group_executor(GroupExecutor executor) {
    executor_slot() = std::move(executor);
}

void nimbo::run_group(GroupCall& call) {
    execute_group(call);
}
