#include "command/ensemble_members.h"

#include <algorithm>
#include <string>

#include "command/executor.h"
#include "command/shell_routes.h"
#include "core/console/job_stop.h"
#include "core/console/run_outcome.h"
#include "core/console/statuses.h"
#include "core/console/textrows.h"
#include "core/state/run_flags.h"
#include "gridfile/listing.h"
#include "gridfile/opener.h"
#include "gridfile/records.h"
#include "gridfile/workdir.h"

using namespace nimbo;

namespace {

// The ensemble statistic the line asks for: 1 "EAVG", 2 "EVAR", 3 "ESTD"
// (the last such word wins), 0 none.
int32_t ensemble_kind(const WordList& l) {
    int32_t kind = 0;
    for (const C10& w : l.words)
        kind = w == "EAVG" ? 1 : w == "EVAR" ? 2 : w == "ESTD" ? 3 : kind;
    return kind;
}

// Makes open file `m` current. False when it cannot be reopened on the
// grid on display; the previous file is then current again.
bool make_current(int16_t m, Status& status) {
    const int16_t previous = FILBLK.current_file;
    FILBLK.current_file = m;
    int32_t nx = 0, ny = 0;
    nimbo::Status st;
    GRDOPN(false, nx, ny, st);
    if (st != nimbo::kNoFailure) {
        FILBLK.current_file = previous;
        if (st != nimbo::kFileOpenedOtherGrid) return false;
        // Reopened on another grid: the file on display comes back.
        GRDOPN(false, nx, ny, st);
        return false;
    }
    shell_routes().wtspecln();
    if (!AUTFLG) {
        nimbo::Status listed;
        MGRDLST(listed);
        if (listed >= nimbo::kListsNotRewritten) status = listed;
    }
    return true;
}

void member_missing(int16_t m) {
    SlotRecord slot;
    read_slot(m, slot);
    BLVLMLN(0);
    const std::string text = "ENSEMBLE MEMBER " + std::to_string(m) + " CANNOT BE REOPENED: " +
                             slot.name.trimmed();
    WTVLMLN(0, text);
    // Its status, kOtherGridShown, is also that of a file word that moved to another
    // grid, which is no failure: the line fails by its reason.
    outcome::failure(text);
}

} // namespace

LineEnd nimbo::run_members(const WordList& line, GrdStk& stack, int32_t& nx, int32_t& ny,
                           LineWork& work, bool macro_open, Status& status,
                           const std::function<bool()>& between) {
    GRPBLK.ensemble = false;
    GRPBLK.kind = ensemble_kind(line);
    GRPBLK.members = 1;
    if (GRPBLK.kind == 0) return run_groups(line, stack, nx, ny, work, macro_open, status);
    work.accumulators(static_cast<std::size_t>(std::max(nx, 0)) *
                      static_cast<std::size_t>(std::max(ny, 0)));
    GRPBLK.last_member = false;
    GRPBLK.ensemble = true;
    GRPBLK.members = FILBLK.open_count;
    const int16_t remembered = FILBLK.current_file;
    LineEnd end = LineEnd::Next;
    bool missing = false;
    for (int16_t m = 1; m <= GRPBLK.members; ++m) {
        Status st;
        if (FILBLK.current_file != m && !make_current(m, st)) {
            member_missing(m);
            missing = true;
            break;
        }
        GRPBLK.last_member = m == GRPBLK.members;
        GRPBLK.kind = ensemble_kind(line);
        end = run_groups(line, stack, nx, ny, work, macro_open, status);
        if (st != kNoFailure && status == kNoFailure) status = st;
        if (end != LineEnd::Next) break;
        if (m < GRPBLK.members && (job_stopped() || !between())) {
            end = LineEnd::WithPrompt;
            break;
        }
    }
    if (FILBLK.current_file != remembered) {
        Status st;
        make_current(remembered, st);
    }
    if (missing) status = kOtherGridShown;
    work.placeholders();
    GRPBLK.ensemble = false;
    GRPBLK.last_member = true;
    return end;
}
