#include "fields/grdget.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/console/run_outcome.h"
#include "core/console/statuses.h"
#include "core/console/textrows.h"
#include "core/format/fortran_format.h"
#include "core/grid/gridops.h"
#include "core/grid/gridstack.h"
#include "core/grid/gridstats.h"
#include "core/grid/missing.h"
#include "core/grid/statuses.h"
#include "core/nav/records.h"
#include "core/state/request.h"
#include "fields/fieldnames.h"
#include "fields/getlvl.h"
#include "fields/isentropic_moisture.h"
#include "fields/layertime.h"
#include "fields/lifted_index.h"
#include "fields/read_elsewhere.h"
#include "fields/records.h"
#include "fields/routes.h"
#include "gridfile/data_hours.h"
#include "gridfile/records.h"
#include "gridfile/request_fit.h"
#include "gridfile/tables.h"
#include "kit/messagebox.h"
#include "kit/record_resets.h"
#include "kit/runlog.h"
#include "kit/trace.h"

using nimbo::C10;
using nimbo::C3;
using nimbo::C4;
using nimbo::C8;
using nimbo::FieldStatus;
using nimbo::IsentropicStatus;
using nimbo::kFieldNotFound;
using nimbo::kNoFailure;
using nimbo::ListLine;

namespace {

using nimbo::SPCBLK;

// How one field of a request ended.
enum class Outcome {
    kDone,        // delivered; the layer operator follows
    kDoneNoLayer, // delivered; no layer operator for this field
    kFailed,      // not delivered: failure reporting
    kRefused,     // an isentropic or potential-vorticity refusal
    kEarlyReturn, // not delivered: the call returns at once, quietly
};

struct FieldResult {
    Outcome outcome = Outcome::kDone;
    FieldStatus status;
    IsentropicStatus refusal;                 // the isentropic derivation's own
    bool unclaimed = false;                   // no derivation took the name and no level held it
    std::optional<C4> read_at = std::nullopt; // where it was looked for, if not at the level asked
};

FieldResult done() {
    return {};
}
FieldResult failed(FieldStatus status) {
    return {Outcome::kFailed, status != kNoFailure ? status : kFieldNotFound, {}};
}
FieldResult final_status(FieldStatus status) {
    return status == kNoFailure ? done() : failed(status);
}

// The name of the field last dispatched by any call, nested ones included:
// the label record reads it once at the end of a call.
C8 g_last_fetch;
NIMBO_RECORD_RESET(last_fetch, g_last_fetch = C8{});

// One call's own state.
struct Request {
    C10 name; // the caller's name, left-justified
    int32_t nx = 0, ny = 0;
    bool silent = false;
    bool of_the_line = false; // the line names the field itself (kFetchOfTheLine)
    // The level a field was read at in place of the one asked for (CAPE
    // or CINH at " SFC", LFT4 where the file stores it): the current
    // level after the fetch.
    std::optional<C4> leave_at;
    // The stored field read in place of the one asked for, under another
    // name (LFT4 for LFTX, VVEL for OMEG): the line names it.
    std::optional<C8> shown_as;
    std::size_t points() const {
        return static_cast<std::size_t>(std::max(nx, 0)) *
               static_cast<std::size_t>(std::max(ny, 0));
    }
};

int16_t w16(int32_t v) {
    return static_cast<int16_t>(v);
}

// The level fetch into `grid`; the level and name passed stay as they are.
// `under`, where given, gets the stored name the field was found under
// when that is another than `name` (blank otherwise).
FieldStatus getlvl(const C8& name, float* grid, const Request& rq, const C4& level, int16_t hour,
                   C8* under = nullptr) {
    C8 n = name;
    C4 lv = level;
    FieldStatus status;
    nimbo::take_read_under();
    GETLVL(n, grid, rq.nx, rq.ny, lv, hour, status);
    const C8 found = nimbo::take_read_under();
    if (under != nullptr) *under = status == kNoFailure ? found : C8();
    return status;
}

// Celsius for TEMP and DWPT; surface pressure in hPa.
FieldResult post_process(const Request& rq, float* s, const C4& level) {
    if (rq.name == "TEMP" || rq.name == "DWPT")
        GADDC(s, s, -273.16f, rq.nx, rq.ny, 1, w16(rq.nx), 1, w16(rq.ny));
    if (rq.name == "PRES" && level == " SFC") {
        int32_t nmiss = 0;
        nimbo::GridStatsStatus iret;
        float amin = 0, amax = 0, amean = 0, astd = 0;
        GDSTAT(s, rq.nx, rq.ny, nimbo::GMISS, nmiss, amin, amax, amean, astd, iret);
        // A flat field still has its minimum; too few points present do not.
        if (iret == nimbo::kTooFewValues) // the fetch fails with the statistics' number
            return failed(nimbo::handed_on<FieldStatus>(iret));
        if (amin > 2000.0f) GMULTC(s, s, 0.01f, rq.nx, rq.ny, 1, rq.nx, 1, rq.ny);
    }
    return done();
}

FieldResult refused(IsentropicStatus code) {
    return {Outcome::kRefused, kFieldNotFound, code};
}

// The vertical-motion estimate of the level; "VVEL" gets it negated, as a
// stored OMEG is for VVEL (the estimate has the sign of omega).
// The estimate's status is handed on as the fetch's.
FieldStatus estimated_omega(bool vvel, float* s, int32_t nx, int32_t ny, const C4& level,
                            int16_t hour) {
    nimbo::OmegaStatus status;
    nimbo::field_routes().getomegavvel(s, 1, nx, ny, level, hour, 1, status);
    if (status == kNoFailure && vvel) GMULTC(s, s, -1.0f, nx, ny, 1, nx, 1, ny);
    return nimbo::handed_on<FieldStatus>(status);
}

// A stored vertical motion: Pa/s to hPa/s when its spread says Pa/s; a field
// without spread is computed instead.
FieldResult omega_scaling(const Request& rq, float* s, const C4& level, int16_t hour) {
    int32_t nmiss = 0;
    nimbo::GridStatsStatus iret;
    float amin = 0, amax = 0, amean = 0, astd = 0;
    GDSTAT(s, rq.nx, rq.ny, nimbo::GMISS, nmiss, amin, amax, amean, astd, iret);
    if (iret != kNoFailure)
        return final_status(estimated_omega(rq.name == "VVEL", s, rq.nx, rq.ny, level, hour));
    if (astd > 0.01f) GMULTC(s, s, 0.01f, rq.nx, rq.ny, 1, rq.nx, 1, rq.ny);
    return {Outcome::kDoneNoLayer, kNoFailure, {}};
}

// The one level of a field of one level that the plan view asked for at
// another: a field the open file holds at a single level that is no
// pressure level (PMSL and EMSL at MSL, TMAX at 2M, GUST, PWAT and TSOL at
// SFC) is that level's whatever level the line names, and is headed by it.
// None for a field of several levels, or of one pressure level.
std::optional<C4> single_level(const C8& fetch, const C4& level, int16_t hour) {
    if (nimbo::MODBLK.xsect_size != 1 || nimbo::MODBLK.tsect_size != 1) return std::nullopt;
    const std::vector<C4> held = nimbo::levels_holding(fetch, hour);
    if (held.size() != 1 || held[0] == level.right_justified()) return std::nullopt;
    const std::string code = held[0].left_justified().trimmed();
    if (code.empty() || code.find_first_not_of("0123456789") == std::string::npos)
        return std::nullopt;
    return held[0];
}

// The routing by the kind of level, for a field still missing: constant
// height and sigma, isentropic and potential-vorticity levels. `status` is
// the failure of the field so far.
FieldResult level_kind_routing(const Request& rq, const C10& name, const C8& fetch, float* s,
                               const C4& level, int16_t hour, FieldStatus status) {
    const auto& routes = nimbo::field_routes();
    switch (level[0]) {
    case 'H':
    case 'S': {
        FieldStatus st;
        if (level[0] == 'H') {
            routes.getconsthght(fetch, s, 1, rq.nx, rq.ny, level, hour, st);
        } else {
            nimbo::SigmaStatus sigma;
            routes.getconstsigma(fetch, s, 1, rq.nx, rq.ny, level, hour, sigma);
            st = nimbo::handed_on<FieldStatus>(sigma); // the fetch's status, as the sigma level's
        }
        if (st != kNoFailure) return {Outcome::kEarlyReturn, st, {}};
        return post_process(rq, s, level);
    }
    case 'I':
    case 'E':
    case 'W': {
        const C3 theta(level.view().substr(1, 3));
        if (nimbo::is_isentropic_name(name)) {
            IsentropicStatus err;
            routes.maktht(name, s, 1, theta, hour, rq.nx, rq.ny, err);
            if (err != kNoFailure) return refused(err);
            return post_process(rq, s, level);
        }
        if (name == "DWPT" || name == "RELH")
            return final_status(nimbo::isentropic_moisture(name, s, rq.nx, rq.ny, theta, hour));
        return failed(kFieldNotFound);
    }
    default:
        break;
    }
    const std::string_view head = level.view().substr(0, 2);
    const int16_t kind = head == "PV" ? 1 : (head == "P+" || head == "P-") ? 2 : 0;
    if (kind == 0) {
        // Of a field the line named: a derivation's ingredient is of the
        // level it asks for, or missing.
        if (const std::optional<C4> own =
                rq.of_the_line ? single_level(fetch, level, hour) : std::nullopt) {
            if (getlvl(fetch, s, rq, *own, hour) == kNoFailure) {
                nimbo::note_read_elsewhere(*own);
                return post_process(rq, s, *own);
            }
        }
        FieldResult r = failed(status);
        r.unclaimed = true;
        return r;
    }
    IsentropicStatus err;
    routes.makepv(name, s, 1, level, kind, nimbo::pv_quantity(name), hour, rq.nx, rq.ny, err);
    if (err != kNoFailure) return refused(err);
    return post_process(rq, s, level);
}

// The precipitable-water names PWAT, PWAI, PWAC ... are computed as PWATER;
// their fourth letter gives the unit: 3 (x10), 2 (x0.3937), 1 or 0 (none).
int pwater_unit(C10& name) {
    if (name.view().substr(0, 3) != "PWA" || name == "PWATER") return 0;
    const char unit_letter = name[3];
    name = C10("PWATER");
    return unit_letter == 'T' ? 3 : unit_letter == 'I' ? 2 : unit_letter == 'C' ? 1 : 0;
}

// A stability index (PWATER in the unit asked for).
FieldResult stability(const Request& rq, const C10& name, int pwat_unit, float* s, const C4& level,
                      int16_t hour) {
    FieldStatus fetched; // the index's, as the fetch's
    nimbo::field_routes().getstab(name, s, 1, rq.nx, rq.ny, level, hour, 0, fetched);
    if (name == "PWATER" && (pwat_unit == 2 || pwat_unit == 3)) {
        nimbo::runlog::line((ListLine("***** GRDGET: CALC/CONVERT PWAT 2 - ") << pwat_unit).str());
        const float factor = pwat_unit == 3 ? 10.0f : 0.3937f;
        GMULTC(s, s, factor, rq.nx, rq.ny, 1, rq.nx, 1, rq.ny);
    }
    ListLine out("GRDGET: OUT = ");
    if (rq.nx >= 5)
        for (int32_t j = 1; j <= std::min(10, rq.ny); ++j)
            out << s[static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(rq.nx) + 4];
    nimbo::runlog::line(out.str());
    return final_status(fetched);
}

// 1-based position of the name in the list, 0 when absent.
int32_t position(const C10& name, std::initializer_list<const char*> names) {
    int32_t k = 0;
    for (const char* n : names) {
        ++k;
        if (name == n) return k;
    }
    return 0;
}

// A lifted index read at the ground (or the lowest layer), under its own
// name where the file stores it, else under the first other it stores.
FieldStatus lifted_index(Request& rq, float* s, int16_t hour) {
    const C8 asked(rq.name.view().substr(0, 8));
    FieldStatus status = kFieldNotFound;
    for (const auto& [n, lv] : nimbo::lifted_index_tries(asked, hour)) {
        status = getlvl(n, s, rq, lv, hour);
        if (status != kNoFailure) continue;
        nimbo::note_read_elsewhere(lv);
        if (!(n == asked)) rq.shown_as = n;
        break;
    }
    return status;
}

// The per-field dispatch: one level, one hour, into slot `s`.
FieldResult dispatch(Request& rq, float* s, const C4& level, int16_t hour) {
    const auto& routes = nimbo::field_routes();
    const C10& name = rq.name;
    const int32_t nx = rq.nx, ny = rq.ny;
    nimbo::MOTION_IN_PA = false;
    SPCBLK.LVL = level;
    const C8 fetch(name == "TMPK" ? std::string_view("TEMP") : name.view().substr(0, 8));
    g_last_fetch = fetch;
    FieldStatus status;

    if (name == "THTA" || name == "THTV") {
        const int32_t kind = name == "THTA" ? nimbo::kThetaPlain : nimbo::kThetaVirtual;
        routes.theta(s, 1, nx, ny, level, hour, kind, status);
        return final_status(status);
    }
    if (nimbo::is_moisture_name(name)) {
        routes.mixr(s, nx, ny, level, hour, name, status);
        if (status == kNoFailure) return post_process(rq, s, level);
        return level_kind_routing(rq, name, fetch, s, level, hour, status);
    }

    C8 under;
    status = getlvl(fetch, s, rq, level, hour, &under);
    if (status == kNoFailure) {
        if (!under.blank()) rq.shown_as = under;
        if (name == "VVEL" || name == "OMEG") return omega_scaling(rq, s, level, hour);
        return post_process(rq, s, level);
    }

    if (name == "LIFT" || name == "LFTX") {
        const C4 kept = SPCBLK.LVL;
        const FieldStatus st = lifted_index(rq, s, hour);
        SPCBLK.LVL = kept;
        if (st == kNoFailure) return post_process(rq, s, level);
        return stability(rq, name, 0, s, level, hour);
    }
    if (level == " SFC") {
        // The air at the ground is the file's at 2 m, its wind at 10 m.
        for (const C4 near : {C4("  2M"), C4(" 10M")}) {
            status = getlvl(fetch, s, rq, near, hour);
            if (status != kNoFailure) continue;
            nimbo::note_read_elsewhere(near);
            return post_process(rq, s, level);
        }
    }
    if (name == "CAPE" || name == "CINH") {
        // Found, the surface stays the current level; not found, the
        // request keeps the level it came with.
        status = getlvl(fetch, s, rq, C4(" SFC"), hour);
        if (status != kNoFailure) {
            FieldResult r = failed(status);
            r.read_at = C4(" SFC");
            return r;
        }
        rq.leave_at = C4(" SFC");
        nimbo::note_read_elsewhere(C4(" SFC"));
        return post_process(rq, s, level);
    }
    if (name == "THTE" || name == "EPOT") return {Outcome::kEarlyReturn, status, {}};
    if (const int16_t q = nimbo::pv_quantity(name); q > 0) {
        IsentropicStatus err;
        routes.makepv(name, s, 1, level, 0, q, hour, nx, ny, err);
        if (err != kNoFailure) return refused(err);
        return post_process(rq, s, level);
    }
    if (name == "VTMK") {
        FieldStatus st;
        routes.calcvtemp(s, nx, ny, level, hour, st);
        if (st == kNoFailure) return post_process(rq, s, level);
        status = st;
    }
    // The best (four-layer) lifted index is one field of the ground, which
    // a run stores at the ground (SFC) or over its lowest layers (B090):
    // asked at a level the file does not hold it at, the file's own is
    // drawn and dumped under the level it is stored at, and the line says
    // so. A file without it has it computed from the columns (the
    // stability grids below).
    if (name == "LFT4") {
        const std::vector<C4> held = nimbo::levels_holding(C8("LFT4"), hour);
        const auto sfc = std::find(held.begin(), held.end(), C4(" SFC"));
        const C4 stored = sfc != held.end() ? *sfc : held.empty() ? C4() : held.front();
        const FieldStatus st = held.empty() ? kFieldNotFound : getlvl(fetch, s, rq, stored, hour);
        SPCBLK.LVL = level;
        if (st == kNoFailure) {
            nimbo::CNTBLK.label_level1 = stored;
            if (nimbo::file_has_level(level)) // else refused for the level
                nimbo::outcome::notice("LFT4 IS STORED AT " + stored.trimmed() + ", NOT AT " +
                                       level.trimmed() + " - THE FILE'S " + stored.trimmed() +
                                       " FIELD IS DRAWN");
            rq.leave_at = stored;
            nimbo::note_read_elsewhere(stored);
            return post_process(rq, s, stored);
        }
    }
    C10 stab_name = name;
    const int pwat_unit = pwater_unit(stab_name);
    if (nimbo::is_stability_name(stab_name))
        return stability(rq, stab_name, pwat_unit, s, level, hour);

    if (const int32_t v = position(name, {"PWBZ", "TWBZ", "HWBZ"}); v > 0) {
        FieldStatus made; // the derivation's, as the fetch's
        routes.calcwbz(s, 1, nx, ny, level, hour, v, made);
        return final_status(made);
    }
    if (const int32_t v = position(name, {"WBTK", "WBTC", "WBTF"}); v > 0) {
        FieldStatus made; // the derivation's, as the fetch's
        routes.calcwbt(s, 1, nx, ny, level, hour, v, made);
        return final_status(made);
    }
    if (const int32_t v = position(name, {"CNPR", "CNPD"}); v > 0) {
        status = kNoFailure;
        routes.condpr(s, 1, nx, ny, level, hour, v, status);
        return final_status(status);
    }
    if (name == "DENS") {
        status = kNoFailure;
        routes.calcdensity(s, 1, nx, ny, level, hour, status);
        return final_status(status);
    }

    if (name == "OMGA" || name == "OMEG" || name == "VVEL" || name == "VRTV") {
        const char* alt = name == "OMGA"   ? "OMEG"
                          : name == "OMEG" ? "VVEL"
                          : name == "VVEL" ? "OMEG"
                                           : nullptr;
        if (alt != nullptr && getlvl(C8(alt), s, rq, level, hour) == kNoFailure) {
            rq.shown_as = C8(alt);
            if (!(name == "OMGA")) GMULTC(s, s, -1.0f, nx, ny, 1, nx, 1, ny);
            nimbo::MOTION_IN_PA = true; // not scaled as a stored one is
            return {Outcome::kDoneNoLayer, kNoFailure, {}};
        }
        return final_status(estimated_omega(name == "VVEL", s, nx, ny, level, hour));
    }
    return level_kind_routing(rq, name, fetch, s, level, hour, status);
}

bool plan_view() {
    return nimbo::MODBLK.xsect_size == 1 && nimbo::MODBLK.tsect_size == 1;
}

void clear_operators() {
    SPCBLK.layer_word = nimbo::LEVL;
    SPCBLK.time_word = nimbo::TNONE;
}

void report_refusal(const Request& rq, IsentropicStatus code) {
    if (!rq.silent) {
        std::string line = " NO ISENTROPIC DATA CALCULATED ";
        if (code == nimbo::kNotEnoughData)
            line = " NO ISENTROPIC DATA CALCULATED - NOT ENOUGH DATA ";
        else if (code == nimbo::kBottomPressureMissing)
            line = " NO ISENTROPIC DATA CALCULATED -                    BOTTOM PRESSURE MISSING ";
        WTVLMLN(0, line);
        nimbo::outcome::reason(line);
        if (plan_view()) TWAIT(-1);
    }
    clear_operators();
}

// A name no derivation took, that the open file holds at no level and hour
// (nor under another name the level fetch tries) and that the converters
// give no parameter: not a field at all, so the data are not to blame.
bool unknown_word(const FieldResult& r, const C10& name) {
    const C8 stored(name.view().substr(0, 8));
    return r.unclaimed && r.status == kFieldNotFound && !nimbo::has_stored_alternates(stored) &&
           !nimbo::in_parameter_table(stored) && !nimbo::in_conversion_table(stored);
}

// " - THE DATA FILE HOLDS ONLY HOUR 120" when the file has no `hour`.
std::string hours_beside(int16_t hour) {
    const std::vector<int32_t> hours = nimbo::listed_hours();
    if (hours.empty() || std::find(hours.begin(), hours.end(), hour) != hours.end()) return {};
    return " - " + nimbo::hours_held();
}

// " - THE DATA FILE HOLDS TEMP ONLY AT SFC" when the file holds the field,
// but not at `level` (or not at `hour`: the hours that hold it); " - THE DATA FILE HOLDS NO CAPE -
// ITS FIELDS ARE
// ..." when it holds it nowhere.
std::string levels_beside(const C8& stored, const C4& level, int16_t hour) {
    const std::vector<C4> held = nimbo::levels_holding(stored, hour);
    if (held.empty()) {
        const std::string fields = nimbo::fields_held(stored);
        return fields.empty() ? std::string() : " - " + fields;
    }
    // The hours holding it, where the file has the hour yet not the field
    // there (a file without the hour says so on its own).
    const std::vector<int16_t> hours = nimbo::hours_holding(stored);
    const std::vector<int32_t> listed = nimbo::listed_hours();
    const bool hour_listed = std::find(listed.begin(), listed.end(), hour) != listed.end();
    if (std::find(held.begin(), held.end(), level.right_justified()) != held.end() &&
        (!hour_listed || std::find(hours.begin(), hours.end(), hour) != hours.end()))
        return {};
    return " - " + nimbo::levels_held(stored, hour);
}

// True when the file holds the precipitation `source` at the ground at
// `hour`: a word of its family that was not found then names a period
// or unit the file stores under no name of its own ("TPC06").
bool source_there(const C8& source, int16_t hour) {
    const std::vector<C4> held = nimbo::levels_holding(source, hour);
    const std::vector<int16_t> hours = nimbo::hours_holding(source);
    return std::find(held.begin(), held.end(), C4(" SFC")) != held.end() &&
           std::find(hours.begin(), hours.end(), hour) != hours.end();
}

// The reason a field is not found, with what the file holds beside it
// (`beside`); said once a line: a word tried again at a second level names
// that level, and not the file's fields again.
void say_not_found(std::string head, const std::string& beside) {
    // The reasons are kept with single blanks (a level word's " SFC").
    head.erase(
        std::unique(head.begin(), head.end(), [](char a, char b) { return a == ' ' && b == ' '; }),
        head.end());
    const std::vector<std::string> told = nimbo::outcome::reasons();
    const auto told_any = [&](auto&& match) {
        return std::any_of(told.begin(), told.end(), match);
    };
    if (told_any([&](const std::string& r) { return r == head || r.rfind(head + " - ", 0) == 0; }))
        return;
    const bool fields_told =
        told_any([&](const std::string& r) { return r.find(beside) != std::string::npos; });
    nimbo::outcome::reason(head + (beside.empty() || fields_told ? std::string() : beside));
}

// `told`: the fetch already noted why it failed (an ingredient's own line);
// the ingredients noted missing after `ingredients_before` are named.
void report_failure(const Request& rq, const FieldResult& r, const C4& level, int16_t hour,
                    bool told, std::size_t ingredients_before) {
    const FieldStatus status = r.status;
    // A precipitation word is made of the run's field at the ground: that
    // one is missing.
    const C8 asked(rq.name.view().substr(0, 8));
    const C8 source = nimbo::precipitation_source(asked);
    const bool made = !source.trimmed().empty() && !(source == asked.left_justified());
    const C4 read_at = made ? C4(" SFC") : r.read_at.value_or(level);
    const C8 stored = made ? source : asked;
    if (!rq.silent) {
        const bool inventory = status == nimbo::kInventoryError;
        if (status == kFieldNotFound || inventory) {
            const std::string line = " ---- " + rq.name.str() + " " +
                                     level.right_justified().str().insert(0, 6, ' ') + " " +
                                     nimbo::fmt_i(hour, 4) + " " +
                                     (inventory ? " NOT FOUND - POSSIBLE INVENTORY ERROR  ----  "
                                                : " NOT FOUND - TRY AGAIN  ----  ");
            WTVLMLN(2, line);
            if (unknown_word(r, rq.name))
                nimbo::outcome::reason(rq.name.trimmed() +
                                       " IS NOT A FIELD OR COMMAND WORD - LIST SHOWS THE FIELDS "
                                       "OF THE DATA FILE");
            else if (const std::string family = stored.trimmed().substr(0, 3);
                     made && source_there(stored, hour))
                say_not_found(rq.name.trimmed() + " NOT FOUND AT LEVEL " + read_at.trimmed() +
                                  " HOUR " + std::to_string(hour) + " - THE DATA FILE HOLDS NO " +
                                  asked.trimmed() + ", NOR " + family + "1 TO " + family +
                                  "6 - ITS " + stored.trimmed() + " IS READ AS \"" +
                                  stored.trimmed() + "\"",
                              {});
            else
                say_not_found(rq.name.trimmed() + " NOT FOUND AT LEVEL " + read_at.trimmed() +
                                  " HOUR " + std::to_string(hour) +
                                  nimbo::outcome::missing_ingredients(ingredients_before) +
                                  hours_beside(hour) +
                                  (made ? " - IT IS MADE OF " + stored.trimmed() : ""),
                              levels_beside(stored, read_at, hour));
            if (inventory)
                WMessageBox(nimbo::kButtonsOk, nimbo::kIconStop, 1,
                            "PARAMETER NOT FOUND - POSSIBLE INVENTORY ERROR.           SEE LOG FOR "
                            "DETAILS",
                            "Error");
        } else if (!told) {
            // A stored grid that could not be read, a derivation without its
            // own message: an unattended run names the field.
            nimbo::outcome::reason(rq.name.trimmed() + " COULD NOT BE READ OR FORMED AT LEVEL " +
                                   level.trimmed() + " HOUR " + std::to_string(hour) + " (STATUS " +
                                   std::to_string(status.number()) + ")" +
                                   nimbo::outcome::missing_ingredients(ingredients_before));
        }
        if (plan_view() && nimbo::WRKNAM.result_word == 1) TWAIT(-1);
    }
    clear_operators();
}

// A field the line named, delivered read under another name: the line's
// title and dump name the field shown, and the run says so.
void tell_shown_instead(const Request& rq, const C4& asked_at, int16_t hour) {
    if (!rq.of_the_line || !rq.shown_as) return;
    const C4 read = nimbo::level_read_elsewhere();
    nimbo::tell_shown_instead(rq.name, *rq.shown_as, asked_at, read.blank() ? asked_at : read,
                              hour);
}

// A field of one level read at its own where the line named a level the
// file has no field at ("CAPE B999"): refused, naming the level.
bool at_no_level_of_the_file(const Request& rq, const C4& asked, int16_t hour) {
    if (!rq.of_the_line || nimbo::level_read_elsewhere().blank() || nimbo::file_has_level(asked))
        return false;
    nimbo::outcome::reason(nimbo::no_level_reason(rq.name, asked, hour));
    return true;
}

} // namespace

void GRDGET(C10& name, float* grid, int32_t& nx, int32_t& ny, FieldStatus& status) {
    nimbo::trace([&] {
        return (ListLine("grdget start ") << nx << ny << name.str() << SPCBLK.layer_word).str();
    });
    const C10 caller_name = name;
    const int32_t caller_nx = nx, caller_ny = ny;
    const C4 kept_level = SPCBLK.LVL;
    // The operators as asked: nested fetches of derivations may change them.
    const nimbo::SpcBlk req = SPCBLK;

    Request rq;
    rq.name = name.left_justified();
    rq.nx = nx;
    rq.ny = ny;
    rq.silent = status == nimbo::kSilentFetch;
    rq.of_the_line = status == nimbo::kFetchOfTheLine;
    status = kNoFailure;

    auto& labels = nimbo::CNTBLK;
    labels.label_hour1 = labels.label_hour2 = -999;
    labels.label_level1 = labels.label_level2 = C4("-999");
    labels.label_file = nimbo::FILBLK.current_file;

    const std::size_t n = rq.points();
    auto slot = [&](int t) { return grid + static_cast<std::size_t>(t - 1) * n; };

    // How deep this call sits in derivations that fetch their ingredients;
    // back to 0 as every call returns: needs no reset.
    static int depth = 0;
    struct Nesting {
        Nesting() { ++depth; }
        ~Nesting() { --depth; }
    } nesting;
    // What a derivation's own fetches read is no level of the field it
    // makes: the caller's note is kept through them.
    const C4 callers_note = nimbo::level_read_elsewhere();
    nimbo::set_read_elsewhere(C4());

    // One field into slot t; false when the call ends with it.
    auto run = [&](int t, const C4& level, int16_t hour, Outcome& outcome) {
        const std::size_t reasons_before = nimbo::outcome::reasons().size();
        const std::size_t ingredients_before = nimbo::outcome::ingredient_mark();
        const FieldResult r = dispatch(rq, slot(t), level, hour);
        outcome = r.outcome;
        switch (r.outcome) {
        case Outcome::kDone:
        case Outcome::kDoneNoLayer:
            return true;
        case Outcome::kFailed:
            if (rq.silent)
                nimbo::outcome::missing_ingredient(depth, rq.name.trimmed() + " AT " +
                                                              r.read_at.value_or(level).trimmed() +
                                                              " HOUR " + std::to_string(hour));
            report_failure(rq, r, level, hour, nimbo::outcome::reasons().size() > reasons_before,
                           ingredients_before);
            break;
        case Outcome::kRefused:
            report_refusal(rq, r.refusal);
            break;
        case Outcome::kEarlyReturn:
            break;
        }
        status = r.status;
        return false;
    };

    const nimbo::OperatorHours hours = nimbo::operator_hours(req);
    bool delivered = true;
    for (int t = 1; t <= hours.count && delivered; ++t) {
        const int16_t hour = t == 1 ? hours.first : hours.second;
        (t == 1 ? labels.label_hour1 : labels.label_hour2) = hour;
        const C4 first = nimbo::first_layer_level(req);
        labels.label_level1 = first;
        Outcome outcome{};
        delivered = run(t, first, hour, outcome);
        if (!delivered || outcome == Outcome::kDoneNoLayer || !nimbo::layer_has_second_level(req))
            continue;
        const C4 second = req.LVL2;
        labels.label_level2 = second;
        delivered = run(t + 1, second, hour, outcome);
        if (delivered) nimbo::combine_levels(req, slot(t), slot(t + 1), nx, ny);
    }
    if (delivered) {
        if (hours.count == 2) nimbo::combine_hours(req, slot(1), slot(2), nx, ny);
        nimbo::write_field_label(g_last_fetch == "PRES");
    }

    if (delivered && depth == 1 &&
        at_no_level_of_the_file(rq, nimbo::first_layer_level(req), hours.first)) {
        delivered = false;
        status = kFieldNotFound;
        clear_operators();
    }
    if (depth == 1) nimbo::set_delivered_under(delivered && rq.shown_as ? *rq.shown_as : C8());
    if (delivered && depth == 1) tell_shown_instead(rq, nimbo::first_layer_level(req), hours.first);
    SPCBLK.LVL = rq.leave_at && delivered ? *rq.leave_at : kept_level;
    // A level the field was read at stands for a field of one level; a
    // layer's two, or a failure, leave none.
    if (!delivered || nimbo::layer_has_second_level(req) ||
        nimbo::level_read_elsewhere() == nimbo::first_layer_level(req))
        nimbo::set_read_elsewhere(C4());
    if (depth > 1) nimbo::set_read_elsewhere(callers_note);
    nx = caller_nx;
    ny = caller_ny;
    name = caller_name;
    nimbo::trace([&] {
        return (ListLine("grdget end ") << status.number() << SPCBLK.LVL.str() << nx << ny).str();
    });
}
