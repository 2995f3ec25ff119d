#include "diagnostics/convective/single_level.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "core/grid/missing.h"
#include "core/nav/records.h"
#include "core/state/request.h"
#include "diagnostics/convective/stability.h"
#include "diagnostics/dynamic/ingredients.h"
#include "sounding/analysis/stability_indices.h"
#include "sounding/library/units.h"
#include "sounding/library/virtual.h"
#include "sounding/records.h"

using nimbo::C4;

namespace {

constexpr float kKnots = 1.9425f;

// The ingredients of one index: each fetch gives a grid of its own, and the
// first failure is kept (later fetches are then not made). The request's
// level, layer and time words are put back at the end.
class Ingredients {
  public:
    Ingredients(int32_t nx, int32_t ny)
        : nx_(nx), ny_(ny), np_(static_cast<std::size_t>(std::max(nx, 0)) *
                                static_cast<std::size_t>(std::max(ny, 0))),
          kept_(nimbo::SPCBLK), fetch_(nx, ny) {}
    ~Ingredients() {
        nimbo::SPCBLK.LVL = kept_.LVL;
        nimbo::SPCBLK.layer_word = kept_.layer_word;
        nimbo::SPCBLK.time_word = kept_.time_word;
    }
    Ingredients(const Ingredients&) = delete;
    Ingredients& operator=(const Ingredients&) = delete;

    nimbo::DiagnosticStatus status() const { return status_; }
    std::size_t points() const { return np_; }

    // A field as the file stores it at a pressure level (temperatures in
    // kelvin).
    const float* stored(std::string_view name, std::string_view level) {
        float* out = grid();
        if (status_ == nimbo::kNoFailure)
            status_ = nimbo::fetch_stored_field(name, C4(level), nimbo::SPCBLK.IFHR, out, nx_, ny_);
        restore_level();
        return out;
    }
    // A field through field evaluation at the request's level as it stands.
    const float* evaluated(std::string_view name) {
        float* out = grid();
        if (status_ == nimbo::kNoFailure) status_ = fetch_(name, out);
        return out;
    }
    // The surface pressure (hPa) where the file stores it; none (and no
    // failure) where it does not.
    const float* surface_pressure() {
        if (status_ != nimbo::kNoFailure) return nullptr;
        float* out = grid();
        const nimbo::DiagnosticStatus st =
            nimbo::fetch_stored_field("PRES", C4(" SFC"), nimbo::SPCBLK.IFHR, out, nx_, ny_);
        restore_level();
        if (st != nimbo::kNoFailure) return nullptr;
        for (std::size_t k = 0; k < np_; ++k)
            if (out[k] > 2000.0f && !nimbo::is_missing(out[k])) out[k] /= 100.0f;
        return out;
    }
    // The dew point (C) at a pressure level: DWPT, else from MIXR and PRES.
    const float* dew_point(std::string_view level) {
        float* out = grid();
        if (status_ != nimbo::kNoFailure) return out;
        nimbo::SPCBLK.LVL = C4(level);
        if (fetch_("DWPT", out) != nimbo::kNoFailure) {
            nimbo::SPCBLK.layer_word = nimbo::LEVL;
            nimbo::SPCBLK.time_word = nimbo::TNONE;
            std::vector<float> mixr(np_), pres(np_);
            status_ = fetch_("MIXR", mixr.data());
            if (status_ == nimbo::kNoFailure) status_ = fetch_("PRES", pres.data());
            if (status_ == nimbo::kNoFailure) DPTEMP(mixr.data(), pres.data(), nx_, ny_, out);
        }
        restore_level();
        return out;
    }

  private:
    float* grid() { return grids_.emplace_back(np_, nimbo::GMISS).data(); }
    void restore_level() {
        nimbo::SPCBLK.LVL = kept_.LVL;
        nimbo::SPCBLK.layer_word = kept_.layer_word;
        nimbo::SPCBLK.time_word = kept_.time_word;
    }

    int32_t nx_, ny_;
    std::size_t np_;
    nimbo::SpcBlk kept_;
    nimbo::FieldFetcher fetch_;
    std::deque<std::vector<float>> grids_;
    nimbo::DiagnosticStatus status_;
};

// GRID(k) = f(inputs at k) where every input is present; 9.9E31 elsewhere
// and where f gives no number.
void pointwise(float* grid, std::size_t np, std::initializer_list<const float*> in,
               const std::function<float(const float*)>& f) {
    std::vector<float> v(in.size());
    for (std::size_t k = 0; k < np; ++k) {
        bool missing = false;
        std::size_t i = 0;
        for (const float* g : in) {
            v[i] = g[k];
            missing = missing || nimbo::is_missing(v[i]);
            ++i;
        }
        const float r = missing ? nimbo::GMISS : f(v.data());
        grid[k] = nimbo::is_absent(r) ? nimbo::GMISS : r;
    }
}

// The request's temperatures at 850 and 500 hPa (C) and the 850 hPa dew
// point, the inputs of the totals.
struct Totals {
    const float *t850, *td850, *t500;
};
Totals totals_inputs(Ingredients& in) {
    Totals t{};
    t.t850 = in.stored("TEMP", " 850");
    t.t500 = in.stored("TEMP", " 500");
    t.td850 = in.dew_point(" 850");
    return t;
}

// One of the totals, T850 a + Td850 b - T500 c; only the levels it uses
// can make a point missing.
void totals(float* grid, int32_t nx, int32_t ny, nimbo::DiagnosticStatus& status, float a, float b,
            float c) {
    Ingredients in(nx, ny);
    const Totals t = totals_inputs(in);
    status = in.status();
    if (status != nimbo::kNoFailure) return;
    const float* t850 = a != 0.0f ? t.t850 : t.t500;
    const float* td850 = b != 0.0f ? t.td850 : t.t500;
    pointwise(grid, in.points(), {t850, td850, t.t500}, [&](const float* v) {
        return (a != 0.0f ? a * TMKC(v[0]) : 0.0f) + (b != 0.0f ? b * v[1] : 0.0f) - c * TMKC(v[2]);
    });
}

float knots(float u, float v) {
    return std::sqrt(u * u + v * v) * kKnots;
}

float as_celsius(float t) {
    return t > 180.0f ? t - 273.16f : t;
}

} // namespace

void CALCLIFT(float* GRID, int32_t NX, int32_t NY, const C4&, float,
              nimbo::DiagnosticStatus& IERR) {
    Ingredients in(NX, NY);
    auto& spc = nimbo::SPCBLK;
    const int16_t layer = spc.layer_word;
    spc.layer_word = nimbo::MODBLK.display_kind == 1 ? nimbo::LVL1 : nimbo::LEVL;
    const float* p1 = in.evaluated("PRES");
    const float* t1 = in.evaluated("TEMP");
    const float* td1 = in.evaluated("DWPT");
    spc.layer_word = nimbo::LVL2;
    const float* p2 = in.evaluated("PRES");
    const float* t2 = in.evaluated("TEMP");
    spc.layer_word = layer;
    IERR = in.status();
    if (IERR != nimbo::kNoFailure) return;
    const bool virt = nimbo::PCLBLK.virtual_temp;
    pointwise(GRID, in.points(), {p1, t1, td1, p2, t2}, [&](const float* v) {
        float lower = v[1], upper = v[4];
        if (virt) {
            lower = TMKC(TVRK(lower, lower, v[0]));
            upper = TMKC(TVRK(upper, upper, v[3]));
        }
        return upper - nimbo::lifted_parcel(v[0], lower, v[2], v[3]);
    });
}

void CALCSHOW(float* GRID, int32_t NX, int32_t NY, const C4&, float,
              nimbo::DiagnosticStatus& IERR) {
    Ingredients in(NX, NY);
    const Totals t = totals_inputs(in);
    const float* psfc = in.surface_pressure();
    IERR = in.status();
    if (IERR != nimbo::kNoFailure) return;
    pointwise(GRID, in.points(), {t.t850, t.td850, t.t500}, [](const float* v) {
        return TMKC(v[2]) - nimbo::lifted_parcel(850.0f, TMKC(v[0]), v[1], 500.0f);
    });
    // Where 850 hPa lies under the ground the file's values there are
    // extrapolated: no parcel starts there, and the index is missing, as
    // the sounding panels show it.
    if (psfc != nullptr)
        for (std::size_t k = 0; k < in.points(); ++k)
            if (!nimbo::is_missing(psfc[k]) && psfc[k] < 850.0f) GRID[k] = nimbo::GMISS;
}

void CALCSWET(float* GRID, int32_t NX, int32_t NY, const C4&, float, float,
              nimbo::DiagnosticStatus& IERR) {
    Ingredients in(NX, NY);
    const Totals t = totals_inputs(in);
    const float* u850 = in.stored("UGRD", " 850");
    const float* v850 = in.stored("VGRD", " 850");
    const float* u500 = in.stored("UGRD", " 500");
    const float* v500 = in.stored("VGRD", " 500");
    IERR = in.status();
    if (IERR != nimbo::kNoFailure) return;
    pointwise(
        GRID, in.points(), {t.t850, t.td850, t.t500, u850, v850, u500, v500}, [](const float* v) {
            const float td = as_celsius(v[1]);
            const float tt = as_celsius(v[0]) + td - 2.0f * as_celsius(v[2]);
            const float term = tt < 49.0f ? 0.0f : 20.0f * (tt - 49.0f);
            return 12.0f * std::max(td, 0.0f) + term + 2.0f * knots(v[3], v[4]) + knots(v[5], v[6]);
        });
}

void CALCKINDX(float* GRID, int32_t NX, int32_t NY, const C4&, float,
               nimbo::DiagnosticStatus& IERR) {
    Ingredients in(NX, NY);
    const Totals t = totals_inputs(in);
    const float* t700 = in.stored("TEMP", " 700");
    const float* td700 = in.dew_point(" 700");
    IERR = in.status();
    if (IERR != nimbo::kNoFailure) return;
    pointwise(GRID, in.points(), {t.t850, t.td850, t.t500, t700, td700},
              [](const float* v) { return TMKC(v[0]) - TMKC(v[2]) + v[1] - TMKC(v[3]) + v[4]; });
}

void CALCTOTL(float* GRID, int32_t NX, int32_t NY, const C4&, float,
              nimbo::DiagnosticStatus& IERR) {
    totals(GRID, NX, NY, IERR, 1.0f, 1.0f, 2.0f);
}

void CALCCTOTL(float* GRID, int32_t NX, int32_t NY, const C4&, float,
               nimbo::DiagnosticStatus& IERR) {
    totals(GRID, NX, NY, IERR, 0.0f, 1.0f, 1.0f);
}

void CALCVTOTL(float* GRID, int32_t NX, int32_t NY, const C4&, float,
               nimbo::DiagnosticStatus& IERR) {
    totals(GRID, NX, NY, IERR, 1.0f, 0.0f, 1.0f);
}
