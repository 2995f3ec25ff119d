#include "planview/kit_levels.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "core/format/fortran_format.h"
#include "core/grid/gridstats.h"
#include "core/grid/statuses.h"
#include "core/nav/records.h"
#include "core/state/panels.h"
#include "graphics/label_layout.h"
#include "kit/runlog.h"
#include "kit/trace.h"
#include "maps/records.h"
#include "planview/contour_levels.h"
#include "planview/nothing_drawn.h"
#include "planview/plot_positions.h"

namespace nimbo {
namespace {

// Counted since start-up: needs no reset.
int32_t g_calls = 0; // counted by two per plot (log lines only)

// The interval for a range when none was asked for.
float table_interval(float R) {
    if (R > 5000 && R < 10000) return 500;
    if (R >= 10000 && R <= 15000) return 1000;
    if (R > 15000 && R <= 20000) return 1500;
    if (R > 20000) return 2000;
    return 0;
}

double with_sign_mod(double v, double modulus) {
    return std::copysign(std::fmod(std::fabs(v), modulus), v);
}

// The plot frame: the grid's corners through the plot transform, less a
// margin at the upper right; on a map the grid's own first and last
// columns and rows, so that a fill reaches the map's edges as the lines
// drawn over it do.
void set_frame(int32_t nx, int32_t ny) {
    const bool map = drawing_a_map();
    const auto last = [map](int32_t n) { return static_cast<float>(map ? n - 1 : n); };
    std::vector<float> x{0, last(nx)}, y{0, last(ny)};
    CTRANS(x, y, 2, nx, ny);
    const bool plan = PNLBLK.view != 'X';
    PNLBLK.frame = {std::max(0.0f, x[0]), std::max(0.0f, y[0]),
                    x[1] - (map    ? 0.0f
                            : plan ? 0.01f
                                   : 0.02f),
                    y[1] - (map    ? 0.0f
                            : plan ? 0.02f
                                   : 0.025f)};
}

// The range an automatic fill spreads its levels over: the field's own,
// but where a handful of isolated points at one end (no two of them
// neighbours, at most a thousandth of the points) stretch it by more than
// a sixth of the rest's, the rest's at that end. Those points then lie in
// the end band, which stays open to the extremes; the extremes of a region
// (two neighbouring points among them) always set the range.
//
// The points are found without a copy of the field (a grid's worth of
// memory touched afresh): the values are counted into narrow bins of their
// range, and only the bins at the ends are searched.
void fill_range(std::span<const float> grid, int32_t nx, int32_t ny, float& low, float& high) {
    const auto kept = [](float x) { return std::fabs(x) <= 1.0E24f; };
    std::size_t m = 0;
    float least = 0, most = 0;
    for (const float x : grid)
        if (kept(x)) {
            least = m == 0 ? x : std::min(least, x);
            most = m == 0 ? x : std::max(most, x);
            ++m;
        }
    // All the values alike: nothing stretches the range.
    if (m < 100 || !(most > least) || nx < 1 || ny < 1) return;
    constexpr int32_t kBins = 4096;
    const double scale = kBins / (static_cast<double>(most) - static_cast<double>(least));
    // Ascending values fall in the same or a later bin.
    const auto bin = [&](float x) {
        return std::min(kBins - 1, static_cast<int32_t>((static_cast<double>(x) - least) * scale));
    };
    std::vector<std::size_t> count(kBins, 0);
    for (const float x : grid)
        if (kept(x)) ++count[static_cast<std::size_t>(bin(x))];
    const std::size_t handful = std::max<std::size_t>(1, m / 1000);
    // The points of the `handful` + 1 greatest values (`sign` 1) or least
    // (-1), from the extreme inwards.
    const auto extreme_points = [&](int sign) {
        int32_t k = sign > 0 ? kBins - 1 : 0;
        std::size_t n = 0;
        while (n + count[static_cast<std::size_t>(k)] < handful + 1)
            n += count[static_cast<std::size_t>(k)], k -= sign;
        std::vector<std::size_t> at;
        for (std::size_t i = 0; i < grid.size(); ++i)
            if (kept(grid[i]) && (sign > 0 ? bin(grid[i]) >= k : bin(grid[i]) <= k))
                at.push_back(i);
        std::sort(at.begin(), at.end(), [&](std::size_t a, std::size_t b) {
            return sign > 0 ? grid[a] > grid[b] : grid[a] < grid[b];
        });
        at.resize(std::min(at.size(), handful + 1));
        return at;
    };
    const auto neighbours = [nx](std::size_t a, std::size_t b) {
        const auto w = static_cast<std::size_t>(nx);
        const auto ia = static_cast<int64_t>(a % w), ja = static_cast<int64_t>(a / w);
        const auto ib = static_cast<int64_t>(b % w), jb = static_cast<int64_t>(b / w);
        return std::abs(ia - ib) <= 1 && std::abs(ja - jb) <= 1;
    };
    // Where the range may end at either side: past the isolated points at
    // the extreme that stand furthest from the next value in.
    const auto end_of_range = [&](int sign) {
        const std::vector<std::size_t> at = extreme_points(sign);
        float end = grid[at.front()];
        double widest = 0;
        for (std::size_t j = 1; j < at.size(); ++j) {
            if (std::any_of(at.begin(), at.begin() + static_cast<std::ptrdiff_t>(j - 1),
                            [&](std::size_t a) { return neighbours(a, at[j - 1]); }))
                break; // a region: the points from here on are none of a handful
            const double gap = std::fabs(static_cast<double>(grid[at[j - 1]]) - grid[at[j]]);
            if (gap > widest) {
                widest = gap;
                end = grid[at[j]];
            }
        }
        return end;
    };
    const float lo = end_of_range(-1), hi = end_of_range(1);
    if (!(hi > lo)) return;
    // Each end by itself: its points stretch the range of the rest by more
    // than a sixth (a band or two of the level list), or they set it.
    const double rest = static_cast<double>(hi) - lo;
    if (static_cast<double>(lo) - least > rest / 6) low = lo;
    if (static_cast<double>(most) - hi > rest / 6) high = hi;
}

} // namespace
} // namespace nimbo

void CTOURCALC(std::span<const float> grid, int32_t nx, int32_t ny, nimbo::KitLevels& lv,
               float& interval) {
    using namespace nimbo;
    WinBlk& w = WINBLK;
    trace("CTOURCALC start");
    runlog::line(ListLine(" CTOUR-NC,NR,CI,SZ,VMN,VMX=>")
                 << nx << ny << interval << 0.0f << PNLBLK.contour_low << PNLBLK.contour_high);
    w.NMAX = std::clamp(w.NMAX, 50, 200);
    if (nx < 1 || ny < 1 ||
        grid.size() < static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny))
        return;
    int32_t missing = 0;
    nimbo::GridStatsStatus st;
    GDSTAT(grid.data(), nx, ny, 9.0E31f, missing, w.AMIN, w.AMAX, w.AMEAN, w.ASTD, st);
    if (st != nimbo::kNoFailure) {
        say_nothing_drawn(st, w.AMIN);
        return;
    }
    float AM = w.AMIN, AX = w.AMAX;
    const bool fill = PNLBLK.contour_mode == 3 || PNLBLK.contour_mode == 4;
    if (fill && interval == 0 && PNLBLK.contour_low < -1.0E30f && PNLBLK.contour_high > 1.0E30f &&
        !MSCBLK.single_contour)
        fill_range(grid.first(static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny)), nx, ny,
                   AM, AX);
    lv.low = AM;
    lv.high = AX;
    const float R = AX - AM;
    double D = 0.13 * R;

    float Q = interval;
    if (Q == 0) {
        Q = table_interval(R);
        interval = Q;
    }
    const bool requested = Q != 0;
    if (requested) {
        if (R / Q <= w.NMAX) {
            D = std::fabs(Q);
        } else {
            Q = 0;
            interval = 0;
        }
    }
    if (!(D > 0)) return;

    // The one-digit interval k S; a requested interval keeps its digits (15
    // stays 15, 2.5 stays 2.5).
    int32_t p = static_cast<int32_t>(std::floor(std::log10(D * 1.000001)));
    double S = std::pow(10.0, p);
    int32_t k = static_cast<int32_t>(D / S + 0.001);
    if (Q != 0) {
        for (int32_t guard = 0; guard < 12; ++guard) {
            const auto whole = static_cast<int64_t>(10 * D / S + 0.001);
            if (whole == 0 || (10 * static_cast<int64_t>(k)) % whole == 0) break;
            --p;
            S = std::pow(10.0, p);
            k = static_cast<int32_t>(D / S + 0.001);
        }
    }
    k = static_cast<int32_t>(k * S * 1.0000013 / S);
    if (Q == 0) {
        if (k == 3) k = 4;
        if (k > 5) k = 5;
    }
    if (k < 1) k = 1;
    const double Q1 = k * S;
    w.working_interval = static_cast<float>(Q1);

    // First and last level, counted in units of S.
    int64_t units = static_cast<int64_t>(std::floor(AM / Q1)) * k;
    while (units * S <= AM)
        units += k;
    while ((units - k) * S > AM)
        units -= k;
    const double F = units * S;
    double T = Q1 * std::trunc(AX / Q1);
    if (T >= AX) T -= Q1;
    const double count = std::trunc((T - F) / (Q1 + 0.5)) + 1;
    g_calls += 2;
    // The log names the interval the levels are drawn at.
    runlog::line(ListLine(" CTOUR PLOT") << g_calls << " MN/MX/CINT=" << AM << AX
                                         << static_cast<float>(Q != 0 ? std::fabs(Q) : Q1));
    const int32_t word = w.label_scaling;
    const int32_t e = word / 100;
    const double power = std::abs(e) >= 21 ? 1.0 : std::pow(10.0, e);
    const int32_t tens = (std::abs(word) / 10) % 10;
    const double modulus = tens >= 1 ? std::pow(10.0, tens) : 0;
    set_frame(nx, ny);
    if (count > w.NMAX || count < 0) return;

    double step = Q1;
    if (Q != 0) {
        step = std::fabs(Q);
        w.working_interval = static_cast<float>(step);
    }
    const LevelStart begin = level_start(F, step, R);
    const double X = begin.X, Y = begin.Y;
    double V = begin.V0;

    const float lo = PNLBLK.contour_low, hi = PNLBLK.contour_high;
    const int32_t code =
        w.working_interval > 1.0E29f ? KitLevels::kUnlabelled : KitLevels::kLabelled;
    int32_t n = 0;
    double L = static_cast<double>(units - k), previous = 0;
    for (int32_t pass = 0; pass < KitLevels::kMax; ++pass) {
        V += X;
        if (R < 1)
            L += k;
        else if (R >= 10)
            L = std::trunc(V * Y);
        else
            L = std::trunc(10 * V * Y);
        if (MSCBLK.single_contour) V = L = MSCBLK.single_value;
        if (V >= AX || V > hi) break;
        if (V < lo || L + 1 < lo || (pass > 0 && L == previous)) continue;
        if (L - 1 > hi) break;
        previous = L;
        double label = L;
        while (label > 40000)
            label = std::trunc(label / 10);
        double shown = label;
        if (word != 0) {
            shown = label * power;
            if (modulus > 0) shown = with_sign_mod(shown, modulus);
        }
        const auto i = static_cast<std::size_t>(n++);
        lv.codes[i] = code;
        lv.labels[i] = static_cast<int32_t>(std::clamp(label, -2.0e9, 2.0e9));
        lv.levels[i] = static_cast<float>(V);
        lv.shown[i] = static_cast<float>(shown);
    }
    lv.count = n;
}

void CTFLTMINMAX(std::span<float> grid, int32_t nx, int32_t ny, float low, float high,
                 float missing) {
    nimbo::trace("CTFLTMINMAX start");
    const std::size_t n = std::min(grid.size(), static_cast<std::size_t>(std::max(0, nx)) *
                                                    static_cast<std::size_t>(std::max(0, ny)));
    // Branch-free, a pass the compiler can widen.
    float* g = grid.data();
    for (std::size_t i = 0; i < n; ++i) {
        const float v = g[i];
        const float lower = v < low ? low : v;
        const float clamped = lower > high ? high : lower;
        g[i] = v == missing ? v : clamped;
    }
    nimbo::trace("CTFLTMINMAX end");
}

bool nimbo::default_band_colours(int32_t n, int32_t count, BandColours& c) {
    if (count < 2) return false;
    c = BandColours{};
    n = std::clamp(n, 0, BandColours::kMax);
    count = std::min(count, FilTab::kMax);
    std::array<int32_t, BandColours::kMax>* out[3] = {&c.red, &c.green, &c.blue};
    const std::array<int32_t, FilTab::kMax>* table[3] = {&FILTAB.red, &FILTAB.green, &FILTAB.blue};
    for (int32_t k = 0; k < n; ++k) {
        // Where band k falls along the table, 0 to count - 1.
        double at = n > 1 ? static_cast<double>(k) * (count - 1) / (n - 1) : 0.0;
        if (n <= count) at = std::round(at);
        const auto low = static_cast<std::size_t>(std::min<double>(std::floor(at), count - 2));
        const double t = at - static_cast<double>(low);
        for (int32_t ch = 0; ch < 3; ++ch) {
            const double a = (*table[ch])[low], b = (*table[ch])[low + 1];
            (*out[ch])[static_cast<std::size_t>(k)] =
                static_cast<int32_t>(std::lround(a + (b - a) * t));
        }
    }
    return true;
}

void CTOURFILLCOLORINTP(int32_t n, int32_t m, nimbo::BandColours& c) {
    using namespace nimbo;
    c = BandColours{};
    if (n > BandColours::kMax) {
        runlog::line(ListLine("CTOURFILLCOLORINTP: BANDS CUT TO") << BandColours::kMax);
        n = BandColours::kMax;
    }
    if (n < 1) return;
    const auto table = [](int32_t t, int32_t channel) {
        const auto i = static_cast<std::size_t>(std::clamp(t, 1, FilTab::kMax) - 1);
        return channel == 0 ? FILTAB.red[i] : channel == 1 ? FILTAB.green[i] : FILTAB.blue[i];
    };
    std::array<int32_t, BandColours::kMax>* out[3] = {&c.red, &c.green, &c.blue};
    if (m < 2) {
        // One colour cannot be spread: every band takes it.
        for (int32_t ch = 0; ch < 3; ++ch)
            std::fill(out[ch]->begin(), out[ch]->begin() + n, table(1, ch));
        return;
    }
    int32_t s = n / (m - 1) - 1;
    if (s <= 0) s = 1;
    // Spread s bands a colour, the bands past the last colour listed would
    // take table entries no file gave (the colours of an earlier table):
    // the listed colours are then spread evenly over the bands.
    if (static_cast<int64_t>(s) * (m - 1) + 1 < n && default_band_colours(n, m, c)) return;
    for (int32_t t = 1, q = 0; q <= n; ++t, q += s) {
        for (int32_t ch = 0; ch < 3; ++ch) {
            auto& a = *out[ch];
            const int32_t from = table(t, ch), to = table(t + 1, ch);
            if (q < BandColours::kMax) a[static_cast<std::size_t>(q)] = from;
            const int32_t step = std::abs(to - from) / s;
            for (int32_t e = q + 1; e < q + s && e < BandColours::kMax; ++e) {
                const int32_t prev = a[static_cast<std::size_t>(e - 1)];
                a[static_cast<std::size_t>(e)] = to < from   ? prev - step
                                                 : to > from ? prev + step
                                                             : from;
            }
        }
        if (t >= FilTab::kMax) break;
    }
}
