#include "command/ensemble_members.h"

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "command/executor.h"
#include "command/shell_routes.h"
#include "core/console/job_stop.h"
#include "core/console/run_outcome.h"
#include "core/console/statuses.h"
#include "core/console/textrows.h"
#include "core/nav/records.h"
#include "core/state/run_flags.h"
#include "gridfile/listing.h"
#include "gridfile/open_steps.h"
#include "gridfile/opener.h"
#include "gridfile/records.h"
#include "gridfile/statuses.h"
#include "gridfile/workdir.h"

using namespace nimbo;

namespace {

// The ensemble statistic words ask for: 1 "EAVG", 2 "EVAR", 3 "ESTD"
// (the last such word wins), 0 none.
int32_t ensemble_kind(std::span<const C10> words) {
    int32_t kind = 0;
    for (const C10& w : words)
        kind = w == "EAVG" ? 1 : w == "EVAR" ? 2 : w == "ESTD" ? 3 : kind;
    return kind;
}

// Makes open file `m` current. False when it cannot be reopened on the
// grid on display; the previous file is then current again. `status` is
// the listing's of the file where it failed, else left as it is.
bool make_current(int16_t m, nimbo::ListingStatus& status) {
    const int16_t previous = FILBLK.current_file;
    FILBLK.current_file = m;
    int32_t nx = 0, ny = 0;
    nimbo::FileStatus st;
    GRDOPN(false, nx, ny, st);
    if (st != nimbo::kNoFailure) {
        FILBLK.current_file = previous;
        if (st != nimbo::kFileOpenedOtherGrid) return false;
        // Reopened on another grid: the file on display comes back. It was
        // open and shown before; the member is refused either way.
        nimbo::FileStatus back;
        GRDOPN(false, nx, ny, back);
        nimbo::ignore_status(back);
        return false;
    }
    shell_routes().wtspecln();
    if (!AUTFLG) {
        nimbo::ListingStatus listed;
        MGRDLST(listed);
        if (listed != nimbo::kNoFailure) status = listed;
    }
    return true;
}

// Says that member m cannot take part (`why`), and fails the line.
void member_refused(const std::string& text) {
    BLVLMLN(0);
    WTVLMLN(0, text);
    // Its status, kOtherGridShown, is also that of a file word that moved to another
    // grid, which is no failure: the line fails by its reason.
    outcome::failure(text);
}

std::string member_name(int16_t m) {
    SlotRecord slot;
    read_slot(m, slot);
    return slot.name.trimmed();
}

void member_missing(int16_t m) {
    member_refused("ENSEMBLE MEMBER " + std::to_string(m) +
                   " CANNOT BE REOPENED: " + member_name(m));
}

// The first member that lies on another grid than most members, named
// with a member it differs from; false when every member shares one.
bool member_off_grid() {
    const std::vector<int16_t> apart = files_off_common_map();
    if (apart.empty()) return false;
    int16_t common = 1;
    while (std::ranges::find(apart, common) != apart.end())
        ++common;
    member_refused("ENSEMBLE MEMBER " + std::to_string(apart.front()) + " " +
                   member_name(apart.front()) + " LIES ON ANOTHER GRID THAN MEMBER " +
                   std::to_string(common) + " " + member_name(common) +
                   " - THE MEMBERS OF AN ENSEMBLE SHARE ONE GRID");
    return true;
}

// One line's ensemble: its members, the file in use before it, and the
// pause between members.
struct Ensemble {
    LineWork& work;
    const std::function<bool()>& between;
    int16_t in_use = FILBLK.current_file;
    int16_t members = FILBLK.open_count;
    bool missing = false; // a member could not be made current
    bool stopped = false; // the macro's pause ended the line

    // A group of the line: over every member where it asks for a
    // statistic, else once on the file in use.
    void run(GroupCall& call) {
        const int32_t kind = ensemble_kind(call.words);
        if (kind == 0 || missing || stopped) {
            GRPBLK.ensemble = false;
            GRPBLK.last_member = true;
            GRPBLK.kind = 0;
            GRPBLK.members = 1;
            if (!back_to_file_in_use(call)) {
                call.status = kOtherGridShown;
                return;
            }
            run_group(call);
            return;
        }
        // The executor takes the words apart: every member starts from
        // the group as it came.
        const std::vector<C10> words(call.words.begin(), call.words.end());
        const std::vector<char> delims(call.delims.begin(), call.delims.end());
        const LineStatus in = call.status;
        work.accumulators(static_cast<std::size_t>(std::max(call.nx, 0)) *
                          static_cast<std::size_t>(std::max(call.ny, 0)));
        GRPBLK.members = members;
        for (int16_t m = 1; m <= members; ++m) {
            ListingStatus st;
            if (FILBLK.current_file != m && !make_current(m, st)) {
                member_missing(m);
                missing = true;
                call.status = kOtherGridShown;
                break;
            }
            std::copy(words.begin(), words.end(), call.words.begin());
            std::copy(delims.begin(), delims.end(), call.delims.begin());
            call.status = in;
            GRPBLK.ensemble = true;
            GRPBLK.last_member = m == members;
            GRPBLK.kind = kind;
            run_group(call);
            // A listing that failed on the member's file fails the group.
            if (st != kNoFailure && call.status == kNoFailure)
                call.status = handed_on<LineStatus>(st);
            // A member folded into the sums goes on to the next.
            if (m == members || call.status != kGroupContinued) break;
            if (job_stopped() || !between()) {
                stopped = true;
                break;
            }
        }
        GRPBLK.ensemble = false;
        GRPBLK.last_member = true;
        back_to_file_in_use(call);
    }

    bool back_to_file_in_use(GroupCall& call) {
        if (FILBLK.current_file == in_use) return true;
        ListingStatus st;
        if (!make_current(in_use, st)) return false;
        // Back on the file in use, the listing of the member's file is no
        // longer the group's.
        ignore_status(st);
        call.nx = GRDHDR.nx;
        call.ny = GRDHDR.ny;
        return true;
    }
};

} // namespace

LineEnd nimbo::run_members(const WordList& line, GrdStk& stack, int32_t& nx, int32_t& ny,
                           LineWork& work, bool macro_open, LineStatus& status,
                           const std::function<bool()>& between) {
    GRPBLK.ensemble = false;
    GRPBLK.kind = 0;
    GRPBLK.members = 1;
    GRPBLK.last_member = true;
    if (ensemble_kind(line.words) == 0)
        return run_groups(line, stack, nx, ny, work, macro_open, status);
    if (member_off_grid()) {
        status = kOtherGridShown;
        return LineEnd::Next;
    }
    Ensemble e{work, between};
    LineEnd end = run_groups(line, stack, nx, ny, work, macro_open, status,
                             [&e](GroupCall& call) { e.run(call); });
    if (e.stopped) end = LineEnd::WithPrompt;
    if (FILBLK.current_file != e.in_use) {
        ListingStatus st;
        make_current(e.in_use, st);
        // The line has ended: back on the file in use whatever its listing gave.
        ignore_status(st);
    }
    if (e.missing) status = kOtherGridShown;
    work.placeholders();
    GRPBLK.ensemble = false;
    GRPBLK.kind = 0;
    GRPBLK.members = 1;
    GRPBLK.last_member = true;
    return end;
}
