// Fields on an isentropic surface: the column of pressure levels is walked
// upward layer by layer, and each point is interpolated to the surface in
// the coordinate Pi = p^kappa between the two levels around it.
#include "diagnostics/dynamic/isentropic.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "core/console/textrows.h"
#include "core/format/fortran_format.h"
#include "core/grid/interp_point.h"
#include "core/grid/missing.h"
#include "core/state/request.h"
#include "diagnostics/dynamic/column.h"
#include "diagnostics/dynamic/ingredients.h"
#include "diagnostics/dynamic/isentropic_height.h"
#include "diagnostics/dynamic/isentropic_step.h"
#include "diagnostics/dynamic/records.h"
#include "kit/runlog.h"
#include "kit/trace.h"

using nimbo::C10;
using nimbo::C3;
using nimbo::C4;

namespace {

using nimbo::fmt_f;
using nimbo::fmt_i;
using nimbo::GMISS;
using nimbo::is_absent;
namespace runlog = nimbo::runlog;

constexpr float kKappa = 0.2857143f;
constexpr float kInverseKappa = 3.5f;
constexpr float kMontgomery = 1004.0f / 9.80016f; // cp / g
constexpr float kMinimumStep = 0.1f;              // K between two levels
constexpr float kPiLow = 3.0f, kPiHigh = 8.0f;
constexpr float kDownwardLimit = 10.0f; // hPa per kelvin
constexpr float kReferencePressure = 1050.0f;
constexpr float kReferencePi = 7.2978845f; // 1050^kappa
constexpr float kFound = 0.001f, kLookAhead = 0.01f;
constexpr int32_t kThetaLow = 220, kThetaHigh = 500;

bool isentropic_name(const std::string& n) {
    return n == "PRES" || n == "TEMP" || n == "UGRD" || n == "VGRD" || n == "MIXR" || n == "PSYM" ||
           n == "HGHT";
}

// The potential temperature of the level text, -1 when it is no number.
int32_t theta_of(const C3& text) {
    int32_t value = 0;
    bool any = false;
    for (const char c : text.view()) {
        if (c == ' ' && !any) continue;
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
        any = true;
    }
    return any ? value : -1;
}

// Sets the fetch-only switch while it lives.
struct FetchOnly {
    FetchOnly() { nimbo::FCHFLG = 1; }
    ~FetchOnly() { nimbo::FCHFLG = 0; }
    FetchOnly(const FetchOnly&) = delete;
    FetchOnly& operator=(const FetchOnly&) = delete;
};

// One level of the walk: its code, potential temperature, pressure, wind,
// mixing ratio and Montgomery potential over g, and Pi of its pressure.
struct WalkLevel {
    C4 code;
    std::vector<float> theta, p, u, v, mixr, mont;
    float pi = 0;
};

class IsentropicWalk {
  public:
    IsentropicWalk(std::vector<C4> levels, std::vector<std::vector<float>> thetas, int16_t hour,
                   int32_t nx, int32_t ny, int32_t target)
        : levels_(std::move(levels)), thetas_(std::move(thetas)), hour_(hour), nx_(nx), ny_(ny),
          np_(static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny)),
          target_(static_cast<float>(target)), target_text_(target) {}

    // The walk; its refusal (kNoFailure done).
    nimbo::IsentropicStatus run();

    std::vector<float> ps, u, v, mixr, mont;
    bool heights = true; // the Montgomery step is on

  private:
    // Loads the fields of level `k` (0-based) into `l`; false when its
    // potential temperature or pressure cannot be had.
    bool load(std::size_t k, WalkLevel& l, const WalkLevel* below);
    void montgomery(WalkLevel& l);
    // One layer's pass; true when the walk ends with it.
    bool pass(WalkLevel& lower, WalkLevel& upper, bool first, bool last);
    void progress(const C4& code, int32_t percent) const;

    std::vector<C4> levels_;
    std::vector<std::vector<float>> thetas_; // per level, empty where not yet computed
    int16_t hour_;
    int32_t nx_, ny_;
    std::size_t np_;
    float target_;
    int32_t target_text_;
    std::vector<float> pbot_, pistar_, lower_pi_;
    bool bottom_from_second_ = false;
};

void IsentropicWalk::progress(const C4& code, int32_t percent) const {
    runlog::line(" INTERPOLATING TO THETA=" + fmt_f(target_, 5, 1) + " - " + code.str() +
                 " DATA READ AT" + fmt_i(hour_, 4) + " HOURS - " + fmt_i(percent, 3) +
                 "% COMPLETED");
}

void IsentropicWalk::montgomery(WalkLevel& l) {
    std::vector<float> z(np_);
    if (nimbo::fetch_level_field("HGHT", l.code, hour_, z.data(), nx_, ny_) != nimbo::kNoFailure) {
        heights = false;
        return;
    }
    const auto factor = static_cast<float>(std::pow(l.p.front() / 1000.0f, kKappa));
    l.mont.resize(np_);
    for (std::size_t q = 0; q < np_; ++q)
        l.mont[q] = is_absent(z[q]) || is_absent(l.theta[q])
                        ? GMISS
                        : kMontgomery * factor * l.theta[q] + z[q];
}

bool IsentropicWalk::load(std::size_t k, WalkLevel& l, const WalkLevel* below) {
    l.code = levels_[k];
    if (thetas_[k].empty()) {
        thetas_[k].resize(np_);
        if (nimbo::fetch_theta(l.code, hour_, thetas_[k].data(), nx_, ny_) != nimbo::kNoFailure) {
            thetas_[k].clear();
            return false;
        }
    }
    l.theta = thetas_[k];
    l.p.resize(np_);
    if (nimbo::fetch_level_field("PRES", l.code, hour_, l.p.data(), nx_, ny_) !=
            nimbo::kNoFailure ||
        is_absent(l.p.front()) || !(l.p.front() > 0.0f))
        return false;
    l.pi = std::pow(l.p.front(), kKappa);
    const struct {
        const char* name;
        std::vector<float> WalkLevel::*field;
    } fields[] = {{"UGRD", &WalkLevel::u}, {"VGRD", &WalkLevel::v}, {"MIXR", &WalkLevel::mixr}};
    for (const auto& f : fields) {
        std::vector<float>& g = l.*f.field;
        g.resize(np_);
        const nimbo::DiagnosticStatus status =
            f.field == &WalkLevel::mixr
                ? nimbo::fetch_moisture(f.name, l.code, hour_, g.data(), nx_, ny_)
                : nimbo::fetch_level_field(f.name, l.code, hour_, g.data(), nx_, ny_);
        // The level below stands in for a field the level lacks.
        if (status != nimbo::kNoFailure && below != nullptr) g = below->*f.field;
    }
    if (heights) montgomery(l);
    return true;
}

bool IsentropicWalk::pass(WalkLevel& lower, WalkLevel& upper, bool first, bool last) {
    const float pil = lower.pi, piu = upper.pi;
    lower_pi_.assign(np_, -99.0f);
    std::fill(pistar_.begin(), pistar_.end(), 0.0f);
    std::vector<unsigned char> taken(np_, 0);
    for (std::size_t q = 0; q < np_; ++q) {
        if (ps[q] > kFound || is_absent(ps[q])) continue;
        const float thu = upper.theta[q];
        float& thl = lower.theta[q];
        if (is_absent(thu) || is_absent(thl)) {
            // No interpolation without both ends: a surface at or below the
            // upper level (or the walk's end) is not known here.
            if (last || (!is_absent(thu) && target_ <= thu)) ps[q] = GMISS;
            continue;
        }
        thl = std::min(thl, thu - kMinimumStep);
        bool take = target_ <= thu || last;
        if (take && heights && target_ <= thl && !(first || last)) take = false;
        if (!take) continue;
        const float pi =
            std::clamp(pil + (thl - target_) / (thu - thl) * (pil - piu), kPiLow, kPiHigh);
        float p = std::pow(pi, kInverseKappa);
        const float pl = is_absent(lower.p[q]) ? lower.p.front() : lower.p[q];
        if (thl > target_ && pl + kDownwardLimit * (thl - target_) < p)
            p = pl + kDownwardLimit * (thl - target_);
        ps[q] = p;
        const float bottom = bottom_from_second_ ? kReferencePressure : pbot_[q];
        pistar_[q] = !is_absent(bottom) && p > bottom ? kReferencePi : std::pow(p, kKappa);
        lower_pi_[q] = pil;
        taken[q] = 1;
    }

    // Wind and mixing ratio in Pi; a missing value at either level leaves
    // the point missing.
    const std::vector<float> upper_pi(np_, piu);
    for (auto [from, to, out] :
         {std::tuple{&lower.u, &upper.u, &u}, std::tuple{&lower.v, &upper.v, &v},
          std::tuple{&lower.mixr, &upper.mixr, &mixr}}) {
        VINTRP(from->data(), to->data(), lower_pi_.data(), upper_pi.data(), pistar_.data(),
               out->data(), static_cast<int32_t>(np_));
        for (std::size_t q = 0; q < np_; ++q)
            if (taken[q] &&
                (is_absent((*from)[q]) || is_absent((*to)[q]) || !std::isfinite((*out)[q])))
                (*out)[q] = GMISS;
    }
    if (heights && !lower.mont.empty() && !upper.mont.empty())
        VINTSY(lower.mont.data(), upper.mont.data(), lower.p.data(), upper.p.data(), ps.data(),
               nullptr, lower.theta.data(), upper.theta.data(), target_, mont.data(),
               static_cast<int32_t>(np_));

    std::size_t unfound = 0;
    for (const float x : ps)
        if (!(x > kFound)) ++unfound;
    if (unfound > 0 && !last) return false;
    const auto share = static_cast<int32_t>(static_cast<double>(np_ - unfound) * 100.0001 /
                                            static_cast<double>(np_));
    progress(upper.code, share);
    for (std::size_t q = 0; q < np_; ++q)
        if (!is_absent(ps[q]) && !is_absent(pbot_[q])) ps[q] = std::min(ps[q], pbot_[q]);
    return true;
}

nimbo::IsentropicStatus IsentropicWalk::run() {
    for (auto* g : {&ps, &u, &v, &mixr, &mont})
        g->assign(np_, 0.0f);
    pistar_.assign(np_, 0.0f);

    // The bottom pressure: the lowest level's, else the second's with
    // 1050 hPa as the reference below which the wind is not extrapolated.
    pbot_.resize(np_);
    if (nimbo::fetch_level_field("PRES", levels_[0], hour_, pbot_.data(), nx_, ny_) !=
            nimbo::kNoFailure ||
        is_absent(pbot_.front())) {
        bottom_from_second_ = true;
        if (nimbo::fetch_level_field("PRES", levels_[1], hour_, pbot_.data(), nx_, ny_) !=
                nimbo::kNoFailure ||
            is_absent(pbot_.front())) {
            runlog::line(" PROCESSING TERMINATED - BOTTOM PRESSURE MISSING");
            return nimbo::kBottomPressureMissing;
        }
    }

    // The walk starts at the second level when it has a potential
    // temperature, else at the first.
    std::size_t start = 1;
    WalkLevel lower, upper;
    if (!load(1, lower, nullptr)) {
        start = 0;
        if (!load(0, lower, nullptr)) {
            runlog::line(" PROCESSING TERMINATED - BOTTOM PRESSURE MISSING");
            return nimbo::kBottomPressureMissing;
        }
    }
    progress(lower.code, 0);

    bool have_upper = false, first = true;
    const std::size_t top = levels_.size() - 1;
    for (std::size_t k = start + 1; k <= top; ++k) {
        if (k < top) {
            // Level k is needed only when some point still without a
            // surface is warmer than the target at the level above it.
            if (thetas_[k + 1].empty()) {
                thetas_[k + 1].resize(np_);
                if (nimbo::fetch_theta(levels_[k + 1], hour_, thetas_[k + 1].data(), nx_, ny_) !=
                    nimbo::kNoFailure)
                    std::fill(thetas_[k + 1].begin(), thetas_[k + 1].end(), GMISS);
            }
            const std::vector<float>& next = thetas_[k + 1];
            bool needed = false;
            for (std::size_t q = 0; q < np_ && !needed; ++q)
                needed = ps[q] < kLookAhead && !is_absent(next[q]) && next[q] > target_;
            if (!needed) {
                runlog::line(" LAYER BETWEEN " + levels_[k].str() + " AND " + levels_[k + 1].str() +
                             " NOT USED---LOCATED BELOW LEVEL" + fmt_i(target_text_, 4));
                continue;
            }
        }
        WalkLevel next;
        const bool read = load(k, next, have_upper ? &upper : &lower);
        if (read) {
            if (have_upper) std::swap(lower, upper);
            upper = std::move(next);
            have_upper = true;
        } else if (!have_upper) {
            // No layer read yet to extrapolate from.
            for (float& x : ps)
                if (!(x > kFound)) x = GMISS;
            progress(levels_[k], 0);
            break;
        }
        if (pass(lower, upper, first, !read || k == top)) break;
        first = false;
    }
    return nimbo::kNoFailure;
}

// The column of the open file read for the surface `theta`, with the
// lines that say which surface is made; false (kNoIsentropicData, with its
// messages) when the column cannot be read.
bool start_surface(const C3& theta, nimbo::ColumnLevels& column, nimbo::IsentropicStatus& error) {
    std::string failure;
    if (nimbo::read_column_levels("MAKTHT", column, 0, true, &failure) != nimbo::kNoFailure) {
        WTVLMLN(1, failure);
        TWAIT(-2);
        runlog::line(" NO ISENTROPIC DATA CALCULATED ");
        error = nimbo::kNoIsentropicData;
        return false;
    }
    WTVLMLN(1, " PROCESSING ISENTROPIC DATA --" + theta.str());
    runlog::line(" CREATING ISENTROPIC DATA FOR LEVEL " + theta.str());
    return true;
}

// The walk of the column to the surface `target`; nothing (with the
// refusal in `error`) when it cannot be walked.
std::optional<IsentropicWalk> walk_to(const nimbo::ColumnLevels& column, int32_t target,
                                      int16_t hour, int32_t nx, int32_t ny,
                                      nimbo::IsentropicStatus& error) {
    using namespace nimbo;
    const std::size_t np = static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny);
    // The column: the lowest level, and every level above it that gives a
    // potential temperature.
    std::vector<C4> used;
    std::vector<std::vector<float>> thetas;
    if (column.size() > 0) {
        used.push_back(column.codes.front());
        thetas.emplace_back();
    }
    {
        const FetchOnly fetch_only;
        for (int32_t k = 1; k < column.size(); ++k) {
            std::vector<float> th(np);
            if (fetch_theta(column.codes[k], hour, th.data(), nx, ny) != nimbo::kNoFailure)
                continue;
            used.push_back(column.codes[k]);
            thetas.push_back(std::move(th));
        }
    }
    if (used.size() <= 2) {
        runlog::line(" NOT ENOUGH DATA AVAILABLE FOR CONVERSION");
        error = kNotEnoughData;
        return std::nullopt;
    }
    runlog::line("LEVELS USED=" + fmt_i(static_cast<int64_t>(used.size()), 5) +
                 " FIRST MANDATORY=" + fmt_i(1, 5));
    for (std::size_t k = 0; k < used.size(); k += 15) {
        std::string line;
        for (std::size_t c = k; c < std::min(used.size(), k + 15); ++c)
            line += " " + used[c].str();
        runlog::line(line);
    }

    std::optional<IsentropicWalk> walk;
    walk.emplace(std::move(used), std::move(thetas), hour, nx, ny, target);
    error = walk->run();
    if (error != nimbo::kNoFailure) walk.reset();
    return walk;
}

// The walked surface's value of `wanted` at point q (9.9E31 where the
// surface was not found).
float surface_value(const std::string& wanted, const IsentropicWalk& walk, std::size_t q,
                    int32_t target) {
    const float p = walk.ps[q];
    float value = GMISS;
    if (!is_absent(p) && p > kFound && p != 1000.0f) {
        if (wanted == "PRES") value = p;
        if (wanted == "TEMP") value = static_cast<float>(target) * std::pow(p / 1000.0f, kKappa);
        if (wanted == "UGRD") value = walk.u[q];
        if (wanted == "VGRD") value = walk.v[q];
        if (wanted == "MIXR") value = walk.mixr[q] > 1.0E20f ? GMISS : walk.mixr[q];
        if (wanted == "PSYM") value = is_absent(walk.mont[q]) ? GMISS : walk.mont[q] / 10.0f;
    }
    return std::isfinite(value) ? value : GMISS;
}

// The surface of `theta` outside the range the walk serves: the line and
// 9.9E31 in each plane. True when refused.
bool out_of_range(int32_t target, std::initializer_list<float*> planes, std::size_t np,
                  nimbo::IsentropicStatus& error) {
    if (target >= kThetaLow && target <= kThetaHigh) return false;
    runlog::line(" THETA OUT OF RANGE");
    for (float* out : planes)
        std::fill_n(out, np, GMISS);
    error = nimbo::kThetaOutOfRange;
    return true;
}

} // namespace

void MAKTHT(const C10& name, float* grid, int32_t slot, const C3& theta, int16_t hour, int32_t nx,
            int32_t ny, nimbo::IsentropicStatus& error) {
    using namespace nimbo;
    trace("maktht start");
    error = nimbo::kNoFailure;
    const std::string wanted = name.trimmed();
    if (!isentropic_name(wanted) || nx < 1 || ny < 1) return;
    const std::size_t np = static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny);
    float* out = grid + static_cast<std::size_t>(std::max(slot, 1) - 1) * np;
    const RequestWordsGuard guard;
    SPCBLK.IFHR = hour;

    refresh_level_list();
    ColumnLevels column;
    if (!start_surface(theta, column, error)) return;
    const int32_t target = theta_of(theta);
    if (wanted == "HGHT" && target >= 0) {
        int32_t npts = 0;
        THTAHGHT(out, column.codes, column.size(), target, npts, nx, ny);
        return;
    }
    if (out_of_range(target, {out}, np, error)) return;
    const auto walk = walk_to(column, target, hour, nx, ny, error);
    if (!walk) return;

    runlog::line(" - - - - WRITING ISENTROPIC DATA TO OUTPUT - - - - ");
    if (wanted == "PSYM" && !walk->heights) {
        runlog::line(" NO HEIGHTS - PSYM NOT CALCULATED");
        std::fill_n(out, np, GMISS);
        error = kNoHeights;
        return;
    }
    for (std::size_t q = 0; q < np; ++q)
        out[q] = surface_value(wanted, *walk, q, target);
    trace("maktht end");
}

nimbo::IsentropicStatus nimbo::isentropic_winds(const C3& theta, int16_t hour, int32_t nx,
                                                int32_t ny, float* pres, float* u, float* v) {
    trace("maktht start");
    IsentropicStatus error;
    if (nx < 1 || ny < 1) return error;
    const std::size_t np = static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny);
    const RequestWordsGuard guard;
    SPCBLK.IFHR = hour;

    refresh_level_list();
    ColumnLevels column;
    if (!start_surface(theta, column, error)) return error;
    const int32_t target = theta_of(theta);
    if (out_of_range(target, {pres, u, v}, np, error)) return error;
    const auto walk = walk_to(column, target, hour, nx, ny, error);
    if (!walk) return error;

    runlog::line(" - - - - WRITING ISENTROPIC DATA TO OUTPUT - - - - ");
    for (std::size_t q = 0; q < np; ++q) {
        pres[q] = surface_value("PRES", *walk, q, target);
        u[q] = surface_value("UGRD", *walk, q, target);
        v[q] = surface_value("VGRD", *walk, q, target);
    }
    trace("maktht end");
    return error;
}
