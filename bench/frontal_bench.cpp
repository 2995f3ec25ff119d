// Frontal diagnostics, geostrophic-family winds and natural-coordinate
// vorticity through their stack words on a 200 x 150 grid of 20 km (f =
// 1E-4), 20 pressure levels (1000 to 50 hPa): a height and wind wave, a
// tanh front in the potential temperatures and a vertical-motion wave, all
// served from memory by doubles of the field routes. The hour table is the
// `make run` sample's (hours 0 to 24 by 6).
//   FNZN, FNADVTA, FNTW, PVTE (700 to 500 hPa), RFGN and FRTG at 500 hPa,
//   ISAL (hours 0 and 6), SHRRVRT, JETAXIS, QVCTS and TRVC; the OMEG
//   estimate at 500 hPa, CFA, BVFS (a pressure and an isentropic layer) and
//   CSI over the column.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "command/records.h"
#include "core/format/fixed_text.h"
#include "core/grid/gridstack.h"
#include "diagnostics/convective/brunt_vaisala.h"
#include "diagnostics/convective/symmetric.h"
#include "diagnostics/dynamic/frontal.h"
#include "diagnostics/dynamic/frontal_wave.h"
#include "diagnostics/dynamic/frontogenesis.h"
#include "diagnostics/dynamic/frontogenesis_function.h"
#include "diagnostics/dynamic/fronts_aloft.h"
#include "diagnostics/dynamic/geostrophic.h"
#include "diagnostics/dynamic/isobaric_pv.h"
#include "diagnostics/dynamic/jacobian_trough.h"
#include "diagnostics/dynamic/natural_vorticity.h"
#include "diagnostics/dynamic/omega_estimate.h"
#include "diagnostics/dynamic/qvector.h"
#include "display_column.h"
#include "fields/routes.h"
#include "gridfile/records.h"
#include "kit/paths.h"

namespace {

using namespace nimbo;

constexpr int32_t kNx = 200, kNy = 150, kLevels = 20;
constexpr std::size_t kPoints = static_cast<std::size_t>(kNx) * kNy;
constexpr double kSpacing = 20000.0;

double wave(int i, int j, double hour) {
    const double k = 2 * std::numbers::pi / ((kNx - 1) * kSpacing);
    const double l = std::numbers::pi / ((kNy - 1) * kSpacing);
    return std::sin(k * i * kSpacing + 0.1 * hour) * std::sin(l * j * kSpacing);
}
double front(int j) {
    return std::tanh((j - kNy / 2) / 4.0);
}

// A named field of the memory atmosphere at a level code and hour.
float value(const std::string& name, int p, int i, int j, int hour) {
    if (name == "DMAP") return static_cast<float>(kSpacing);
    if (name == "FFFF") return 1.0E-4f;
    if (name == "HGHT")
        return static_cast<float>(5500.0 + 150.0 * wave(i, j, hour) - 0.002 * j * kSpacing);
    if (name == "UGRD") return static_cast<float>(20.0 - 15.0 * wave(i, j, hour));
    if (name == "VGRD") return static_cast<float>(10.0 * wave(j, i, hour));
    if (name == "OMEG") return static_cast<float>(0.5 * wave(i, j, hour));
    if (name == "THTA") return static_cast<float>(300.0 + 0.08 * (1000 - p) - 6.0 * front(j));
    if (name == "PRES") return static_cast<float>(p > 0 ? p : 1010); // the surface's at 0
    if (name == "TEMP")                                              // kelvin, as stored
        return static_cast<float>((300.0 + 0.08 * (1000 - p) - 6.0 * front(j)) *
                                  std::pow(std::max(p, 50) / 1000.0, 0.2857143));
    if (name == "RELH") return static_cast<float>(80.0 + 15.0 * wave(i, j, hour));
    return static_cast<float>(320.0 - 8.0 * front(j) + wave(i, j, hour)); // THTS, THTW
}

void fill(float* out, const std::string& name, int p, int hour) {
    bench::fill_cached(out, name + "@" + std::to_string(p) + "@" + std::to_string(hour), kNx, kNy,
                       [&](int i, int j) { return value(name, p, i, j, hour); });
}

// The program folder with the sample open (for its hour table), the
// display grid 200 x 150, the column's level list and the doubles.
void set_up() {
    static bool ready = false;
    if (ready) return;
    ready = true;
    bench::open_display_column("frontal", kNx, kNy, kLevels);
    auto& r = field_routes();
    r.getit = [](const C8& name, float* g, int32_t, int32_t, C4& level, int16_t hour,
                 FieldStatus& st) {
        fill(g, name.trimmed(), bench::level_of(level), hour);
        st = kNoFailure;
    };
    r.theta = [](float* g, int32_t, int32_t, int32_t, const C4& level, int16_t hour, int32_t,
                 FieldStatus& st) {
        fill(g, "THTA", bench::level_of(level), hour);
        st = kNoFailure;
    };
    r.thetae = [](float* g, int32_t, int32_t, int16_t slot, int16_t mode, FieldStatus& st) {
        fill(g + (slot - 1) * kPoints, mode == 2 ? "THTS" : "THTW", 0, SPCBLK.IFHR);
        st = kNoFailure;
    };
    SPCBLK.LVL = C4(" 500");
    SPCBLK.IFHR = 0;
}

// A creator word on a fresh stack of one grid.
template <class Word> void creator(benchmark::State& state, Word word) {
    set_up();
    GRDSTK.allocate(kNx, kNy);
    for (auto _ : state) {
        GRDSTK.count = 1;
        DiagnosticStatus ierr;
        word(ierr);
        if (ierr != kNoFailure) state.SkipWithError("the word failed");
        benchmark::DoNotOptimize(GRDSTK.grids.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kPoints));
}

void BM_Fnzn(benchmark::State& state) {
    creator(state, [](DiagnosticStatus& ierr) { FRNTZONE(GRDSTK, ierr); });
}
BENCHMARK(BM_Fnzn)->Unit(benchmark::kMillisecond);

void BM_Fnadvta(benchmark::State& state) {
    creator(state, [](DiagnosticStatus& ierr) { FRNTADVCT(GRDSTK, 1, ierr); });
}
BENCHMARK(BM_Fnadvta)->Unit(benchmark::kMillisecond);

void BM_Fntw(benchmark::State& state) {
    creator(state, [](DiagnosticStatus& ierr) { FRNTWAVE(GRDSTK, ierr); });
}
BENCHMARK(BM_Fntw)->Unit(benchmark::kMillisecond);

// The layer 700 to 500 hPa; theta-e from the double of THETAE.
void BM_Pvte(benchmark::State& state) {
    creator(state, [](DiagnosticStatus& ierr) {
        SPCBLK.LVL1 = C4(" 700");
        SPCBLK.LVL2 = C4(" 500");
        CALCPV(GRDSTK, GRDSTK.count, "PVTE", ierr);
    });
}
BENCHMARK(BM_Pvte)->Unit(benchmark::kMillisecond);

// The vertical-motion estimate at 500 hPa, where the file has none.
void BM_OmegaEstimate(benchmark::State& state) {
    creator(state, [](DiagnosticStatus& ierr) {
        OmegaStatus estimated;
        GETOMEGAVVEL(GRDSTK.grids.data(), GRDSTK.count, kNx, kNy, C4(" 500"), 0, 1, estimated);
        // An estimate that failed reaches the diagnostic as a field status does.
        ierr = handed_on<DiagnosticStatus>(handed_on<FieldStatus>(estimated));
    });
}
BENCHMARK(BM_OmegaEstimate)->Unit(benchmark::kMillisecond);

// The column words on the display column's own 20 levels: with no file
// counted as open the level list is not rewritten for the sample's levels.
template <class Word> void on_display_column(Word word) {
    const int16_t open = FILBLK.open_count;
    FILBLK.open_count = 0;
    word();
    FILBLK.open_count = open;
}

void BM_Cfa(benchmark::State& state) {
    creator(state, [](DiagnosticStatus& ierr) {
        on_display_column([&] { CALCCOLDFNTSALOFT(GRDSTK, GRDSTK.count, "CFA", ierr); });
    });
}
BENCHMARK(BM_Cfa)->Unit(benchmark::kMillisecond);

// Arguments: 0 the pressure layer 850 to 700 hPa, 1 the isentropic layer
// I320 to I330 (pressures interpolated from the column).
void BM_Bvfs(benchmark::State& state) {
    const bool isentropic = state.range(0) == 1;
    creator(state, [isentropic](DiagnosticStatus& ierr) {
        SPCBLK.LVL1 = C4(isentropic ? "I320" : " 850");
        SPCBLK.LVL2 = C4(isentropic ? "I330" : " 700");
        CALCBVF(GRDSTK, 1, GRDSTK.count, 1, ierr);
    });
    state.SetLabel(isentropic ? "I320-I330" : "850-700");
}
BENCHMARK(BM_Bvfs)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Symmetric instability over the 19 layers of the column.
void BM_Csi(benchmark::State& state) {
    creator(state, [](DiagnosticStatus& ierr) {
        on_display_column([&] { CALCCSI(GRDSTK, GRDSTK.count, "CSI", ierr); });
    });
}
BENCHMARK(BM_Csi)->Unit(benchmark::kMillisecond);

void BM_Isal(benchmark::State& state) {
    creator(state, [](DiagnosticStatus& ierr) { CALCISAL(GRDSTK, ierr); });
}
BENCHMARK(BM_Isal)->Unit(benchmark::kMillisecond);

// A word on the wind pair (u, v) at 500 hPa.
template <class Word> void on_wind(benchmark::State& state, Word word) {
    set_up();
    std::vector<float> u(kPoints), v(kPoints), out(kPoints), second(kPoints);
    fill(u.data(), "UGRD", 500, 0);
    fill(v.data(), "VGRD", 500, 0);
    for (auto _ : state) {
        DiagnosticStatus ierr;
        word(u.data(), v.data(), out.data(), second.data(), ierr);
        if (ierr != kNoFailure) state.SkipWithError("the word failed");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kPoints));
}

void BM_Rfgn(benchmark::State& state) {
    on_wind(state, [](const float* u, const float* v, float* out, float*, DiagnosticStatus& ierr) {
        CALCROTFRNTG(u, v, out, kNx, kNy, 1, ierr);
    });
}
BENCHMARK(BM_Rfgn)->Unit(benchmark::kMillisecond);

void BM_Frtg(benchmark::State& state) {
    on_wind(state, [](const float* u, const float* v, float* out, float*, DiagnosticStatus& ierr) {
        CALCFRTG(u, v, out, kNx, kNy, ierr);
    });
}
BENCHMARK(BM_Frtg)->Unit(benchmark::kMillisecond);

// Arguments: the flag (1 SHRRVRT, 6 JETAXIS).
void BM_NaturalVorticity(benchmark::State& state) {
    const auto flag = static_cast<int16_t>(state.range(0));
    on_wind(state, [flag](const float* u, const float* v, float* out, float* second,
                          DiagnosticStatus& ierr) {
        CALCVTCYTROUGH(u, v, out, second, kNx, kNy, flag, ierr);
    });
    state.SetLabel(flag == 1 ? "SHRRVRT" : "JETAXIS");
}
BENCHMARK(BM_NaturalVorticity)->Arg(1)->Arg(6)->Unit(benchmark::kMillisecond);

void BM_Qvcts(benchmark::State& state) {
    creator(state, [](DiagnosticStatus& ierr) { QFVECTOR(GRDSTK, 4, ierr); });
}
BENCHMARK(BM_Qvcts)->Unit(benchmark::kMillisecond);

void BM_Trvc(benchmark::State& state) {
    creator(state, [](DiagnosticStatus& ierr) { ierr = trough_ridge_word(GRDSTK); });
}
BENCHMARK(BM_Trvc)->Unit(benchmark::kMillisecond);

} // namespace
