/*
 * Interpolates scalar and wind fields bilinearly from one grid to another. INTGRIB copies the
 * field when both descriptions agree and otherwise passes it through INTGRIB1 and IPOLATES or
 * IPOLATEV to POLATES0 or POLATEV0. The geometry of a pair of grids (neighbours, weights, wind
 * turning) is worked out once into a plan and kept in a small cache, so later fields on the same
 * pair skip the navigation. The navigation also depends on shared blocks such as KGDBLK and on
 * LAMBPR, which must be set before a plan is fetched. Output points at a pole are evened out last,
 * and the outcome is reported through iret.
 */
#include "core/nav/intgrib.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "core/format/fortran_format.h"
#include "core/format/markers.h"
#include "core/nav/gdswiz.h"
#include "core/nav/kgds_words.h"
#include "kit/trace.h"

namespace kgds = nimbo::kgds;

using nimbo::Kgds;

namespace {

constexpr float kFill = nimbo::GMISS;
// Interpolation pairs kept at once: the file grid to a custom grid and the
// climatology grid to the file grid, each for scalars and winds.
constexpr std::size_t kPlansKept = 4;

bool same_description(const Kgds& a, const Kgds& b) {
    return std::equal(a.begin(), a.end(), b.begin());
}

// Everything the navigation reads besides the two descriptions.
struct PlanKey {
    // LAMBPR needs no place in the key, because both callers of plan_for derive it from the
    // projections of these two descriptions.
    Kgds in{}, out{};
    // The sizes belong to the key: mo bounds the output points listed, mi the input points whose
    // turning is derived.
    int32_t mi = 0, mo = 0;
    bool custom = false, section = false, ecm = false;
    int32_t skip = 1;

    bool operator==(const PlanKey& o) const {
        return same_description(in, o.in) && same_description(out, o.out) && mi == o.mi &&
               mo == o.mo && custom == o.custom && section == o.section && ecm == o.ecm &&
               skip == o.skip;
    }
};

// Takes a snapshot of the shared settings at the time of the call. It has to be made before the
// plan is built, so that a later call with the same settings finds the plan again. A new setting
// that the navigation comes to depend on must be added here, in PlanKey and in its comparison, or
// a stale plan would be handed out.
PlanKey plan_key(const Kgds& kgdsi, const Kgds& kgdso, int32_t mi, int32_t mo) {
    using namespace nimbo;
    PlanKey k;
    k.in = kgdsi;
    k.out = kgdso;
    k.mi = mi;
    k.mo = mo;
    k.custom = KGDBLK.CGRFLG;
    k.section = MSCBLK.CTCALC;
    k.ecm = GRDHDR.IMODEL.view().substr(0, 3) == "ECM";
    k.skip = SUBWIN.ISBSKP;
    return k;
}

// Where the output points of one pair of grids lie on the input grid.
struct Plan {
    PlanKey key;
    int32_t no = 0;                            // output points listed
    int32_t converted = 0;                     // of them, placed on the input grid
    int32_t wafs = 0;                          // KGDBLK.WAFSFLG as the navigation left it
    std::vector<float> rlat, rlon, crot, srot; // output points (longitudes as navigated)
    // The places are 1-based as IJKGDS1 gives them, in the order (i, j), (i+1, j), (i, j+1), (i+1,
    // j+1); w, cc and ss run in step with them.
    std::vector<int32_t> idx;                  // 4 neighbours per point, 0 off the grid
    std::vector<float> w;                      // their weights
    // Stays false for a plan used for scalars alone; plan_for fills the turning when the first
    // wind field asks for it.
    bool turned = false;                       // cc, ss below are filled
    std::vector<float> cc, ss;                 // wind turning per neighbour
};

// The list is ordered by use, the latest first; plan_for keeps it so.
std::vector<std::unique_ptr<Plan>>& plans() {
    // Each plan kept under all it was made of: needs no reset.
    static std::vector<std::unique_ptr<Plan>> kept;
    return kept;
}

// Lists the output grid, places its points on the input grid and derives
// the neighbours and weights.
std::unique_ptr<Plan> build_plan(const PlanKey& key) {
    using namespace nimbo;
    auto p = std::make_unique<Plan>();
    p->key = key;
    // The navigation gets copies because it may rewrite words of a description; the key must stay
    // as the caller gave it to be found again.
    Kgds in = key.in, out = key.out;
    const auto mo = static_cast<std::size_t>(std::max(key.mo, 0));
    std::vector<float> xo(mo), yo(mo);
    // Points that the listing does not fill keep the fill value and a rotation of cosine 1 and
    // sine 0, which leaves a wind unturned.
    p->rlat.assign(mo, kFill);
    p->rlon.assign(mo, kFill);
    p->crot.assign(mo, 1.0f);
    p->srot.assign(mo, 0.0f);
    // A negative projection lists nothing, so no stays 0 and listing_status reports that there are
    // no output points.
    if (out[kgds::kProjection] >= 0) {
        GDSWIZ(out, 0, key.mo, kFill, xo, yo, p->rlon, p->rlat, p->no, 1, p->crot, p->srot);
        // Every later loop indexes vectors of mo elements by this count, so it must not exceed mo.
        p->no = std::clamp<int32_t>(p->no, 0, key.mo);
    }
    // The earth-to-grid conversion rewrites the longitudes as the input
    // grid's navigation takes them; the rewritten ones are the output's.
    std::vector<float> xi(mo), yi(mo);
    GDSWIZ(in, -1, p->no, kFill, xi, yi, p->rlon, p->rlat, p->converted);
    // Kept so that a later hit in the cache can put the flag back without running the navigation.
    p->wafs = KGDBLK.WAFSFLG;
    WrapRecord wrap{};
    IJKGDS0(in, wrap); // as the navigation left it (word 11 of a latitude/longitude grid)
    const auto no = static_cast<std::size_t>(p->no);
    p->idx.assign(4 * no, 0);
    p->w.assign(4 * no, 0.0f);
    for (std::size_t n = 0; n < no; ++n) {
        const float x = xi[n], y = yi[n];
        // A point off the input grid keeps four zero places and zero weights, so its weight sum is
        // 0 and it comes out missing at any positive threshold.
        if (x == kFill || y == kFill) continue;
        const auto i1 = static_cast<int32_t>(x), j1 = static_cast<int32_t>(y);
        // The fractions give the weights: x = 10.25 and y = 4.5 make xf = 0.25 and yf = 0.5, hence
        // 0.375, 0.125, 0.375 and 0.125, which add up to 1.
        const float xf = x - static_cast<float>(i1), yf = y - static_cast<float>(j1);
        int32_t* id = &p->idx[4 * n];
        float* w = &p->w[4 * n];
        // IJKGDS1 handles the columns across the seam and the rows beyond a pole, and returns 0
        // for a neighbour that is not stored.
        id[0] = IJKGDS1(i1, j1, wrap);
        id[1] = IJKGDS1(i1 + 1, j1, wrap);
        id[2] = IJKGDS1(i1, j1 + 1, wrap);
        id[3] = IJKGDS1(i1 + 1, j1 + 1, wrap);
        w[0] = (1 - xf) * (1 - yf);
        w[1] = xf * (1 - yf);
        w[2] = (1 - xf) * yf;
        w[3] = xf * yf;
    }
    return p;
}

// The wind turning of every neighbour: from the input point's own grid
// axes, along the great circle, to the output point.
//
// Turning convention, the navigation's and MOVECT's: grid-relative
// components are ug = rc*ue - rs*ve, vg = rs*ue + rc*ve, and a vector
// carried from one point to another becomes (c*u - s*v, s*u + c*v). The
// neighbour's terms combine to cc = c*ci + s*si, ss = s*ci - c*si, which
// take its grid-relative (u, v) to (cc*u - ss*v, ss*u + cc*v) at the
// output point, relative to the earth.
void add_turning(Plan& p) {
    using namespace nimbo;
    Kgds in = p.key.in;
    const auto mi = static_cast<std::size_t>(std::max(p.key.mi, 0));
    std::vector<float> x(mi), y(mi), lon(mi), lat(mi), ci(mi), si(mi);
    int32_t n_in = 0;
    // Lists the input grid itself, which yields the position and the axis rotation of each input
    // point, indexed by storage place less one.
    GDSWIZ(in, 0, p.key.mi, kFill, x, y, lon, lat, n_in, 1, ci, si);
    // Lambert and WAFS-style input grids hand both longitudes out west-
    // positive (the output's were rewritten by the earth-to-grid step);
    // MOVECT takes them east-positive.
    const bool west = in[kgds::kProjection] == 3 || (in[kgds::kProjection] == 0 && p.wafs != 0);
    const float east = west ? -1.0f : 1.0f;
    const auto no = static_cast<std::size_t>(p.no);
    p.cc.assign(4 * no, 0.0f);
    p.ss.assign(4 * no, 0.0f);
    for (std::size_t n = 0; n < no; ++n)
        for (std::size_t k = 4 * n; k < 4 * n + 4; ++k) {
            const int32_t id = p.idx[k];
            // Without a listed position there is nothing to turn from. The terms stay 0 and are
            // not used, since each_neighbour skips the same places.
            if (id <= 0 || static_cast<std::size_t>(id) > mi) continue;
            const auto m = static_cast<std::size_t>(id - 1);
            float c = 0, s = 0;
            MOVECT(lat[m], east * lon[m], p.rlat[n], east * p.rlon[n], c, s);
            // When both points coincide, MOVECT gives c = 1 and s = 0, so cc = ci and ss = -si:
            // just the inverse of the input grid's own rotation.
            p.cc[k] = c * ci[m] + s * si[m];
            p.ss[k] = s * ci[m] - c * si[m];
        }
    p.turned = true;
    // The listing is part of the navigation's last word on the input grid.
    p.wafs = KGDBLK.WAFSFLG;
}

// The plan of a pair, from the cache or built now.
Plan& plan_for(const Kgds& kgdsi, const Kgds& kgdso, int32_t mi, int32_t mo, bool vector) {
    using namespace nimbo;
    // Looks the pair up and moves a hit to the front, or builds the plan and puts it there. The
    // reference returned points into the cache and holds until the plan is pushed out or the cache
    // is cleared, so callers must not keep it beyond their own call.
    const PlanKey key = plan_key(kgdsi, kgdso, mi, mo);
    auto& kept = plans();
    auto it = std::find_if(kept.begin(), kept.end(), [&](const auto& p) { return p->key == key; });
    std::unique_ptr<Plan> p;
    if (it != kept.end()) {
        p = std::move(*it);
        kept.erase(it);
        // A hit skips the navigation, so the state it would have left in KGDBLK is set here by
        // hand. Code that reads these flags afterwards then sees the same values as after a fresh
        // build.
        KGDBLK.WAFSFLG = p->wafs;
        KGDBLK.pole_at_origin = false;
    } else {
        p = build_plan(key);
    }
    // Must come after the flags are put back, because add_turning runs the navigation again and
    // records the flag it leaves.
    if (vector && !p->turned) add_turning(*p);
    kept.insert(kept.begin(), std::move(p));
    // A fifth plan drops the one unused for longest, which sits at the end.
    if (kept.size() > kPlansKept) kept.pop_back();
    return *kept.front();
}

// Coverage threshold from option 1; kBadCoverageOption for a bad option.
float coverage(std::span<const int32_t> ipopt, nimbo::InterpolationStatus& iret) {
    // No option, 0 and -1 all mean 50 percent, a threshold of 0.5. A bad option sets the status
    // but still yields a number, and the caller goes on: 150 gives 1.5, which weights adding up to
    // about 1 cannot reach, so the points come out missing.
    int32_t m = ipopt.empty() ? 0 : ipopt[0];
    if (m == -1 || m == 0) m = 50;
    if (m > 100 || m < -1) iret = nimbo::kBadCoverageOption;
    return static_cast<float>(m) * 0.01f;
}

// The listing's statuses: no output point, none on the input grid.
void listing_status(const Plan& p, nimbo::InterpolationStatus& iret) {
    // Called before coverage, so a bad coverage option replaces this status.
    if (p.no == 0) iret = nimbo::kNoOutputPoints;
}
void placement_status(const Plan& p, nimbo::InterpolationStatus& iret) {
    // Comes last and does not override an earlier failure.
    if (iret == nimbo::kNoFailure && p.converted == 0) iret = nimbo::kNoPointConverted;
}

// Lets a caller pass fewer switches than fields; with fallback 0 such a field counts as having no
// bitmap.
int32_t at_or(std::span<const int32_t> s, std::size_t k, int32_t fallback) {
    return k < s.size() ? s[k] : fallback;
}

// The count is handed out in full, but the positions are cut to the shorter span. INTGRIB1 relies
// on this when it passes empty spans.
void copy_positions(const Plan& p, int32_t& no, std::span<float> rlat, std::span<float> rlon) {
    no = p.no;
    const auto n = std::min({static_cast<std::size_t>(p.no), rlat.size(), rlon.size()});
    std::copy_n(p.rlat.begin(), n, rlat.begin());
    std::copy_n(p.rlon.begin(), n, rlon.begin());
}

bool valid_point(std::span<const int32_t> ib, std::span<const uint8_t> lo, std::size_t field,
                 std::size_t k) {
    // Without a bitmap each point counts as valid; with one, a point past its end counts as
    // missing. Here k is the place in the whole output, field offset included.
    return at_or(ib, field, 0) == 0 || (k < lo.size() && lo[k] != 0);
}

// Calls at(kk, n, m, ib) for each field kk and output point n of the
// plan, m the point's place in the output and ib the field's bitmap switch
// (copied to the output's).
template <typename At>
void each_output_point(const Plan& p, int32_t km, int32_t mo, std::span<const int32_t> ibi,
                       std::span<int32_t> ibo, At at) {
    // Fields lie mo points apart even when fewer are listed: with mo = 100, point 5 of field 1 is
    // at 105. The places from no up to mo are not visited.
    const auto nmo = static_cast<std::size_t>(std::max(mo, 0));
    for (int32_t k = 0; k < km; ++k) {
        const auto kk = static_cast<std::size_t>(k);
        const int32_t ib = at_or(ibi, kk, 0);
        // Set before the points are visited, so that the callback can raise the switch to 1 when
        // it finds a missing point. The callback still gets the input's switch, which governs how
        // the input is read.
        if (kk < ibo.size()) ibo[kk] = ib;
        for (std::size_t n = 0; n < static_cast<std::size_t>(p.no); ++n)
            at(kk, n, kk * nmo + n, ib);
    }
}

// Calls seen(q, src) for each of the four neighbours of output point n that
// lies in the input: q the place of its weight, src its place in field kk
// of the input (mi points a field).
template <typename Seen>
void each_neighbour(const Plan& p, std::size_t kk, std::size_t n, int32_t mi, Seen seen) {
    const auto nmi = static_cast<std::size_t>(std::max(mi, 0));
    for (std::size_t q = 4 * n; q < 4 * n + 4; ++q) {
        const int32_t id = p.idx[q];
        // A neighbour can be 0 (not stored) or lie past the mi points of a field; both are left
        // out, and their weight is missing from the caller's sum.
        if (id <= 0 || static_cast<std::size_t>(id) > nmi) continue;
        seen(q, kk * nmi + static_cast<std::size_t>(id - 1));
    }
}

// Output points at one pole: north when sign is +1, south when -1.
template <typename Fn>
void for_pole_points(int32_t no, std::span<const float> rlat, int sign, Fn fn) {
    // The count is limited to the latitudes at hand. A latitude within 0.0005 degrees of 90 counts
    // as the pole, which absorbs rounding in single precision.
    const auto n = std::min(static_cast<std::size_t>(std::max(no, 0)), rlat.size());
    for (std::size_t k = 0; k < n; ++k)
        if (sign > 0 ? rlat[k] >= 89.9995f : rlat[k] <= -89.9995f) fn(k);
}

} // namespace

namespace nimbo {
void intgrib_clear_cache() {
    // Destroys the plans, so references from plan_for end here; the next call for any pair runs
    // the navigation afresh.
    plans().clear();
}
} // namespace nimbo

// Gives the cosine c and sine s of the angle by which a vector's components turn when it is
// carried along the great circle from (flat, flon) to (tlat, tlon), all in degrees. From 0 to 90
// degrees east along the equator, cdlon, a and b are 0 and sdlon is -1, which gives c = 1 and s =
// 0: no turning.
void MOVECT(float flat, float flon, float tlat, float tlon, float& c, float& s) {
    constexpr double dpr = 57.29577791868205;
    // In single precision this limit would be less than two steps below 1, so the test needs
    // double.
    constexpr double crit = 0.9999999;
    const double ctlat = std::cos(tlat / dpr), stlat = std::sin(tlat / dpr);
    const double cflat = std::cos(flat / dpr), sflat = std::sin(flat / dpr);
    const double cdlon = std::cos((flon - tlon) / dpr), sdlon = std::sin((flon - tlon) / dpr);
    // The cosine of the arc between the points; 1 - crd * crd below is the squared sine, which
    // goes to 0 as the points meet or lie opposite each other.
    const double crd = stlat * sflat + ctlat * cflat * cdlon;
    if (std::fabs(crd) <= crit) {
        const double q = -1.0 / (1.0 - crd * crd);
        const double a = cdlon * sflat * ctlat - stlat * cflat;
        const double b = cdlon * stlat * cflat - sflat * ctlat;
        c = static_cast<float>(q * (a * b - sdlon * cflat * sdlon * ctlat));
        s = static_cast<float>(q * (sdlon * ctlat * b + sdlon * cflat * a));
    } else {
        // Here the division would lose its meaning, so the turning is taken from the longitude
        // difference. At the north pole, going from longitude 90 to 0 gives c = 0 and s = 1,
        // although the place is the same.
        c = static_cast<float>(cdlon);
        s = static_cast<float>(sdlon * stlat);
    }
}

// The points of a pole row are all the same place but were interpolated separately. Each gets the
// mean of the valid ones: 10, 12 and a missing value become 11 three times, and the missing one
// turns valid.
void POLFIXS(int32_t no, int32_t mo, int32_t km, std::span<const float> rlat,
             std::span<const float> rlon, std::span<const int32_t> ib, std::span<uint8_t> lo,
             std::span<float> go) {
    (void)rlon;
    for (int32_t k = 0; k < km; ++k) {
        const std::size_t base = static_cast<std::size_t>(k) * static_cast<std::size_t>(mo);
        // Each pole is handled by itself: a first pass counts and sums, a second writes the mean
        // back.
        for (int sign : {1, -1}) {
            int32_t a = 0, b = 0;
            double sum = 0;
            for_pole_points(no, rlat, sign, [&](std::size_t n) {
                ++a;
                if (base + n < go.size() && valid_point(ib, lo, k, base + n)) {
                    ++b;
                    sum += go[base + n];
                }
            });
            // A single point has nothing to agree with and stays as it is; a counts valid and
            // missing points alike.
            if (a <= 1) continue;
            const float avg = b >= 1 ? static_cast<float>(sum / b) : 0.0f;
            for_pole_points(no, rlat, sign, [&](std::size_t n) {
                if (base + n >= go.size()) return;
                go[base + n] = avg;
                // The bitmap is written just for fields that have one; with no valid value at the
                // pole the points hold 0 and are marked missing.
                if (at_or(ib, static_cast<std::size_t>(k), 0) != 0 && base + n < lo.size())
                    lo[base + n] = b >= 1;
            });
        }
    }
}

// The vector counterpart of POLFIXS. East and north change direction with longitude at a pole, so
// components cannot be averaged directly: each wind is turned into one common frame, averaged
// there and turned back to its own longitude.
void POLFIXV(int32_t no, int32_t mo, int32_t km, std::span<const float> rlat,
             std::span<const float> rlon, std::span<const int32_t> ib, std::span<uint8_t> lo,
             std::span<float> uo, std::span<float> vo) {
    constexpr float dpr = 57.295776f;
    for (int32_t k = 0; k < km; ++k) {
        const std::size_t base = static_cast<std::size_t>(k) * static_cast<std::size_t>(mo);
        for (int sign : {1, -1}) {
            int32_t a = 0, b = 0;
            double ta = 0, tb = 0;
            const auto frame = [&](std::size_t n, float& c, float& s) {
                c = std::cos(rlon[n] / dpr);
                s = std::sin(rlon[n] / dpr);
            };
            for_pole_points(no, rlat, sign, [&](std::size_t n) {
                ++a;
                const std::size_t m = base + n;
                if (m >= uo.size() || m >= vo.size() || n >= rlon.size() ||
                    !valid_point(ib, lo, k, m))
                    return;
                ++b;
                float c = 0, s = 0;
                frame(n, c, s);
                const float u = uo[m], v = vo[m];
                if (sign > 0) {
                    // At the north pole u = 5, v = 0 at longitude 90 and u = 0, v = 5 at longitude
                    // 0 both give ta = 5 and tb = 0, being the same wind. The south pole needs the
                    // mirrored form.
                    ta += s * u + c * v;
                    tb += c * u - s * v;
                } else {
                    ta += c * u + s * v;
                    tb += c * v - s * u;
                }
            });
            if (a <= 1) continue;
            const float A = b >= 1 ? static_cast<float>(ta / b) : 0.0f;
            const float B = b >= 1 ? static_cast<float>(tb / b) : 0.0f;
            for_pole_points(no, rlat, sign, [&](std::size_t n) {
                const std::size_t m = base + n;
                if (m >= uo.size() || m >= vo.size() || n >= rlon.size()) return;
                float c = 0, s = 0;
                frame(n, c, s);
                if (sign > 0) {
                    // The inverse of the turn above: with a single wind in the mean, the same u
                    // and v would come back.
                    uo[m] = s * A + c * B;
                    vo[m] = c * A - s * B;
                } else {
                    uo[m] = c * A - s * B;
                    vo[m] = s * A + c * B;
                }
                if (at_or(ib, static_cast<std::size_t>(k), 0) != 0 && m < lo.size()) lo[m] = b >= 1;
            });
        }
    }
}

void POLATES0(std::span<const int32_t> ipopt, const Kgds& kgdsi, const Kgds& kgdso, int32_t mi,
              int32_t mo, int32_t km, std::span<const int32_t> ibi, std::span<const uint8_t> li,
              std::span<const float> gi, int32_t& no, std::span<float> rlat, std::span<float> rlon,
              std::span<int32_t> ibo, std::span<uint8_t> lo, std::span<float> go,
              nimbo::InterpolationStatus& iret) {
    using namespace nimbo;
    trace("POLATES0 start ");
    iret = nimbo::kNoFailure;
    KGDBLK.nav_debug = false;
    KGDBLK.first_point = false;
    // Must stand before plan_for, which may run the navigation, and is dropped again once the plan
    // is there.
    LAMBPR = kgdsi[kgds::kProjection] == 3 && kgdso[kgds::kProjection] == 3;
    Plan& p = plan_for(kgdsi, kgdso, mi, mo, false);
    copy_positions(p, no, rlat, rlon);
    listing_status(p, iret);
    const float pmp = coverage(ipopt, iret);
    LAMBPR = false;
    KGDBLK.nav_debug = false;
    placement_status(p, iret);
    each_output_point(p, km, mo, ibi, ibo,
                      [&](std::size_t kk, std::size_t n, std::size_t m, int32_t ib) {
                          if (m >= go.size()) return;
                          float wsum = 0, gsum = 0;
                          each_neighbour(p, kk, n, mi, [&](std::size_t q, std::size_t src) {
                              if (src >= gi.size()) return;
                              const float v = gi[src];
                              // Missing input: off the bitmap, or -9999 and below.
                              if (ib != 0 && !(src < li.size() && li[src] != 0)) return;
                              if (v <= nimbo::kInterpolationMissing) return;
                              // Missing neighbours add neither weight nor value, and the division
                              // by wsum below makes up for them. With weights 0.375, 0.125, 0.375
                              // and 0.125, losing the first leaves 0.625, enough for a threshold
                              // of 0.5; losing the third as well leaves 0.25, and the point is
                              // missing.
                              wsum += p.w[q];
                              gsum += p.w[q] * v;
                          });
                          const bool ok = wsum >= pmp;
                          if (m < lo.size()) lo[m] = ok;
                          if (ok) {
                              go[m] = gsum / wsum;
                          } else {
                              go[m] = kFill;
                              // One missing point is enough to give the field a bitmap, even when
                              // the input had none.
                              if (kk < ibo.size()) ibo[kk] = 1;
                          }
                      });
    // Runs after all points are done, because it takes the final switches in ibo and the finished
    // bitmap. Latitude/longitude outputs are the ones whose pole row repeats a single place.
    if (kgdso[kgds::kProjection] == 0) POLFIXS(p.no, mo, km, p.rlat, p.rlon, ibo, lo, go);
    trace("POLATES0 end ");
}

// Follows the path of POLATES0, but asks for a plan with turning and treats both components as one
// vector: they share one bitmap, one weight sum and one verdict on coverage.
void POLATEV0(std::span<const int32_t> ipopt, const Kgds& kgdsi, const Kgds& kgdso, int32_t mi,
              int32_t mo, int32_t km, std::span<const int32_t> ibi, std::span<const uint8_t> li,
              std::span<const float> ui, std::span<const float> vi, int32_t& no,
              std::span<float> rlat, std::span<float> rlon, std::span<float> crot,
              std::span<float> srot, std::span<int32_t> ibo, std::span<uint8_t> lo,
              std::span<float> uo, std::span<float> vo, nimbo::InterpolationStatus& iret) {
    using namespace nimbo;
    iret = nimbo::kNoFailure;
    LAMBPR = kgdsi[kgds::kProjection] == 3 && kgdso[kgds::kProjection] == 3;
    Plan& p = plan_for(kgdsi, kgdso, mi, mo, true);
    copy_positions(p, no, rlat, rlon);
    {
        const auto n = std::min({static_cast<std::size_t>(p.no), crot.size(), srot.size()});
        std::copy_n(p.crot.begin(), n, crot.begin());
        std::copy_n(p.srot.begin(), n, srot.begin());
    }
    listing_status(p, iret);
    const float pmp = coverage(ipopt, iret);
    LAMBPR = false;
    placement_status(p, iret);
    // A Lambert or polar stereographic output grid centred on the south pole
    // turns both components round.
    const bool south = (kgdso[kgds::kProjection] == 3 || kgdso[kgds::kProjection] == 5) &&
                       (kgds::view<kgds::conformal>(kgdso)[kgds::conformal::kPole] & 128) != 0;
    each_output_point(p, km, mo, ibi, ibo,
                      [&](std::size_t kk, std::size_t n, std::size_t m, int32_t ib) {
                          if (m >= uo.size() || m >= vo.size()) return;
                          float wsum = 0, usum = 0, vsum = 0;
                          each_neighbour(p, kk, n, mi, [&](std::size_t q, std::size_t src) {
                              if (src >= ui.size() || src >= vi.size()) return;
                              if (ib != 0 && !(src < li.size() && li[src] != 0)) return;
                              const float u = ui[src], v = vi[src];
                              // Each neighbour is turned to the output point before it is
                              // weighted, since its components refer to its own grid axes and
                              // could not be added as they stand.
                              usum += p.w[q] * (p.cc[q] * u - p.ss[q] * v);
                              vsum += p.w[q] * (p.ss[q] * u + p.cc[q] * v);
                              wsum += p.w[q];
                          });
                          const bool ok = wsum >= pmp;
                          if (m < lo.size()) lo[m] = ok;
                          if (ok) {
                              const float u = usum / wsum, v = vsum / wsum;
                              // The sums are relative to the earth; this turns them to the axes of
                              // the output grid.
                              float ur = p.crot[n] * u - p.srot[n] * v;
                              float vr = p.srot[n] * u + p.crot[n] * v;
                              if (south) {
                                  ur = -ur;
                                  vr = -vr;
                              }
                              uo[m] = ur;
                              vo[m] = vr;
                          } else {
                              uo[m] = kFill;
                              vo[m] = kFill;
                              if (kk < ibo.size()) ibo[kk] = 1;
                          }
                      });
    if (kgdso[kgds::kProjection] == 0) POLFIXV(p.no, mo, km, p.rlat, p.rlon, ibo, lo, uo, vo);
    if (TRCFLG) runlog::line((ListLine("POLATEV0 end ") << iret.number()).str());
}

namespace {

// Any method but the bilinear one: nothing is interpolated.
void no_method(const Kgds& kgdso, int32_t& no, std::span<int32_t> ibo, int32_t km,
               std::span<uint8_t> lo, std::initializer_list<std::span<float>> fields, int32_t mo,
               nimbo::InterpolationStatus& iret) {
    // With a negative projection the caller's own count stands, and that many points per field are
    // set to 0 and marked missing. Otherwise the count becomes 0 and just the switches in ibo are
    // set.
    if (kgdso[kgds::kProjection] >= 0) no = 0;
    const auto nmo = static_cast<std::size_t>(std::max(mo, 0));
    const auto count = static_cast<std::size_t>(std::max(no, 0));
    for (int32_t k = 0; k < km; ++k) {
        const auto kk = static_cast<std::size_t>(k);
        if (kk < ibo.size()) ibo[kk] = 1;
        for (std::size_t n = 0; n < count; ++n) {
            const std::size_t m = kk * nmo + n;
            if (m < lo.size()) lo[m] = 0;
            for (std::span<float> f : fields)
                if (m < f.size()) f[m] = 0;
        }
    }
    iret = nimbo::kNoInterpolationMethod;
}

} // namespace

void IPOLATES(int32_t ip, std::span<const int32_t> ipopt, const Kgds& kgdsi, const Kgds& kgdso,
              int32_t mi, int32_t mo, int32_t km, std::span<const int32_t> ibi,
              std::span<const uint8_t> li, std::span<const float> gi, int32_t& no,
              std::span<float> rlat, std::span<float> rlon, std::span<int32_t> ibo,
              std::span<uint8_t> lo, std::span<float> go, nimbo::InterpolationStatus& iret) {
    nimbo::trace("IPOLATES start ");
    if (ip == 0)
        POLATES0(ipopt, kgdsi, kgdso, mi, mo, km, ibi, li, gi, no, rlat, rlon, ibo, lo, go, iret);
    else
        no_method(kgdso, no, ibo, km, lo, {go}, mo, iret);
    nimbo::trace("IPOLATES end ");
}

void IPOLATEV(int32_t ip, std::span<const int32_t> ipopt, const Kgds& kgdsi, const Kgds& kgdso,
              int32_t mi, int32_t mo, int32_t km, std::span<const int32_t> ibi,
              std::span<const uint8_t> li, std::span<const float> ui, std::span<const float> vi,
              int32_t& no, std::span<float> rlat, std::span<float> rlon, std::span<float> crot,
              std::span<float> srot, std::span<int32_t> ibo, std::span<uint8_t> lo,
              std::span<float> uo, std::span<float> vo, nimbo::InterpolationStatus& iret) {
    nimbo::trace("IPOLATEV start ");
    // A staggered input grid is read with its staggering bit for the call.
    Kgds in = kgdsi;
    // The bit goes into a copy, so the caller's description is not changed. IJKGDS0 reads it as
    // kscan, which shifts the staggered index, and as part of the key it keeps a separate plan
    // from a scalar field whose description lacks the bit.
    if (in[kgds::kProjection] == 201 || in[kgds::kProjection] == 203) in[kgds::kScanMode] |= 256;
    if (ip == 0)
        POLATEV0(ipopt, in, kgdso, mi, mo, km, ibi, li, ui, vi, no, rlat, rlon, crot, srot, ibo, lo,
                 uo, vo, iret);
    else
        no_method(kgdso, no, ibo, km, lo, {uo, vo}, mo, iret);
    nimbo::trace("IPOLATEV end ");
}

void INTGRIB1(int32_t s_in, int32_t s_out, int32_t n_out, int32_t n_rot, int32_t iv, int32_t ip,
              std::span<const int32_t> ipopt, const Kgds& kgdsi, int32_t mi, int32_t ibi,
              std::span<const uint8_t> li, std::span<const float> ui, std::span<const float> vi,
              const Kgds& kgdso, int32_t mo, int32_t& no, int32_t& ibo, std::span<uint8_t> lo,
              std::span<float> uo, std::span<float> vo, nimbo::InterpolationStatus& iret) {
    using namespace nimbo;
    trace("INTGRIB1 start ");
    // The output positions and rotation terms stay with the cached pair of
    // grids; nobody here reads them back, so no copies are made.
    (void)n_out;
    (void)n_rot;
    const std::span<float> rlat, rlon, crot, srot;
    // Both flags must be 1; otherwise nothing is interpolated, and no, ibo and iret stay as the
    // caller set them.
    if (s_in == 1 && s_out == 1) {
        // Holds for the duration of the interpolation and is cleared at the end on either path.
        MSCBLK.grib_word = kgdso[kgds::kProjection] == 3;
        const int32_t ibin[1] = {ibi};
        int32_t ibout[1] = {ibo};
        if (iv == 0) {
            IPOLATES(ip, ipopt, kgdsi, kgdso, mi, mo, 1, ibin, li, ui, no, rlat, rlon, ibout, lo,
                     uo, iret);
        } else {
            IPOLATEV(ip, ipopt, kgdsi, kgdso, mi, mo, 1, ibin, li, ui, vi, no, rlat, rlon, crot,
                     srot, ibout, lo, uo, vo, iret);
            // When the buffer has exactly one place more than the points listed, that spare place
            // gets a zero wind: with no = 99 and mo = 100, index 99 is cleared.
            if (iret == nimbo::kNoFailure && mo == no + 1 && mo >= 1) {
                const auto last = static_cast<std::size_t>(mo - 1);
                if (last < uo.size()) uo[last] = 0;
                if (last < vo.size()) vo[last] = 0;
            }
        }
        ibo = ibout[0];
    }
    MSCBLK.grib_word = false;
    trace("INTGRIB1 end ");
}

void INTGRIB(int32_t iv, int32_t ip, std::span<const int32_t> ipopt, const Kgds& kgdsi, int32_t mi,
             int32_t ibi, std::span<const uint8_t> li, std::span<const float> ui,
             std::span<const float> vi, const Kgds& kgdso, int32_t mo, int32_t& no, int32_t& ibo,
             std::span<uint8_t> lo, std::span<float> uo, std::span<float> vo,
             nimbo::InterpolationStatus& iret) {
    using namespace nimbo;
    if (TRCFLG)
        runlog::line((ListLine("INTGRIB start ,IV,IP,IB1 = ") << iv << ip << ibi << mo).str());
    // Method 4 does not take this shortcut; even equal grids go on to the interpolation call.
    if (ip != 4 && same_description(kgdsi, kgdso)) {
        ibo = ibi;
        const auto n = static_cast<std::size_t>(std::max(mi, 0));
        // Copies at most mi points, cut to the shorter of both spans. The count no is not set on
        // this path, so callers have to go by the status kSameGridCopied.
        std::copy_n(li.begin(), std::min({n, li.size(), lo.size()}), lo.begin());
        std::copy_n(ui.begin(), std::min({n, ui.size(), uo.size()}), uo.begin());
        if (iv == 1) std::copy_n(vi.begin(), std::min({n, vi.size(), vo.size()}), vo.begin());
        iret = nimbo::kSameGridCopied;
    } else {
        // Multiplied in 64 bits, as two large words could overflow 32.
        int64_t s_in = static_cast<int64_t>(kgdsi[kgds::kNx]) * kgdsi[kgds::kNy];
        // From here 1 means that the buffer fits the grid: 360 by 181 with mi = 65160 becomes 1.
        // Another product keeps its value; below 1 it ends in kGridWithoutPoints, above 1 it
        // reaches INTGRIB1 as 0.
        if (s_in == mi) s_in = 1;
        int64_t s_out = static_cast<int64_t>(kgdso[kgds::kNx]) * kgdso[kgds::kNy];
        if (s_out == mo) s_out = 1;
        if (s_in < 1 || s_out < 1) {
            iret = nimbo::kGridWithoutPoints;
        } else {
            const auto n_out = static_cast<int32_t>(std::min<int64_t>(
                std::max<int64_t>(s_out, mo), std::numeric_limits<int32_t>::max()));
            const int32_t n_rot = iv == 1 ? n_out : 1;
            INTGRIB1(s_in == 1 ? 1 : 0, s_out == 1 ? 1 : 0, n_out, n_rot, iv, ip, ipopt, kgdsi, mi,
                     ibi, li, ui, vi, kgdso, mo, no, ibo, lo, uo, vo, iret);
        }
    }
    trace("INTGRIB end ");
}
