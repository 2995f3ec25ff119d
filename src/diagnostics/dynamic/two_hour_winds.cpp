// The isallobaric and the inertial-advective wind (geostrophic.h): the
// hour pair, the stack and the formulas.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/console/run_outcome.h"
#include "core/console/textrows.h"
#include "core/format/fortran_format.h"
#include "core/grid/missing.h"
#include "core/grid/stackops.h"
#include "core/state/request.h"
#include "diagnostics/dynamic/column.h"
#include "diagnostics/dynamic/geostrophic.h"
#include "diagnostics/dynamic/ingredients.h"
#include "diagnostics/dynamic/planes.h"
#include "gridfile/records.h"
#include "gridfile/statuses.h"
#include "gridfile/tables.h"
#include "kit/runlog.h"
#include "kit/trace.h"

namespace {

using namespace nimbo;

// Forecast hours read from the file's table at most.
constexpr int32_t kHourLimit = 2000;
constexpr float kSecondsPerHour = 3600.0f;

// The two texts of each failure, in text row 2 and in the log.
struct HourTexts {
    std::string one_hour_row, one_hour_log, last_hour;
};

const HourTexts kIsallobaricTexts{
    " UNABLE TO CALCULATE ISALLOBARIC WIND - MISSING SECOND FORECAST HOUR  ",
    " UNABLE TO CALCULATE ISALLOBARIC WIND - MISSING SECOND FORECAST HOUR  ",
    " UNABLE TO CALCULATE ISALLOBARIC WIND - MISSING FHRS #2  "};
const HourTexts kInertialTexts{
    " UNABLE TO CALCULATE INERTIAL ADVECTIVE WIND - MISSING SECOND FORECAST HOUR  ",
    " UNABLE TO CALCULATE INERTIAL ADVECTIVE - MISSING SECOND FORECAST HOUR  ",
    " UNABLE TO CALCULATE INERTIAL ADVECTIVE - MISSING FHRS #2  "};

// The row line goes to the log as well; a log text of its own follows it.
// The row's words are the run's reason.
void tell(const std::string& row, const std::string& log) {
    WTVLMLN(2, row);
    if (log != row) runlog::line(log);
    outcome::failure(row);
}

// The request's hour h1 and the entry after its last occurrence in the
// file's hour table, h2; false after the failure's texts when the file has
// one hour, or h1 is its last hour or none of its hours.
bool hour_pair(const HourTexts& texts, int16_t& h1, int16_t& h2) {
    if (DIRSEL.NBRFHR == 1) {
        tell(texts.one_hour_row, texts.one_hour_log);
        return false;
    }
    std::vector<int16_t> table(kHourLimit);
    FileListStatus st;
    GDFHRS(table, kHourLimit, st);
    const int32_t n = st == kNoFailure || st == table_cut_at(kHourLimit)
                          ? std::min(DIRSEL.NBRFHR, kHourLimit)
                          : 0;
    h1 = SPCBLK.IFHR;
    int32_t match = -1;
    for (int32_t e = 0; e < n; ++e)
        if (table[static_cast<std::size_t>(e)] == h1) match = e;
    if (match < 0 || match + 1 >= n || table[static_cast<std::size_t>(match) + 1] == h1) {
        tell(texts.last_hour, texts.last_hour);
        return false;
    }
    h2 = table[static_cast<std::size_t>(match) + 1];
    return true;
}

// A wind from the hours h1 and h2 on NX by NY points into u and v; the
// status of its fetches.
using TwoHourWind = DiagnosticStatus (*)(int32_t nx, int32_t ny, int16_t h1, int16_t h2,
                                         std::vector<float>& u, std::vector<float>& v);

// The two-hour wind into slots T and T+1 (see geostrophic.h), fetched at
// the request's level alone.
DiagnosticStatus two_hour_wind(GrdStk& stack, const HourTexts& texts, bool name_slots,
                               TwoHourWind compute) {
    const int t = stack.count;
    if (t < 1 || !stack.has_slot(t + 1)) return kNoSuchSlot;
    int16_t h1 = 0, h2 = 0;
    if (!hour_pair(texts, h1, h2)) return kNoSecondHour;
    const std::size_t np = stack.points();
    std::vector<float> u(np, GMISS), v(np, GMISS);
    DiagnosticStatus status;
    {
        const RequestWordsGuard guard;
        request_single_level(guard.level());
        status = compute(stack.nx, stack.ny, h1, h2, u, v);
    }
    if (status != kNoFailure) {
        std::fill(u.begin(), u.end(), GMISS);
        std::fill(v.begin(), v.end(), GMISS);
    }
    std::copy(u.begin(), u.end(), stack.slot(t));
    std::copy(v.begin(), v.end(), stack.slot(t + 1));
    if (status == kNoFailure) {
        stack.count = static_cast<int16_t>(t + 1);
        if (name_slots) {
            WRKNAM.set(t, "UGEO");
            WRKNAM.set(t + 1, "VGEO");
        }
    }
    return status;
}

// The map fields at the request's hour.
DiagnosticStatus map_fields(std::vector<float>& dmap, std::vector<float>& f) {
    if (const DiagnosticStatus st = fetch_map_field("DMAP", dmap); st != kNoFailure) return st;
    return fetch_map_field("FFFF", f);
}

// The isallobaric wind of the height ("PSYM" where there is no "HGHT").
DiagnosticStatus isallobaric(int32_t nx, int32_t ny, int16_t h1, int16_t h2, std::vector<float>& u,
                             std::vector<float>& v) {
    const std::size_t np = u.size();
    FieldFetcher fetch(nx, ny);
    std::vector<float> dmap(np), f(np), z(np), ug1(np), vg1(np), ug2(np), vg2(np);
    const auto geostrophic = [&](std::vector<float>& ug, std::vector<float>& vg) {
        DiagnosticStatus st = fetch("HGHT", z.data());
        if (st != kNoFailure) st = fetch("PSYM", z.data());
        if (st == kNoFailure)
            geostrophic_wind(z.data(), dmap.data(), f.data(), nx, ny, 1, static_cast<int16_t>(nx),
                             1, static_cast<int16_t>(ny), ug.data(), vg.data());
        return st;
    };
    SPCBLK.IFHR = h1;
    if (const DiagnosticStatus st = map_fields(dmap, f); st != kNoFailure) return st;
    if (const DiagnosticStatus st = geostrophic(ug1, vg1); st != kNoFailure) return st;
    SPCBLK.IFHR = h2;
    if (const DiagnosticStatus st = geostrophic(ug2, vg2); st != kNoFailure) return st;
    const float dt = static_cast<float>(h2 - h1) * kSecondsPerHour;
    for (std::size_t q = 0; q < np; ++q) {
        if (is_absent(ug1[q]) || is_absent(vg1[q]) || is_absent(ug2[q]) || is_absent(vg2[q]))
            continue;
        const float fdt = f[q] * dt;
        u[q] = (vg1[q] - vg2[q]) / fdt;
        v[q] = (ug2[q] - ug1[q]) / fdt;
    }
    return kNoFailure;
}

// The inertial-advective wind of the winds at the two hours.
DiagnosticStatus inertial_advective(int32_t nx, int32_t ny, int16_t h1, int16_t h2,
                                    std::vector<float>& u, std::vector<float>& v) {
    const std::size_t np = u.size();
    FieldFetcher fetch(nx, ny);
    std::vector<float> dmap(np), f(np), u1(np), v1(np), u2(np), v2(np);
    SPCBLK.IFHR = h1;
    if (const DiagnosticStatus st = map_fields(dmap, f); st != kNoFailure) return st;
    if (const DiagnosticStatus st = fetch("UGRD", u1.data()); st != kNoFailure) return st;
    if (const DiagnosticStatus st = fetch("VGRD", v1.data()); st != kNoFailure) return st;
    SPCBLK.IFHR = h2;
    if (const DiagnosticStatus st = fetch("UGRD", u2.data()); st != kNoFailure) return st;
    if (const DiagnosticStatus st = fetch("VGRD", v2.data()); st != kNoFailure) return st;

    // The second wind is differenced, the first read at the point.
    MissingMask missing;
    mark_absent(u2, missing);
    mark_absent(v2, missing);
    missing = spread(missing, nx, ny);
    for (const std::vector<float>* p : {&u1, &v1, &dmap})
        mark_absent(*p, missing);
    std::vector<float> u2x(np), u2y(np), v2x(np), v2y(np);
    const std::vector<float> fu = finite_copy(u2), fv = finite_copy(v2);
    gradient(fu.data(), dmap.data(), nx, ny, u2x.data(), u2y.data());
    gradient(fv.data(), dmap.data(), nx, ny, v2x.data(), v2y.data());
    for (std::size_t q = 0; q < np; ++q) {
        if (missing[q] || is_absent(f[q]) || !(std::fabs(f[q]) >= kLeastCoriolis)) continue;
        const float a = u1[q] * u2x[q] + v1[q] * u2y[q];
        const float b = u1[q] * v2x[q] + v1[q] * v2y[q];
        u[q] = -b / f[q];
        v[q] = a / f[q];
    }
    return kNoFailure;
}

} // namespace

void CALCISAL(GrdStk& stack, nimbo::DiagnosticStatus& ierr) {
    trace((ListLine("CALCISAL START ") << SPCBLK.IFHR).str());
    ierr = two_hour_wind(stack, kIsallobaricTexts, true, isallobaric);
    trace("CALCISAL END");
}

void CALCINAD(GrdStk& stack, nimbo::DiagnosticStatus& ierr) {
    trace("CALCINAD START");
    ierr = two_hour_wind(stack, kInertialTexts, false, inertial_advective);
    trace("CALCINAD END");
}
