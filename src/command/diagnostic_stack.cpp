/*
 * Holds the small steps the word handlers share: reporting an error, fetching a field or map field
 * into a grid, and running a routine on the wind pair. The fetches leave the stack count alone, so
 * the caller checks the room first and raises the count once the data is good.
 */
#include "command/diagnostic_handlers.h"

#include <algorithm>
#include <string>

#include "core/console/run_outcome.h"
#include "core/state/request.h"
#include "fields/grdget.h"
#include "kit/messagebox.h"
#include "kit/runlog.h"
#include "maps/mapfactors.h"

using namespace nimbo;

void nimbo::diag_error_box(std::string_view box, std::string_view log) {
    runlog::line(std::string(log));
    WMessageBox(kButtonsOk, kIconExclamation, 1, box, "Error");
    std::string said(box);
    // The box breaks its lines with carriage returns; the reason is kept as one line, so each
    // becomes a blank.
    std::replace(said.begin(), said.end(), '\r', ' ');
    outcome::reason(said);
}

DiagOutcome nimbo::refuse_pv_layer(std::string_view kind, std::string_view layers,
                                   std::string_view word, std::string_view wanted) {
    const std::string first = "UNABLE TO CALCULATE " + std::string(kind) + " ";
    const std::string second = "POTENTIAL VORTICITY ON ";
    diag_error_box(first + "\r" + second + "\r" + std::string(layers),
                   first + second + " " + std::string(layers));
    // A second reason follows the one diag_error_box has recorded, since the box text does not
    // name the word.
    outcome::reason(std::string(word) + " TAKES " + std::string(wanted));
    return DiagOutcome::kDone;
}

bool nimbo::level_begins(const C4& level, std::string_view letters) {
    return letters.find(level[0]) != std::string_view::npos;
}

FieldStatus nimbo::fetch_into_slot(GrdStk& s, std::string_view name, int k, bool silent) {
    C10 n(name);
    // GRDGET gets copies of the dimensions, so the stack's own cannot change through these
    // arguments.
    int32_t nx = s.nx, ny = s.ny;
    // The status carries a request in as well as the result out: kSilentFetch on entry asks for
    // silence.
    FieldStatus fetched = silent ? kSilentFetch : kNoFailure;
    GRDGET(n, s.slot(k), nx, ny, fetched);
    return fetched;
}

MapFieldStatus nimbo::map_field_into(std::span<float> grid, std::string_view name) {
    MapFieldStatus st;
    MPFLTN(grid, C8(name), st);
    return st;
}

bool nimbo::map_spacing(const GrdStk& s, std::vector<float>& dmap) {
    dmap.assign(s.points(), 0.0f);
    return map_field_into(dmap, "DMAP") == kNoFailure;
}

DiagOutcome nimbo::pair_in_place(DiagWord& x, const DiagnosticRoutines::Pair& routine) {
    GrdStk& s = x.s;
    DiagnosticStatus st;
    // The first input and the result are the same slot, so the routine must not need u at a point
    // after writing there.
    routine(s.slot(s.count - 1), s.slot(s.count), s.slot(s.count - 1), s.nx, s.ny, x.mode(), st);
    if (st != kNoFailure) return DiagOutcome::kFailed;
    // The count moves only on success: with 5 grids and a row whose after is -1, it becomes 4 and
    // the result is on top.
    s.count = static_cast<int16_t>(s.count + x.found.row->after);
    return DiagOutcome::kDone;
}

FieldStatus nimbo::height_with_layer(GrdStk& s, int16_t layer) {
    const int16_t saved = SPCBLK.layer_word;
    SPCBLK.layer_word = layer;
    const FieldStatus st = fetch_into_slot(s, "HGHT", s.count + 1);
    // The shared request is restored before the status is returned, so a failed fetch does not
    // leave the borrowed flag behind.
    SPCBLK.layer_word = saved;
    return st;
}
