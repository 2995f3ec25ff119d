/*
 * Carries out one diagnostic word with the routine its table row names. The switch in
 * run_diagnostic calls short cases directly and passes longer ones to a helper, either one of
 * those above it or one shared with the operand words. Operands and results lie on the grid stack,
 * and a routine's status is turned into done or failed, while kNotMine sends the word on down the
 * chain. Helpers that push grids without raised_call check for room first and raise the count only
 * on success, except ertel_pv, which raises it beforehand.
 */
#include "command/diagnostic_dispatch.h"

#include <algorithm>
#include <string_view>

#include "command/operand_words.h"
#include "core/grid/stackops.h"
#include "core/nav/records.h"
#include "core/state/request.h"
#include "fields/layertime.h"
#include "fields/wind.h"
#include "gridfile/records.h"

namespace nimbo {

namespace {

// "IPVO" ...: the potential vorticity of an isentropic layer, refused on
// any other.
DiagOutcome isentropic_pv(DiagWord& x) {
    GrdStk& s = x.s;
    DiagnosticRoutines& r = diagnostic_routines();
    const std::string_view name = x.name;
    float* base = s.grids.data();
    // One unfit level is enough to refuse the word: the level and both bounds of the layer must
    // begin with "I".
    if (!level_begins(SPCBLK.LVL, "I") || !level_begins(SPCBLK.LVL1, "I") ||
        !level_begins(SPCBLK.LVL2, "I"))
        return refuse_pv_layer("ISENTROPIC", "NON-ISENTROPIC LAYERS", name,
                               "AN ISENTROPIC LEVEL AND LAYER (\"IPVO I310 SLYR I300 I320\")");
    return raised_call(x, 3, [&](int16_t t, DiagnosticStatus& st) {
        r.calcipv(base, s.nx, s.ny, t, SPCBLK.LVL1, SPCBLK.LVL2, C8(name.substr(0, 4)), st);
    });
}

// "PVTA" ...: the potential vorticity of a pressure layer, refused on an
// isentropic or height one.
DiagOutcome isobaric_pv(DiagWord& x) {
    GrdStk& s = x.s;
    DiagnosticRoutines& r = diagnostic_routines();
    const std::string_view name = x.name;
    const C8 word8(name.substr(0, std::min<std::size_t>(name.size(), 8)));
    // Here the levels are tested for what they must not be, so one that begins in some other way
    // goes through to the routine.
    if (level_begins(SPCBLK.LVL, "IH") || level_begins(SPCBLK.LVL1, "IH") ||
        level_begins(SPCBLK.LVL2, "IH"))
        return refuse_pv_layer("ISOBARIC", "NON-PRESSURE LAYERS", name,
                               "A PRESSURE LEVEL (\"PVTA 300\")");
    return raised_call(x, 0,
                       [&](int16_t t, DiagnosticStatus& st) { r.calcpv(s, t, word8.view(), st); });
}

// "ERPV": Ertel's potential vorticity at a pressure level.
DiagOutcome ertel_pv(DiagWord& x) {
    GrdStk& s = x.s;
    DiagnosticRoutines& r = diagnostic_routines();
    const std::string_view name = x.name;
    float* base = s.grids.data();
    if (level_begins(SPCBLK.LVL, "I") || level_begins(SPCBLK.LVL1, "I") ||
        level_begins(SPCBLK.LVL2, "I"))
        return refuse_pv_layer("ERTEL", "NON-ISENTROPIC LAYERS", name,
                               "A PRESSURE LEVEL (\"ERPV 500\")");
    // Whatever its status, the walk goes on.
    if (!x.fits(1)) return DiagOutcome::kFailed;
    // Raised before the call because the routine is handed s.count as its slot. It stays raised
    // after a failure, so the word leaves one more grid on the stack either way.
    ++s.count;
    {
        DiagnosticStatus st;
        r.calcerpv(base, s.nx, s.ny, s.count, st);
        ignore_status(st); // it has said why; the walk goes on
    }
    return DiagOutcome::kDone;
}

// The routines that take the whole stack and push their result.
DiagOutcome stack_routine(DiagWord& x) {
    GrdStk& s = x.s;
    DiagnosticRoutines& r = diagnostic_routines();
    const auto routine = x.found.row->routine;
    // kFrntZone has no test of its own, being the one kind left of the six that run_diagnostic
    // sends here. A further kind would run frntzone unless it were added to this chain.
    const DiagnosticRoutines::Stack& f = routine == DiagRoutine::kIsal        ? r.calcisal
                                         : routine == DiagRoutine::kInad      ? r.calcinad
                                         : routine == DiagRoutine::kStrm      ? r.calstrm
                                         : routine == DiagRoutine::kFrntWave  ? r.frntwave
                                         : routine == DiagRoutine::kFrntSpeed ? r.frntspeed
                                                                              : r.frntzone;
    const int extra = routine == DiagRoutine::kIsal || routine == DiagRoutine::kInad ||
                              routine == DiagRoutine::kFrntSpeed
                          ? 1
                          : 0;
    return raised_call(x, extra, [&](int16_t, DiagnosticStatus& st) { f(s, st); });
}

// The title of a plan view's field of the request's layer (SLYR), not of
// the level its first ingredient is fetched at: written before the
// ingredients are, which then write none.
void title_of_layer() {
    if (MODBLK.xsect_size != 1 || MODBLK.tsect_size != 1) return;
    CntBlk& c = CNTBLK;
    // The label's hours, levels and file are filled in first, as the call below passes none of
    // them.
    c.label_hour1 = SPCBLK.IFHR;
    c.label_hour2 = -999;
    c.label_level1 = SPCBLK.LVL1;
    c.label_level2 = SPCBLK.LVL2;
    c.label_file = FILBLK.current_file;
    write_field_label(false);
}

// The routines of the stack that take the row's mode.
DiagOutcome mode_routine(DiagWord& x) {
    GrdStk& s = x.s;
    DiagnosticRoutines& r = diagnostic_routines();
    const auto routine = x.found.row->routine;
    // The frequency of the layer, whatever the level.
    if (routine == DiagRoutine::kBvf) title_of_layer();
    // The kind does not change between the four tests, so a single routine runs. Of the four, only
    // calcbvf is given the slot and the level pass.
    return raised_call(x, 1, [&](int16_t t, DiagnosticStatus& st) {
        if (routine == DiagRoutine::kFrntAdvct) r.frntadvct(s, x.mode(), st);
        if (routine == DiagRoutine::kCorfidi) r.calccorfidi(s, x.mode(), st);
        if (routine == DiagRoutine::kQfVector) r.qfvector(s, x.mode(), st);
        if (routine == DiagRoutine::kBvf) r.calcbvf(s, x.mode(), t, x.call.level_pass, st);
    });
}

// The stream function and velocity potential of the pair, as a pair.
DiagOutcome vector_stream(DiagWord& x) {
    GrdStk& s = x.s;
    DiagnosticRoutines& r = diagnostic_routines();
    if (!x.fits(2)) return DiagOutcome::kFailed;
    // The routine works with a local count that begins at the lower slot: with 2 grids on the
    // stack it gets slots 3 and 4. The stack's own count takes the local value only after a
    // success.
    int16_t count = static_cast<int16_t>(s.count + 1);
    DiagnosticStatus st;
    r.strmfuncvector(s.slot(count), s.slot(count + 1), x.mode(), count, s.nx, s.ny, st);
    if (st != kNoFailure) return DiagOutcome::kFailed;
    s.count = count;
    return DiagOutcome::kDone;
}

// The shear of the layer; the bulk Richardson words set their own.
DiagOutcome shear(DiagWord& x) {
    GrdStk& s = x.s;
    DiagnosticRoutines& r = diagnostic_routines();
    const std::string_view name = x.name;
    float* base = s.grids.data();
    // The bulk Richardson shear words take the layer from the ground
    // to 6 km (9 km for the deep form).
    if (name == "BRSH" || name == "DBRSH") SHRBLK = {1, 0, name == "BRSH" ? 6000 : 9000};
    // The layer put in SHRBLK is no argument of this call, so it has to be in place beforehand.
    // The bounds of the request's layer are passed for every shear word.
    return raised_call(x, 1, [&](int16_t t, DiagnosticStatus& st) {
        r.getshear(x.w, base, t, SPCBLK.LVL1, SPCBLK.LVL2, s.nx, s.ny, st);
    });
}

// "WIND": the pair of the level pushed.
DiagOutcome wind_pair(DiagWord& x) {
    GrdStk& s = x.s;
    if (!x.fits(2)) return DiagOutcome::kFailed;
    // WIND gets a copy of the count, so a failure leaves the stack at its old height. The ranges 1
    // to nx and 1 to ny cover the full grid.
    int16_t count = s.count;
    WindStatus st;
    WIND(s, s.nx, s.ny, count, 1, s.nx, 1, s.ny, st);
    if (st == kNoFailure) s.count = count;
    return diag_outcome(st);
}

// The trough words: the pair's vorticity in place of the pair.
DiagOutcome vorticity_trough(DiagWord& x) {
    GrdStk& s = x.s;
    DiagnosticRoutines& r = diagnostic_routines();
    DiagnosticStatus st;
    // The top two slots serve as input and output at once. With 5 grids, slots 4 and 5 go in, and
    // lowering the count to 4 leaves the result on top in slot 4. After a failure the count is
    // still 5, but the pair may have been overwritten.
    r.vtcytrough(s.slot(s.count - 1), s.slot(s.count), s.slot(s.count - 1), s.slot(s.count), s.nx,
                 s.ny, x.mode(), st);
    if (st != kNoFailure) return DiagOutcome::kFailed;
    --s.count;
    return DiagOutcome::kDone;
}

} // namespace

// The word must have been found in the table before this is called, as its row is read straight
// away.
DiagOutcome run_diagnostic(DiagWord& x) {
    GrdStk& s = x.s;
    DiagnosticRoutines& r = diagnostic_routines();
    const std::string_view name = x.name;
    // Declared ahead of the switch because C++ does not let a case label jump past an
    // initialisation, and two cases use it in their calls.
    const C8 word8(name.substr(0, std::min<std::size_t>(name.size(), 8)));
    float* base = s.grids.data();
    switch (x.found.row->routine) {
    case DiagRoutine::kIpv:
        return isentropic_pv(x);
    case DiagRoutine::kPv:
        return isobaric_pv(x);
    case DiagRoutine::kErpv:
        return ertel_pv(x);
    // A kind added to this group also needs a place in the routine choice inside stack_routine.
    case DiagRoutine::kIsal:
    case DiagRoutine::kInad:
    case DiagRoutine::kStrm:
    case DiagRoutine::kFrntWave:
    case DiagRoutine::kFrntSpeed:
    case DiagRoutine::kFrntZone:
        return stack_routine(x);
    case DiagRoutine::kJcbn:
        // calcjcbn reports no status, so the word counts as done once it returns.
        r.calcjcbn(s);
        return DiagOutcome::kDone;
    case DiagRoutine::kFrntAdvct:
    case DiagRoutine::kCorfidi:
    case DiagRoutine::kQfVector:
    case DiagRoutine::kBvf:
        return mode_routine(x);
    // The five pair words share one helper and differ just in the routine handed to it.
    case DiagRoutine::kFrtg:
        return pair_in_place(x, r.calcfrtg);
    case DiagRoutine::kVForce:
        return pair_in_place(x, r.calcvforce);
    case DiagRoutine::kRotFrntg:
        return pair_in_place(x, r.rotfrntg);
    case DiagRoutine::kScalarFrntg:
        return pair_in_place(x, r.escalarfrntg);
    case DiagRoutine::kTurb:
        return pair_in_place(x, r.calcturb);
    // The braces keep the status local to this case, so the labels that follow do not jump past
    // its initialisation.
    case DiagRoutine::kHelmholtz: {
        DiagnosticStatus st;
        r.strmfunc_velpot(s, x.mode(), st);
        return diag_outcome(st);
    }
    case DiagRoutine::kVectorStream:
        return vector_stream(x);
    case DiagRoutine::kPsym:
        // Isentropic-type levels store it as a field.
        if (level_begins(SPCBLK.LVL, "IEW")) return DiagOutcome::kNotMine;
        return raised_call(
            x, 0, [&](int16_t t, DiagnosticStatus& st) { r.calcpsym(s.slot(t), s.nx, s.ny, st); });
    case DiagRoutine::kGeos:
        return geos(x);
    case DiagRoutine::kWgeo:
        return geostrophic(x);
    case DiagRoutine::kTwnd:
        return twnd(x);
    case DiagRoutine::kThck:
        return thck(x);
    case DiagRoutine::kDdff:
        return direction(x, true);
    case DiagRoutine::kDrct:
        return direction(x, false);
    case DiagRoutine::kShear:
        return shear(x);
    case DiagRoutine::kWind:
        return wind_pair(x);
    case DiagRoutine::kFlux: {
        // SVMLDV works on what field_over_wind has arranged on the stack, so it must not run when
        // that fails.
        if (!field_over_wind(x)) return DiagOutcome::kFailed;
        StackStatus st;
        SVMLDV(s, st);
        return diag_outcome(st);
    }
    // The helper is given only x, so it has to tell these three kinds apart from the word or its
    // row.
    case DiagRoutine::kAdvect:
    case DiagRoutine::kKinematics:
    case DiagRoutine::kGrad:
        return kinematics(x);
    case DiagRoutine::kDfcp:
    case DiagRoutine::kDfrm:
        return deformation(x);
    case DiagRoutine::kVtcyTrough:
        return vorticity_trough(x);
    case DiagRoutine::kTrvc:
        return diag_outcome(r.trough_ridge(s));
    case DiagRoutine::kDsdxy:
        return derivative(x, 1);
    case DiagRoutine::kDvdxy:
        return derivative(x, 2);
    case DiagRoutine::kThetae:
        return raised_call(x, 3, [&](int16_t t, DiagnosticStatus& st) {
            r.thetae(base, s.nx, s.ny, t, x.mode(), st);
        });
    case DiagRoutine::kStab:
        return stab(x);
    case DiagRoutine::kVtmk:
        return vtmk(x);
    case DiagRoutine::kTthe:
        return tthe(x);
    case DiagRoutine::kSurface:
        return surface(x);
    case DiagRoutine::kFrontsAloft:
        return raised_call(x, 0, [&](int16_t t, DiagnosticStatus& st) {
            r.coldfrontsaloft(s, t, word8.view(), st);
        });
    case DiagRoutine::kSlantwise:
        return raised_call(x, 0, [&](int16_t t, DiagnosticStatus& st) {
            // The hour goes in through a local, so nothing the routine does to that argument can
            // reach SPCBLK.IFHR.
            int16_t hour = SPCBLK.IFHR;
            r.slantwisecape(s, t, s.nx, s.ny, name, 0, hour, st);
        });
    case DiagRoutine::kCsi:
        return raised_call(
            x, 1, [&](int16_t t, DiagnosticStatus& st) { r.calccsi(s, t, word8.view(), st); });
    case DiagRoutine::kMaul:
        return raised_call(x, 0,
                           [&](int16_t t, DiagnosticStatus& st) { r.calcmaul(s, t, name, st); });
    case DiagRoutine::kLids:
        return raised_call(x, 0,
                           [&](int16_t t, DiagnosticStatus& st) { r.calclids(s, t, name, st); });
    case DiagRoutine::kMcs:
        return raised_call(x, 0,
                           [&](int16_t t, DiagnosticStatus& st) { r.mcsmatprob(s, t, name, st); });
    case DiagRoutine::kSectionRel:
    case DiagRoutine::kTangent:
    case DiagRoutine::kNormal:
        return section_relative(x);
    case DiagRoutine::kMapField:
        return map_word(x);
    case DiagRoutine::kDist:
        // The left end of the section is the reference point. The answer is a bool and not a
        // status, hence the choice of outcome here.
        return push_distance(s, MODBLK.xsect_left_lat, MODBLK.xsect_left_lon)
                   ? DiagOutcome::kDone
                   : DiagOutcome::kFailed;
    }
    // Reached by a kind that has no case above; the word then goes on down the chain like one that
    // is no diagnostic word.
    return DiagOutcome::kNotMine;
}

} // namespace nimbo
