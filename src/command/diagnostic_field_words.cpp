#include "command/diagnostic_handlers.h"

#include <algorithm>
#include <string>

#include "core/console/run_outcome.h"
#include "core/grid/gridops.h"
#include "core/grid/missing.h"
#include "core/grid/section_longitudes.h"
#include "core/nav/map_fields.h"
#include "core/nav/records.h"
#include "core/state/request.h"
#include "fields/read_elsewhere.h"
#include "sounding/library/grid_fields.h"

using namespace nimbo;

DiagOutcome nimbo::stab(DiagWord& x) {
    GrdStk& s = x.s;
    if (!x.fits(2, 2)) return DiagOutcome::kFailed;
    const int k = s.count + 1;
    if (fetch_into_slot(s, "PRES", k) != kNoFailure) return DiagOutcome::kFailed;
    GMULTC(s.slot(k), s.slot(k), 100.0f, s.nx, s.ny, 1, s.nx, 1, s.ny);
    if (fetch_into_slot(s, "HGHT", k + 1) != kNoFailure) return DiagOutcome::kFailed;
    const int16_t nx = x.nx16(), ny = x.ny16();
    GMLTDV(s.slot(k), s.slot(k + 1), s.slot(k), -1, s.nx, s.ny, 1, nx, 1, ny);
    if (x.mode() == 1) {
        float* a = s.slot(k);
        GADDC(a, a, 0.0f, s.nx, s.ny, 1, nx, 1, ny);
        ZEROPM(a, s.nx, s.ny, 1, nx, 1, ny, -1);
        GADDC(a, a, 0.0f, s.nx, s.ny, 1, nx, 1, ny);
        GMATH(a, a, "INVS    ", s.nx, s.ny, 1, nx, 1, ny);
    }
    s.count = static_cast<int16_t>(k);
    WRKNAM.set(k, x.name.substr(0, 4));
    return DiagOutcome::kDone;
}

DiagOutcome nimbo::vtmk(DiagWord& x) {
    GrdStk& s = x.s;
    if (!x.fits(3)) return DiagOutcome::kFailed;
    const int k = s.count + 1;
    if (fetch_into_slot(s, "TEMP", k) != kNoFailure ||
        fetch_into_slot(s, "DWPT", k + 1) != kNoFailure ||
        fetch_into_slot(s, "PRES", k + 2) != kNoFailure)
        return DiagOutcome::kFailed;
    std::vector<float> out(s.points());
    FieldStatus st;
    CALCVTEMP(out.data(), s.slot(k), s.slot(k + 2), s.slot(k + 1), s.nx, s.ny, st);
    if (st != kNoFailure) return DiagOutcome::kFailed;
    std::copy(out.begin(), out.end(), s.slot(k));
    s.count = static_cast<int16_t>(k);
    WRKNAM.set(k, "VTMK");
    return DiagOutcome::kDone;
}

DiagOutcome nimbo::tthe(DiagWord& x) {
    GrdStk& s = x.s;
    if (!x.fits(2, 3)) return DiagOutcome::kFailed;
    const int k = s.count + 1;
    if (fetch_into_slot(s, "PRES", k) != kNoFailure) return DiagOutcome::kFailed;
    DiagnosticStatus st;
    diagnostic_routines().thetae(s.grids.data(), s.nx, s.ny, static_cast<int16_t>(k + 1), 1, st);
    if (st != kNoFailure) return DiagOutcome::kFailed;
    TMPTHE(s.slot(k + 1), s.slot(k), s.nx, s.ny, s.slot(k));
    s.count = static_cast<int16_t>(k);
    WRKNAM.set(k, "TTHE");
    return DiagOutcome::kDone;
}

DiagOutcome nimbo::surface(DiagWord& x) {
    GrdStk& s = x.s;
    if (!x.fits(1, 2)) return DiagOutcome::kFailed;
    const C4 level = SPCBLK.LVL;
    // Read at their own level whatever level the line names, but not at
    // one the file has no field at.
    if (!file_has_level(level)) {
        outcome::reason(no_level_reason(C10(x.name), level, SPCBLK.IFHR));
        return DiagOutcome::kFailed;
    }
    if (x.name != "PMSL") SPCBLK.LVL = " SFC";
    const C4 fetched_at = SPCBLK.LVL;
    // The best lifted index: a stored LFTB (of older files, in kelvin), else
    // the converters' LFT4, which a file without it has made of its columns.
    const bool best_lift = x.name == "LFTB";
    FieldStatus st = fetch_into_slot(s, x.name == "PSFC" ? "PRES" : x.name, s.count + 1, best_lift);
    const bool kelvin = best_lift && st == kNoFailure;
    const bool as_lft4 = best_lift && st != kNoFailure;
    if (as_lft4) st = fetch_into_slot(s, "LFT4", s.count + 1);
    C4 read_at = level_read_elsewhere();
    if (read_at.blank()) read_at = fetched_at;
    // Read under another name than the word's: the line names that one.
    const C8 under = as_lft4 ? C8("LFT4") : delivered_under();
    if (st == kNoFailure && !under.blank())
        tell_shown_instead(C10(x.name), under, level, read_at, SPCBLK.IFHR);
    SPCBLK.LVL = level;
    if (st != kNoFailure) return best_lift ? DiagOutcome::kFailed : DiagOutcome::kNotMine;
    ++s.count;
    if (kelvin)
        for (float *p = s.slot(s.count), *e = p + s.points(); p != e; ++p)
            if (!is_missing(*p)) *p -= 273.16f;
    WRKNAM.set(s.count, x.name.substr(0, 4));
    // A field of the ground (or of the sea level) fetched at another level
    // is headed with its own.
    WRKNAM.set_fetched(s.count, read_at == level ? C4() : read_at);
    return DiagOutcome::kDone;
}

DiagOutcome nimbo::map_word(DiagWord& x) {
    GrdStk& s = x.s;
    if (!x.fits(1)) return DiagOutcome::kFailed;
    const std::size_t reasons = outcome::reason_mark();
    if (map_field_into(x.span(s.count + 1), x.name) != kNoFailure) {
        // Only some files store the others: the line names the one missing.
        outcome::forget_reasons(reasons);
        outcome::reason(std::string(x.name) +
                        " IS A MAP FIELD THE DATA FILE DOES NOT STORE, NOR ITS GRID GIVE");
        return DiagOutcome::kFailed;
    }
    // Along a cross section the longitudes run on across 180 degrees.
    if (x.name == "ALON" && MODBLK.xsect_size > 1) fold_section_longitudes(x.span(s.count + 1));
    ++s.count;
    WRKNAM.set(s.count, x.name.substr(0, 4));
    return DiagOutcome::kDone;
}
