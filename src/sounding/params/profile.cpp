/*
 * Answers reads of a sounding from per-column lists built once by the constructor, falling back to
 * the access routines whenever that pass finds a pressure it cannot search or the run is traced. A
 * pressure read finds the entry below through a column's cursor, then returns that entry's value
 * or interpolates in ln p to the next one. Logarithms, wind components, virtual temperatures and
 * the last point are formed on demand and kept. The lists are copies, but several reads still go
 * to SNDBLK's levels, so these must not change while the object lives. Const methods move cursors
 * and fill caches, so one object must not be read from two threads at once.
 */
#include "sounding/params/profile.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "kit/trace.h"
#include "sounding/library/wind.h"
#include "sounding/library/wobus.h"
#include "sounding/params/access.h"
#include "sounding/params/thermo.h"

namespace nimbo::snd {

namespace {

// NaN stands for a logarithm not formed yet. Pressures on the fast path are above 0, so a real
// logarithm of a level is not mistaken for it.
constexpr double kNoLog = std::numeric_limits<double>::quiet_NaN();

} // namespace

Profile::Profile() {
    n_ = level_count();
    sfc_ = SFC();
    // Traced runs go through the access routines, which write their lines.
    fast_ = n_ > 0 && !TRCFLG;
    // Starting from infinity lets the lowest level pass the test against the one below it. Equal
    // neighbours are accepted but noted in repeats_; a missing, zero or rising pressure ends the
    // loop with fast_ false.
    float above = std::numeric_limits<float>::infinity();
    for (int i = 0; i < n_ && fast_; ++i) {
        const float p = level_pres(i);
        fast_ = QC(p) && p > 0.0f && p <= above;
        repeats_ = repeats_ || p == above;
        above = p;
    }
    // From here on the lists and per-level arrays are filled only for a fast profile. On the other
    // path they stay unset, which is why readers test fast_ before touching them.
    if (!fast_) return;
    float below_height = -std::numeric_limits<float>::infinity();
    // The count goes up only in the last assignment, so all three arrays are written at the same
    // index.
    const auto add = [this](Valid& c, int i, float value) {
        c.level[static_cast<std::size_t>(c.count)] = static_cast<int16_t>(i);
        c.pres[static_cast<std::size_t>(c.count)] = level_pres(i);
        c.value[static_cast<std::size_t>(c.count++)] = value;
    };
    for (int i = 0; i < n_; ++i) {
        const SndLevel& l = level(i);
        ln_p_[static_cast<std::size_t>(i)] = kNoLog;
        level_tv_[static_cast<std::size_t>(i)] = std::numeric_limits<float>::quiet_NaN();
        if (QC(l[kTemp])) add(temp_, i, l[kTemp]);
        if (QC(l[kDwpt])) add(dwpt_, i, l[kDwpt]);
        if (QC(l[kHght])) {
            // Written as a negation so that two equal heights also clear the flag, not just a
            // fall: pres() needs a strict rise to pick one entry.
            if (!(l[kHght] > below_height)) heights_rise_ = false;
            below_height = l[kHght];
            add(hght_, i, l[kHght]);
        }
        wind_entry_[static_cast<std::size_t>(i)] = -1;
        if (QC(l[kDrct]) && QC(l[kSped])) {
            // Must come before add(), while wind_.count is still the index of the entry about to
            // be made. The 0 stored as its value is a filler; the wind is read from u_ and v_.
            wind_entry_[static_cast<std::size_t>(i)] = static_cast<int16_t>(wind_.count);
            u_[static_cast<std::size_t>(wind_.count)] = std::numeric_limits<float>::quiet_NaN();
            add(wind_, i, 0.0f);
        }
    }
    // With every count equal to n_, entry k of each of the three columns is level k, which
    // at_without_tv() relies on to use one index for both.
    shared_levels_ = temp_.count == n_ && dwpt_.count == n_ && hght_.count == n_;
}

double Profile::ln_level(std::size_t i) const {
    double& v = ln_p_[i];
    if (std::isnan(v)) v = std::log(static_cast<double>(SNDBLK.levels[i][kPres]));
    return v;
}

float Profile::agl(float height) const {
    return above_ground(height, level_hght(sfc_));
}

float Profile::msl(float height) const {
    return above_sea_level(height, level_hght(sfc_));
}

// Finds the last entry whose pressure is at least p. With entries at 1000, 850, 850 and 700 hPa,
// 900 gives 0, 850 gives 2 (the higher of the pair), 600 gives 3 and 1050 gives -1. A result at
// the last entry does not mean there is one above it, so callers check that before interpolating.
int Profile::below(const Valid& c, float p) const {
    const float* x = c.pres.data();
    const int n = c.count;
    for (int k = c.cursor; k < n && k <= c.cursor + 1; ++k)
        if (x[k] >= p && (k + 1 == n || x[k + 1] < p)) return c.cursor = k;
    // The partition point is the number of entries at or above p in pressure, so one less is the
    // last of them, or -1 when there are none.
    const int k =
        static_cast<int>(std::partition_point(x, x + n, [p](float v) { return v >= p; }) - x) - 1;
    c.cursor = k < 0 ? 0 : k;
    return k;
}

float Profile::column(const Valid& c, float p, double& ln_p) const {
    return column_at(c, below(c, p), p, ln_p);
}

// Missing below the first valid entry and above the last; nothing is extrapolated. With
// temperatures valid only at 1000 and 700 hPa, a read at 850 interpolates between those two,
// whatever levels lie between.
float Profile::column_at(const Valid& c, int b, float p, double& ln_p) const {
    if (b < 0) return kSndMissing;
    const auto lb = static_cast<std::size_t>(c.level[static_cast<std::size_t>(b)]);
    // An exact hit returns the stored value unrounded, needs no logarithm, and is the only way the
    // topmost entry gives a value.
    if (SNDBLK.levels[lb][kPres] == p) return c.value[static_cast<std::size_t>(b)];
    if (b + 1 >= c.count) return kSndMissing;
    const auto la = static_cast<std::size_t>(c.level[static_cast<std::size_t>(b + 1)]);
    // ln_p is handed back to the caller, so the next column read at the same p skips the
    // logarithm.
    if (std::isnan(ln_p)) ln_p = std::log(static_cast<double>(p));
    return interp_log(c.value[static_cast<std::size_t>(b + 1)],
                      c.value[static_cast<std::size_t>(b)], ln_p, ln_level(la), ln_level(lb));
}

float Profile::temp(float p) const {
    double ln_p = kNoLog;
    return fast_ ? column(temp_, p, ln_p) : I_TEMP(p, 0);
}

float Profile::dwpt(float p) const {
    double ln_p = kNoLog;
    return fast_ ? column(dwpt_, p, ln_p) : I_DWPT(p, 0);
}

float Profile::hght(float p) const {
    if (!fast_) return I_HGHT(p, 0);
    // last_p_ starts as NaN, which equals nothing, so this cannot match before at() has kept a
    // point.
    if (p == last_p_) return last_.z;
    double ln_p = kNoLog;
    return column(hght_, p, ln_p);
}

int Profile::temp_level_at(float p) const {
    const int b = below(temp_, p);
    if (b < 0) return -1;
    const int l = temp_.level[static_cast<std::size_t>(b)];
    return level_pres(l) == p ? l : -1;
}

// Packs the levels that have a temperature into contiguous arrays for one batch call, then uses
// `at` to put the results back at their own level indices. Levels without a temperature keep their
// NaN. The dew point is read through column(), so a gap in it is bridged.
void Profile::form_level_tv() const {
    level_tv_formed_ = true;
    std::array<float, kSndLevels> p{}, t{}, td{}, tv{};
    std::array<int, kSndLevels> at{};
    std::size_t m = 0;
    for (int i = 0; i < n_; ++i) {
        if (!QC(level_temp(i))) continue;
        double ln_p = kNoLog;
        at[m] = i;
        p[m] = level_pres(i);
        t[m] = level_temp(i);
        td[m] = column(dwpt_, p[m], ln_p);
        ++m;
    }
    virtual_temps(m, p.data(), t.data(), td.data(), tv.data());
    for (std::size_t k = 0; k < m; ++k)
        level_tv_[static_cast<std::size_t>(at[k])] = tv[k];
}

// Returns a reference so that a caller finding NaN can form the value and store it in place.
float& Profile::level_tv(int i) const {
    if (!level_tv_formed_) form_level_tv();
    return level_tv_[static_cast<std::size_t>(i)];
}

// t must be the environment temperature at p. At a level with a temperature the kept value answers
// and t is used only if that is NaN; between levels the value is formed afresh and not kept.
float Profile::vtmp_at(float p, float t, double& ln_p) const {
    const int l = temp_level_at(p);
    if (l < 0) return VIRTEMP(p, t, column(dwpt_, p, ln_p));
    float& tv = level_tv(l);
    if (std::isnan(tv)) tv = VIRTEMP(p, t, column(dwpt_, p, ln_p));
    return tv;
}

float Profile::vtmp(float p) const {
    if (!fast_) return I_VTMP(p, 0);
    if (p == last_p_) return last_.tv;
    double ln_p = kNoLog;
    return vtmp_at(p, column(temp_, p, ln_p), ln_p);
}

// Level i must have a temperature. That guarantees the lookup for repeated pressures finds an
// entry, since level i itself is one; otherwise it could return -1 and index out of range.
float Profile::level_vtmp(int i) const {
    if (!fast_) return I_VTMP(level_pres(i), 0);
    // Of levels at one pressure, the access routines read the highest one's
    // temperature there.
    if (repeats_) i = temp_level_at(level_pres(i));
    float& tv = level_tv(i);
    if (std::isnan(tv)) {
        double ln_p = kNoLog;
        const float p = level_pres(i);
        tv = VIRTEMP(p, level_temp(i), column(dwpt_, p, ln_p));
    }
    return tv;
}

EnvPoint Profile::at_without_tv(float p) const {
    double ln_p;
    return at_without_tv(p, ln_p);
}

EnvPoint Profile::at_without_tv(float p, double& ln_p) const {
    ln_p = kNoLog;
    if (!fast_) return {I_TEMP(p, 0), I_DWPT(p, 0), I_HGHT(p, 0), kSndMissing};
    EnvPoint e;
    if (shared_levels_) {
        // One search serves the three columns, which list every level: the
        // three interpolations between the same two levels side by side.
        const int b = below(temp_, p);
        // Here b is a level index as well as an entry index. When b is -1 this cast wraps to a
        // huge number, but the first branch takes that case before k is used.
        const auto k = static_cast<std::size_t>(b);
        if (b < 0 || (level_pres(b) != p && b + 1 >= n_)) {
            e.t = e.td = e.z = kSndMissing;
        } else if (level_pres(b) == p) {
            e.t = temp_.value[k], e.td = dwpt_.value[k], e.z = hght_.value[k];
        } else {
            // Reached only strictly between two levels, so ln_p stays NaN for a point on a level
            // or out of range.
            ln_p = std::log(static_cast<double>(p));
            const double ln_a = ln_level(k + 1), ln_b = ln_level(k);
            e.t = interp_log(temp_.value[k + 1], temp_.value[k], ln_p, ln_a, ln_b);
            e.td = interp_log(dwpt_.value[k + 1], dwpt_.value[k], ln_p, ln_a, ln_b);
            e.z = interp_log(hght_.value[k + 1], hght_.value[k], ln_p, ln_a, ln_b);
        }
    } else {
        e.t = column(temp_, p, ln_p);
        e.td = column(dwpt_, p, ln_p);
        e.z = column(hght_, p, ln_p);
    }
    e.tv = kSndMissing;
    return e;
}

EnvPoint Profile::at(float p) const {
    if (!fast_) {
        EnvPoint e = at_without_tv(p);
        e.tv = VIRTEMP(p, e.t, e.td);
        return e;
    }
    // Only fast reads are kept, so last_p_ stays NaN on the other path and a traced run repeats
    // its reads.
    if (p != last_p_) {
        last_ = read_at(p);
        last_p_ = p;
    }
    return last_;
}

EnvPoint Profile::read_at(float p) const {
    EnvPoint e = at_without_tv(p);
    // at_without_tv() has just moved the temperature cursor to p, so this second search normally
    // ends at its first test.
    const int l = temp_level_at(p);
    if (l < 0) {
        e.tv = VIRTEMP(p, e.t, e.td);
        return e;
    }
    float& tv = level_tv(l);
    if (std::isnan(tv)) tv = VIRTEMP(p, e.t, e.td);
    e.tv = tv;
    return e;
}

std::span<const Profile::AscentLevel> Profile::ascent_levels() const {
    if (!fast_) return {};
    // -1 means not formed, so a profile with no usable level is also worked out just once, as a
    // count of 0. The span points into this object and must not outlive it.
    if (ascent_count_ < 0) {
        ascent_count_ = 0;
        for (int i = 0; i < n_; ++i) {
            if (!QC(level_temp(i))) continue;
            const float p = level_pres(i);
            float z = level_hght(i);
            // A height gap is bridged from its neighbours; beyond the valid heights the result is
            // still missing and the level is dropped below. The list can therefore be shorter than
            // the profile, and each entry carries its own level index.
            if (!QC(z)) z = hght(p);
            const float te = level_vtmp(i);
            if (QC(z) && QC(te)) ascent_[static_cast<std::size_t>(ascent_count_++)] = {i, p, z, te};
        }
    }
    return {ascent_.data(), static_cast<std::size_t>(ascent_count_)};
}

bool Profile::kept_mean(const std::array<float, 3>& key, float& u, float& v) const {
    // Traced runs and profiles read through the access routines keep none.
    if (!fast_) return false;
    // mean_count_ counts every mean ever stored, not the slots in use, hence the second bound.
    // Keys must match exactly.
    for (int k = 0; k < mean_count_ && k < static_cast<int>(means_.size()); ++k) {
        const KeptMean& m = means_[static_cast<std::size_t>(k)];
        if (m.key == key) {
            u = m.u;
            v = m.v;
            return true;
        }
    }
    return false;
}

void Profile::keep_mean(const std::array<float, 3>& key, float u, float v) const {
    if (!fast_) return;
    // The slots are used in rotation: with four of them, the fifth mean goes to 4 % 4 = 0 and
    // replaces the oldest.
    means_[static_cast<std::size_t>(mean_count_++ % static_cast<int>(means_.size()))] = {key, u, v};
}

float Profile::pres(float height) const {
    if (!fast_ || !heights_rise_) return I_PRES(height);
    if (!QC(height)) return kSndMissing;
    const Valid& c = hght_;
    // The last level at or below the height, from the cursor.
    int e = c.cursor < c.count ? c.cursor : c.count - 1;
    // Walks down past entries above the height, then up while the next is not above it. With
    // heights 100, 900 and 1500 m and the cursor at 2, 1000 m steps down to 1 and interpolates
    // towards 1500. A height of 50 ends at -1, as does an empty column, and both give missing.
    while (e >= 0 && c.value[static_cast<std::size_t>(e)] > height)
        --e;
    while (e + 1 < c.count && c.value[static_cast<std::size_t>(e + 1)] <= height)
        ++e;
    c.cursor = e < 0 ? 0 : e;
    if (e < 0) return kSndMissing;
    const auto le = static_cast<std::size_t>(c.level[static_cast<std::size_t>(e)]);
    if (c.value[static_cast<std::size_t>(e)] == height) return SNDBLK.levels[le][kPres];
    if (e + 1 >= c.count) return kSndMissing;
    const auto lk = static_cast<std::size_t>(c.level[static_cast<std::size_t>(e + 1)]);
    return pressure_at_height(SNDBLK.levels[le][kPres], ln_level(le), ln_level(lk),
                              c.value[static_cast<std::size_t>(e)],
                              c.value[static_cast<std::size_t>(e + 1)], height);
}

// k is an entry of wind_, not a level. Both components are formed together, so testing u_ is
// enough; v_ holds nothing meaningful until then.
void Profile::wind_components(int k) const {
    const auto i = static_cast<std::size_t>(k);
    if (!std::isnan(u_[i])) return;
    SndLevel& l = SNDBLK.levels[static_cast<std::size_t>(wind_.level[i])];
    u_[i] = UCOMP(l[kDrct], l[kSped]);
    v_[i] = VCOMP(l[kDrct], l[kSped]);
}

bool Profile::level_wind(int i, float& u, float& v) const {
    if (!fast_) {
        SndLevel& l = SNDBLK.levels[static_cast<std::size_t>(i)];
        if (!QC(l[kSped]) || !QC(l[kDrct])) return false;
        u = UCOMP(l[kDrct], l[kSped]);
        v = VCOMP(l[kDrct], l[kSped]);
        return true;
    }
    const int k = wind_entry_[static_cast<std::size_t>(i)];
    if (k < 0) return false;
    wind_components(k);
    u = u_[static_cast<std::size_t>(k)];
    v = v_[static_cast<std::size_t>(k)];
    return true;
}

void Profile::wind(float p, float& u, float& v) const {
    if (!fast_) return wind_at(p, 0, u, v);
    // Set first, so that the early returns below leave both components missing.
    u = v = kSndMissing;
    const int b = below(wind_, p);
    if (b < 0) return;
    wind_components(b);
    const auto lb = static_cast<std::size_t>(wind_.level[static_cast<std::size_t>(b)]);
    if (SNDBLK.levels[lb][kPres] == p) {
        u = u_[static_cast<std::size_t>(b)];
        v = v_[static_cast<std::size_t>(b)];
        return;
    }
    if (b + 1 >= wind_.count) return;
    // The upper neighbour's components are formed only now that they are needed, and must be
    // before u_ and v_ are read at i + 1.
    wind_components(b + 1);
    const auto la = static_cast<std::size_t>(wind_.level[static_cast<std::size_t>(b + 1)]);
    const double ln_p = std::log(static_cast<double>(p));
    const auto i = static_cast<std::size_t>(b);
    // Components are interpolated, not direction and speed: halfway in ln p between equal winds
    // from 350 and 10 degrees this gives a north wind, where averaging the directions would give
    // 180.
    u = interp_log(u_[i + 1], u_[i], ln_p, ln_level(la), ln_level(lb));
    v = interp_log(v_[i + 1], v_[i], ln_p, ln_level(la), ln_level(lb));
    // A wind is given whole or not at all: one missing component makes both missing.
    if (!QC(u) || !QC(v)) u = v = kSndMissing;
}

} // namespace nimbo::snd
