/*
 * Carries out the wind and derivative words on the work-grid stack: geostrophic winds, thickness,
 * wind direction, advection, deformation and grid derivatives. A handler takes its operands from
 * the top slots, u below v for a wind, and leaves its result in their place or in a newly raised
 * slot. Scratch grids go above the top, so room is checked before they are written. The words that
 * fetch heights raise the count only once the fetch has succeeded, and two of them then go on into
 * the common geostrophic step.
 */
#include "command/diagnostic_handlers.h"

#include <algorithm>
#include <string>

#include "core/console/run_outcome.h"
#include "core/grid/derivs.h"
#include "core/grid/gridops.h"
#include "core/grid/missing.h"
#include "core/grid/stackops.h"
#include "core/grid/winddef.h"
#include "core/state/request.h"
#include "diagnostics/dynamic/geostrophic.h"

using namespace nimbo;

namespace {

// Blank-padded to the eight characters of the C8 it is stored in.
constexpr const char* kValuePlot = "DATB    ";

} // namespace

// Expects the height-like grid already on top. The map fields go to scratch slots above it without
// raising the count: with a count of 1 they lie in slots 4 and 5.
DiagOutcome nimbo::geostrophic(DiagWord& x) {
    GrdStk& s = x.s;
    const int top = s.count;
    if (!x.fits(1, 3)) return DiagOutcome::kFailed;
    if (map_field_into(x.span(top + 3), "DMAP") != kNoFailure ||
        map_field_into(x.span(top + 4), "FFFF") != kNoFailure)
        return DiagOutcome::kFailed;
    DiagnosticStatus st;
    WGEOSX(s, s.slot(top + 3), s.slot(top + 4), 1, x.nx16(), 1, x.ny16(), st);
    return diag_outcome(st);
}

// Puts the heights, or failing them PSYM, in a new top slot and hands that to geostrophic(). Room
// for four more slots is asked for here because the count grows by one before geostrophic() asks
// for its three.
DiagOutcome nimbo::geos(DiagWord& x) {
    GrdStk& s = x.s;
    if (!x.fits(1, 4)) return DiagOutcome::kFailed;
    const int16_t layer = SPCBLK.layer_word;
    // The layer word is put back before the second fetch, so PSYM is looked for under the same
    // layer as HGHT was.
    if (fetch_into_slot(s, "HGHT", s.count + 1) != kNoFailure) {
        SPCBLK.layer_word = layer;
        // Where the Montgomery stream function cannot stand in either, the
        // heights are what is missing.
        const std::size_t mark = outcome::reason_mark();
        if (fetch_into_slot(s, "PSYM", s.count + 1) != kNoFailure) {
            outcome::forget_reasons(mark);
            return DiagOutcome::kFailed;
        }
    }
    ++s.count;
    return geostrophic(x);
}

// Tries the layer difference of the heights first and plain HGHT only when that fails; either one
// lands in the slot above the top.
DiagOutcome nimbo::twnd(DiagWord& x) {
    GrdStk& s = x.s;
    if (!x.fits(1, 4)) return DiagOutcome::kFailed;
    if (height_with_layer(s, LDIF) != kNoFailure &&
        fetch_into_slot(s, "HGHT", s.count + 1) != kNoFailure)
        return DiagOutcome::kFailed;
    ++s.count;
    return geostrophic(x);
}

DiagOutcome nimbo::thck(DiagWord& x) {
    GrdStk& s = x.s;
    if (!x.fits(1, 2)) return DiagOutcome::kFailed;
    // A thickness the heights cannot give is looked for as a field itself.
    if (height_with_layer(s, LDIF) != kNoFailure) return DiagOutcome::kNotMine;
    ++s.count;
    WRKNAM.set(s.count, "THCK");
    return DiagOutcome::kDone;
}

// Turns the pair on top into one grid in u's slot. With a count of 2 and `pack` set, the speed
// goes to slot 3, the direction over slot 1, the two are combined into slot 1, and the count ends
// at 1.
DiagOutcome nimbo::direction(DiagWord& x, bool pack) {
    GrdStk& s = x.s;
    if (!s.has_room(s.count + 1)) return DiagOutcome::kFailed;
    std::vector<float> edir(s.points());
    const std::size_t reasons = outcome::reason_mark();
    if (map_field_into(edir, "EDIR") != kNoFailure) {
        outcome::forget_reasons(reasons);
        outcome::reason(std::string(x.name) +
                        " NEEDS THE MAP FIELD EDIR, THE TURN OF THE WINDS' NORTH FROM TRUE NORTH, "
                        "WHICH THE DATA FILE DOES NOT STORE");
        return DiagOutcome::kFailed;
    }
    float* u = s.slot(s.count - 1);
    float* v = s.slot(s.count);
    const int16_t nx = x.nx16(), ny = x.ny16();
    // The speed must be taken first: GDRCTN writes the direction over u.
    if (pack) GMGNTD(u, v, s.slot(s.count + 1), s.nx, s.ny, 1, nx, 1, ny);
    GDRCTN(u, v, edir.data(), u, s.nx, s.ny, 1, nx, 1, ny);
    if (pack) F2DDFF(s.slot(s.count + 1), u, u, s.nx, s.ny, 1, nx, 1, ny);
    --s.count;
    WRKNAM.set(s.count, x.name.substr(0, 4));
    // Reached only on success, so a failed word leaves the caller's option as it was; the pointer
    // may be null.
    if (x.call.dash_option && (pack || x.name == "DDDD")) *x.call.dash_option = C8(kValuePlot);
    return DiagOutcome::kDone;
}

namespace {

// The names the wind words and the vector operators give a wind's
// components: UGRD/VGRD, UGEO/VGEO, UFLX/VFLX, USUM/VSUM, UPDT/VPDT.
bool component_name(const C4& name) {
    const std::string_view rest = name.view().substr(1);
    return (name[0] == 'U' || name[0] == 'V') &&
           (rest == "GRD" || rest == "GEO" || rest == "FLX" || rest == "SUM" || rest == "PDT");
}

} // namespace

bool nimbo::field_over_wind(const DiagWord& x) {
    // A slot keeps its name through the operators that write over it (a
    // pair's vorticity lies in the slot named UGRD): only a field fetched
    // by name is known to be no wind's component.
    const int top = x.s.count;
    bool fits = true;
    // The word's field was stacked last and lies on top, so the wind is looked for in the two
    // slots below: slots 2 and 1 for a count of 3.
    for (const int k : {top - 1, top - 2})
        fits = fits && !(WRKNAM.is_fetched(k) && !component_name(WRKNAM.name(k)));
    if (!fits)
        outcome::reason(
            std::string(x.name) + " TAKES A FIELD AND THEN A WIND ON ITS RIGHT, AS IN \"" +
            std::string(x.name) + " TEMP WIND 850\" - THE GRIDS GIVEN ARE NOT IN THAT ORDER");
    return fits;
}

DiagOutcome nimbo::kinematics(DiagWord& x) {
    GrdStk& s = x.s;
    if (x.found.row->routine == DiagRoutine::kAdvect && !field_over_wind(x))
        return DiagOutcome::kFailed;
    std::vector<float> dmap;
    if (!map_spacing(s, dmap)) return DiagOutcome::kFailed;
    StackStatus st;
    const DiagRoutine r = x.found.row->routine;
    if (r == DiagRoutine::kAdvect)
        ADVECT(s, dmap.data(), 1, x.nx16(), 1, x.ny16(), st);
    else if (r == DiagRoutine::kGrad)
        GRAD(s, dmap.data(), 1, x.nx16(), 1, x.ny16(), st);
    else
        KNMTCS(s, dmap.data(), x.name.substr(0, 4), st);
    return diag_outcome(st);
}

// Mode 10 leaves two grids, in u's and v's slots, with the count unchanged; any other mode leaves
// one in u's slot and lowers the count by one.
DiagOutcome nimbo::deformation(DiagWord& x) {
    GrdStk& s = x.s;
    std::vector<float> dmap;
    if (!map_spacing(s, dmap)) return DiagOutcome::kFailed;
    std::vector<float> rows(dmap.size());
    row_intervals(dmap.data(), rows.data(), static_cast<std::ptrdiff_t>(rows.size()));
    float* u = s.slot(s.count - 1);
    float* v = s.slot(s.count);
    // Results are built apart from u and v, which are still being read, and start out missing so
    // that points the routine does not fill stay missing.
    std::vector<float> first(s.points(), GMISS), second(s.points(), GMISS);
    const auto missing_out = [](std::vector<float>& g) {
        for (float& q : g)
            if (is_missing(q)) q = GMISS;
    };
    if (x.mode() == 10) {
        G2G10(u, v, second.data(), dmap.data(), rows.data(), s.nx, x.ny16(), first.data());
        missing_out(second);
        std::copy(second.begin(), second.end(), v);
    } else {
        G2G9(u, v, second.data(), dmap.data(), rows.data(), s.nx, x.ny16(), first.data());
        --s.count;
    }
    missing_out(first);
    std::copy(first.begin(), first.end(), u);
    return DiagOutcome::kDone;
}

// Replaces each of the top `grids` slots by its derivative, x for mode 1 and y otherwise. With a
// count of 5 and two grids, slots 4 and 5 are replaced and slot 6 is scratch; the count stays.
DiagOutcome nimbo::derivative(DiagWord& x, int grids) {
    GrdStk& s = x.s;
    if (!s.has_room(s.count + 1)) return DiagOutcome::kFailed;
    std::vector<float> dmap;
    if (!map_spacing(s, dmap)) return DiagOutcome::kFailed;
    float* work = s.slot(s.count + 1);
    for (int k = s.count - grids + 1; k <= s.count; ++k) {
        if (x.mode() == 1)
            DDX(s.slot(k), work, dmap.data(), s.nx, s.ny, 1, x.nx16(), 1, x.ny16());
        else
            DDY(s.slot(k), work, dmap.data(), s.nx, s.ny, 1, x.nx16(), 1, x.ny16());
        // Copied back only when the whole grid is done, so no difference is taken from values
        // already replaced.
        SGRCPY(work, s.slot(k), s.nx, s.ny);
    }
    return DiagOutcome::kDone;
}
