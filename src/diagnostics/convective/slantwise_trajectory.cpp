#include "diagnostics/convective/slantwise_trajectory.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "core/grid/missing.h"
#include "core/nav/records.h"
#include "diagnostics/dynamic/column.h"
#include "sounding/library/trajectory_buoyancy.h"

using namespace nimbo;

namespace {

constexpr double kDegree = std::numbers::pi / 180.0;
constexpr double kLevelsPerPascalSecond = 1.0 / 2500.0; // level index per unit of W times s
constexpr double kCellScale = 40.0;                     // grid units to the momentum term's units
constexpr double kEarthRotation2 = 0.00014584;          // 2 Omega (1/s)
constexpr double kMostTurn = 10.0;                      // degrees per step
constexpr double kShortestStep = 299.4;                 // s
constexpr double kStepShrink = 0.66;
constexpr int32_t kMinutes = 180;
constexpr float kLeastRise = 50.0f; // hPa

// A position inside the grid: the first corner of its cell and the
// fractions across it. A position outside is taken at the nearest edge.
struct Cell {
    std::size_t base = 0, dj = 0, dk = 0;
    float fx = 0, fy = 0, fz = 0;
};

void axis(double p, int32_t n, std::size_t& i0, float& f) {
    const double c = std::clamp(p, 1.0, static_cast<double>(n));
    const auto i = std::min(static_cast<int32_t>(c), n - 1);
    i0 = static_cast<std::size_t>(i - 1);
    f = static_cast<float>(c - i);
}

class Columns {
  public:
    Columns(int32_t nx, int32_t ny, int32_t nlev) : nx_(nx), ny_(ny), nlev_(nlev) {}

    Cell locate(double x, double y, double z) const {
        Cell c;
        std::size_t i0, j0, k0;
        axis(x, nx_, i0, c.fx);
        axis(y, ny_, j0, c.fy);
        axis(z, nlev_, k0, c.fz);
        c.dj = static_cast<std::size_t>(nx_);
        c.dk = c.dj * static_cast<std::size_t>(ny_);
        c.base = k0 * c.dk + j0 * c.dj + i0;
        return c;
    }
    // The field at the cell; 9.9E31 where a corner is missing.
    static float at(std::span<const float> f, const Cell& c) {
        const float* p = f.data() + c.base;
        const float v[8] = {p[0],    p[1],        p[c.dj],        p[c.dj + 1],
                            p[c.dk], p[c.dk + 1], p[c.dk + c.dj], p[c.dk + c.dj + 1]};
        for (const float x : v)
            if (is_absent(x)) return GMISS;
        return TRIPINT(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], c.fx, c.fy, c.fz);
    }
    // A map field (one plane) at the cell's position.
    static float on_map(std::span<const float> f, const Cell& c) {
        Cell flat = c;
        flat.base = c.base % c.dk;
        flat.dk = 0;
        flat.fz = 0;
        return at(f, flat);
    }

  private:
    int32_t nx_, ny_, nlev_;
};

// Inside the grid and the levels: the integer parts at least 1 and below
// the counts (compared as reals, so a far position converts nothing).
bool inside(double p, int32_t n) {
    return p >= 1.0 && p < static_cast<double>(n);
}

} // namespace

float TRIPINT(float V1, float V2, float V3, float V4, float V5, float V6, float V7, float V8,
              float FX, float FY, float FZ) {
    const float a = V1 + FX * (V2 - V1), b = V3 + FX * (V4 - V3);
    const float c = V5 + FX * (V6 - V5), d = V7 + FX * (V8 - V7);
    const float lower = a + FY * (b - a), upper = c + FY * (d - c);
    return lower + FZ * (upper - lower);
}

namespace nimbo {

double trajectory_grid_length() {
    const double unit = NAVBLK.IPJTYP == C4("LTLN") ? 110574.0 : 1000.0;
    return static_cast<double>(NAVBLK.GMESHL) * unit * std::max(SUBWIN.ISBSKP, 1);
}

} // namespace nimbo

namespace {

// The parcel's momentum balance across the flow at the end of one advance.
struct Balance {
    const Columns& grid;
    std::span<const float> u, v, lat;
    double x, y;   // the parcel before the advance
    double ax, ay; // after it
    double z;      // the level index
    double ca, sa; // cosine and sine of the angle
    double speed, change;
    double length; // 40 x the advance in grid units

    struct Trial {
        double r, f;
    };
    // The residual and momentum term at the displacement s; none where the
    // environment is missing.
    std::optional<Trial> operator()(double s) const {
        const double px = ax + s * sa, py = ay - s * ca;
        const Cell c = grid.locate(px, py, z);
        const float uu = Columns::at(u, c), vv = Columns::at(v, c), la = Columns::on_map(lat, c);
        if (is_absent(uu) || is_absent(vv) || is_absent(la)) return std::nullopt;
        const double along = uu * ca + vv * sa;
        const double theta = length <= 0.001 ? 90.0 : std::atan(s / length) / kDegree;
        const double d = kCellScale * std::hypot(px - x, py - y);
        const double f = kEarthRotation2 * std::sin(la * kDegree) * d * std::sin(-theta * kDegree);
        return Trial{speed + change - along + f, f};
    }

    // The displacement that balances the parcel and its momentum term;
    // none where the search reached a missing value.
    std::optional<std::pair<double, double>> solve() const {
        const double scale = std::fabs(speed) >= 10.0 ? speed : 10.0 * speed;
        double s = -1.75, step = 0.25, previous = 0;
        bool paired = false;
        int32_t trials = 0;
        while (std::fabs(speed) >= 2.5 && trials <= 50 && step >= 0.001) {
            const auto t = (*this)(s);
            if (!t) return std::nullopt;
            ++trials;
            if (std::fabs(t->r / scale) <= 0.001) return std::pair{s, t->f};
            if (paired && (t->r > 0) != (previous > 0)) {
                // Bracketed: go back before the older trial with half the step.
                s -= 1.501 * step;
                step *= 0.5;
                paired = false;
            } else {
                previous = t->r;
                paired = true;
            }
            s += step;
            if (s > 1.8) {
                s = -1.75;
                step *= 0.5;
                paired = false;
            }
        }
        const auto t = (*this)(0.0);
        if (!t) return std::nullopt;
        return std::pair{0.0, t->f};
    }
};

} // namespace

void NRTRAJ(const TrajectoryLaunch& launch, const TrajectoryGrids& grids, TrajectoryPath& path) {
    const auto& [I, J, K, SPEED, OMEGA, ANGLE, DT, T0, TD0, P0] = launch;
    const auto& [NX, NY, NLEV, U, V, W, ANG, T, TD, PLEV, ALAT, ALON] = grids;
    auto& [CAPE, CIN, XP, YP, NPTS, FLAG] = path;
    CAPE = CIN = FLAG = 0.0f;
    XP.clear();
    YP.clear();
    std::vector<float> pt, ptd, pp;
    const auto finish = [&] {
        NPTS = static_cast<int32_t>(XP.size());
        for (float* v : {&CAPE, &CIN, &FLAG})
            if (*v == 0.0f) *v = kSndMissing;
    };
    const double dx = trajectory_grid_length();
    const std::size_t np = static_cast<std::size_t>(std::max(NX, 0)) * std::max(NY, 0);
    const std::size_t n3 = np * static_cast<std::size_t>(std::max(NLEV, 0));
    if (NX < 2 || NY < 2 || NLEV < 2 || !(dx > 0.0) || !(DT > 0.0f) || I < 1 || I > NX || J < 1 ||
        J > NY || K < 1 || K > NLEV || PLEV.size() < static_cast<std::size_t>(NLEV) ||
        ALAT.size() < np || ALON.size() < np ||
        std::min({U.size(), V.size(), W.size(), ANG.size(), T.size(), TD.size()}) < n3 ||
        is_absent(SPEED) || is_absent(OMEGA) || is_absent(ANGLE)) {
        finish();
        return;
    }
    const Columns grid(NX, NY, NLEV);
    XP.push_back(static_cast<float>(I));
    YP.push_back(static_cast<float>(J));
    pt.push_back(T0);
    ptd.push_back(TD0);
    pp.push_back(P0);

    double x = I, y = J, z = K, change = 0.0, dt = DT;
    float omega = OMEGA, angle = ANGLE;
    int32_t minutes = 0;
    bool timed_out = false;
    while (true) {
        const double a = angle * kDegree, ca = std::cos(a), sa = std::sin(a);
        const double ax = x + SPEED * ca * dt / dx, ay = y + SPEED * sa * dt / dx;
        const double az = z - omega * dt * kLevelsPerPascalSecond;
        if (!inside(az, NLEV)) break;
        const Balance balance{
            grid, U,  V,  ALAT, x,     y,      ax,
            ay,   az, ca, sa,   SPEED, change, kCellScale * std::hypot(ax - x, ay - y)};
        const auto solved = balance.solve();
        if (!solved) break;
        const double px = ax + solved->first * sa, py = ay - solved->first * ca;
        if (!inside(px, NX) || !inside(py, NY)) break;
        const Cell c = grid.locate(px, py, az);
        const float w = Columns::at(W, c), ang = Columns::at(ANG, c);
        const float t = Columns::at(T, c), td = Columns::at(TD, c);
        const auto k0 = static_cast<std::size_t>(az);
        const float p = PLEV[k0 - 1] + static_cast<float>(az - static_cast<double>(k0)) *
                                           (PLEV[k0] - PLEV[k0 - 1]);
        if (is_absent(w) || is_absent(ang) || is_absent(t) || is_absent(td) || is_absent(p)) break;
        if (std::fabs(ang - angle) > kMostTurn && dt > kShortestStep) {
            dt *= kStepShrink;
            continue;
        }
        x = px;
        y = py;
        z = az;
        change += solved->second;
        XP.push_back(static_cast<float>(x));
        YP.push_back(static_cast<float>(y));
        pt.push_back(t);
        ptd.push_back(td);
        pp.push_back(p);
        omega = w;
        angle = ang;
        minutes += static_cast<int32_t>(dt / 60.0);
        dt = DT;
        if (minutes > kMinutes) {
            timed_out = true;
            break;
        }
    }
    if (timed_out && P0 - pp.back() > kLeastRise) {
        float ptop = 0, plcl = 0, plfc = 0, ttop = 0, cape1 = 0, themax = 0, cape2 = 0, zel = 0;
        THERMODYNAMICS(pt, ptd, pp, static_cast<int32_t>(pp.size()), T0, TD0, P0, CAPE, CIN, ptop,
                       plcl, plfc, ttop, cape1, themax, cape2, zel);
        if (!nimbo::is_snd_missing(CAPE) && cape1 >= 75.0f && ttop <= -17.5f) FLAG = 1.0f;
    }
    finish();
}
