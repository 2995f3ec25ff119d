// Wind on the map: the five strength passes of barbs and arrows and the
// wind filters, streamlines, and the speed fill under them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/state/settings.h"
#include "graphics/label_layout.h"
#include "kit/presentation.h"
#include "kit/recorder.h"
#include "kit/runlog.h"
#include "maps/map_fixture.h"
#include "maps/records.h"
#include "planview/plot_positions.h"
#include "planview/speed_fill.h"
#include "planview/streamlines.h"
#include "planview/vector_driver.h"
#include "planview/wind_glyphs.h"
#include "shell/records.h"

namespace nimbo {
namespace {

constexpr float kMissing = 9.9e31f;

class WindDisplay : public testing::MapFixture {
  protected:
    void SetUp() override {
        open(testing::sample_lambert_grid());
        WINBLK.direction_fill = {0, 360};
        WINBLK.speed_fill = {0, 99999};
        WINBLK.vector_kind = 0;
        PNLBLK.contour_mode = 0;
        // The drawn grid fills the panel.
        PNLBLK.plot = GridWindow{};
        runlog::capture(true);
    }
    // A field of nx by ny points, all missing.
    struct Pair {
        int32_t nx, ny;
        std::vector<float> u, v;
        Pair(int32_t x, int32_t y)
            : nx(x), ny(y), u(static_cast<std::size_t>(x * y), kMissing),
              v(static_cast<std::size_t>(x * y), kMissing) {}
        void set(int32_t i, int32_t j, float a, float b) {
            u[static_cast<std::size_t>(j * nx + i)] = a;
            v[static_cast<std::size_t>(j * nx + i)] = b;
        }
        float U(int32_t i, int32_t j) const { return u[static_cast<std::size_t>(j * nx + i)]; }
    };
    // Glyphs drawn by ARROWX (one move each).
    static std::size_t arrowx(Pair& p, float* strongest = nullptr) {
        Recorder rec;
        float interval = 0;
        nimbo::ContourConfigStatus status;
        ARROW(p.u.data(), p.v.data(), nullptr, p.nx, p.ny, interval, status);
        if (strongest) *strongest = interval;
        return rec.count("IGrMoveTo");
    }
};

TEST_F(WindDisplay, StrongestVectorsAreDrawnInEveryPass) {
    Pair p(6, 5);
    p.set(1, 1, 20, 0);
    p.set(3, 3, 2, 0); // 10 percent: the last pass only
    float strongest = 0;
    EXPECT_EQ(arrowx(p, &strongest), 6u);
    EXPECT_FLOAT_EQ(strongest, 20.0f);
    EXPECT_FLOAT_EQ(WINBLK.AMAX, 20.0f);
    EXPECT_FLOAT_EQ(WINBLK.AMIN, 2.0f);
    EXPECT_FLOAT_EQ(WINBLK.AMEAN, 11.0f);
    EXPECT_TRUE(runlog::captured_contains("arrowx: NX/NY =  1"));
    EXPECT_TRUE(runlog::captured_contains("ARROWX: IWND =  0"));
}

// The title's statistics are of the pair's speed in every vector mode:
// streamlines leave neither an earlier plot's statistics nor zeros, and a
// calm or missing field its own.
TEST_F(WindDisplay, StatisticsAreOfTheSpeedInEveryMode) {
    for (const int16_t kind : {0, 1, 2}) {
        SCOPED_TRACE(kind);
        WINBLK.vector_kind = kind;
        WINBLK.AMIN = WINBLK.AMAX = WINBLK.AMEAN = WINBLK.ASTD = 5000; // an earlier plot's
        Pair p(8, 6);
        for (int32_t j = 0; j < p.ny; ++j)
            for (int32_t i = 0; i < p.nx; ++i)
                p.set(i, j, 3, 4);
        p.set(2, 2, 0, -6);
        p.set(5, 4, kMissing, 1); // no speed
        arrowx(p);
        const double n = 8 * 6 - 1, su = 3 * (n - 1), sv = 4 * (n - 1) - 6;
        EXPECT_FLOAT_EQ(WINBLK.AMIN, 5.0f);
        EXPECT_FLOAT_EQ(WINBLK.AMAX, 6.0f);
        EXPECT_NEAR(WINBLK.AMEAN, std::hypot(su, sv) / n, 1e-5);
        EXPECT_NEAR(WINBLK.ASTD, std::sqrt((25 * (n - 1) + 36) / n), 1e-5);
        Pair calm(4, 4);
        arrowx(calm);
        EXPECT_FLOAT_EQ(WINBLK.AMAX, 1.0e-15f);
        EXPECT_FLOAT_EQ(WINBLK.AMEAN, 0.0f);
    }
}

TEST_F(WindDisplay, SpeedAndDirectionFiltersMarkTheOthersMissing) {
    Pair p(6, 1);
    for (int32_t i = 0; i < 5; ++i)
        p.set(i, 0, 10.0f * static_cast<float>(i + 1), 0); // 10 .. 50, from the west
    WINBLK.speed_fill = {20, 40};
    arrowx(p);
    EXPECT_EQ(p.U(0, 0), kMissing);
    EXPECT_EQ(p.U(1, 0), 20.0f);
    EXPECT_EQ(p.U(3, 0), 40.0f);
    EXPECT_EQ(p.U(4, 0), kMissing);

    Pair q(4, 1);
    q.set(0, 0, 0, -10); // from the north: 360
    q.set(1, 0, 0, 10);  // from the south: 180
    q.set(2, 0, 10, 0);  // from the west: 270
    q.set(3, 0, -10, 0); // from the east: 90
    WINBLK.speed_fill = {0, 99999};
    WINBLK.direction_fill = {180, 270};
    arrowx(q);
    EXPECT_EQ(q.U(0, 0), kMissing);
    EXPECT_EQ(q.U(1, 0), 0.0f);
    EXPECT_EQ(q.U(2, 0), 10.0f);
    EXPECT_EQ(q.U(3, 0), kMissing);
}

TEST_F(WindDisplay, CalmOrMissingFieldsDrawNothing) {
    for (float value : {0.0f, kMissing}) {
        Pair p(5, 4);
        for (int32_t i = 0; i < 5; ++i)
            for (int32_t j = 0; j < 4; ++j)
                p.set(i, j, value, value);
        EXPECT_EQ(arrowx(p), 0u);
    }
    // One column near the picture's left side: barbs where points exist,
    // five passes each, but the top point's, whose barb would reach into
    // the title rows, and the bottom point's, whose feathers would hang
    // below the grid's first row; none where the wind blows from the west,
    // whose staffs would cross the picture's side and be cut there.
    WINBLK.vector_kind = 1;
    for (const auto& [u, drawn] : {std::pair{-15.0f, 20u}, std::pair{15.0f, 0u}}) {
        Pair thin(1, 6);
        for (int32_t j = 0; j < 6; ++j)
            thin.set(0, j, u, 0);
        EXPECT_EQ(arrowx(thin), drawn) << u;
    }
}

TEST_F(WindDisplay, WeakOrExtremeFieldsDrawArrowsInBarbMode) {
    WINBLK.vector_kind = 1;
    for (float speed : {3.0f, 342.49f, 20.0f}) {
        SCOPED_TRACE(speed);
        Pair p(3, 3);
        p.set(1, 1, speed, 0);
        Recorder rec;
        float interval = 0;
        nimbo::ContourConfigStatus status;
        ARROW(p.u.data(), p.v.data(), nullptr, 3, 3, interval, status);
        const std::size_t per_glyph = rec.count("IGrLineTo") / rec.count("IGrMoveTo");
        EXPECT_EQ(per_glyph, speed == 20.0f ? 7u : 2u); // a barb of 20 has 8 points
    }
}

// Barbs of a fine grid: one at most every 45 pixels, staffs long enough
// for the flags and feathers to read, every glyph upright in pixels.
TEST_F(WindDisplay, BarbsOfAFineGridAreThinnedByTheirSize) {
    WINBLK.vector_kind = 1;
    Pair p(300, 200);
    for (int32_t j = 0; j < 200; ++j)
        for (int32_t i = 0; i < 300; ++i)
            p.set(i, j, 0, -(55.0f + static_cast<float>(i % 3))); // from the north: a flag
    Recorder rec;
    float interval = 0;
    nimbo::ContourConfigStatus status;
    ARROW(p.u.data(), p.v.data(), nullptr, p.nx, p.ny, interval, status);
    const auto W = static_cast<double>(PNLBLK.width), H = static_cast<double>(PNLBLK.height);
    struct Glyph {
        double x, y, staff = 0, width = 0;
    };
    std::vector<Glyph> glyphs;
    for (const KitCall& c : rec.calls()) {
        if (c.name == "IGrMoveTo") glyphs.push_back({c.args[0] * W, c.args[1] * H});
        if (c.name != "IGrLineTo" || glyphs.empty()) continue;
        Glyph& g = glyphs.back();
        g.staff = std::max(g.staff, c.args[1] * H - g.y);
        g.width = std::max(g.width, std::fabs(c.args[0] * W - g.x));
    }
    for (const Glyph& g : glyphs) {
        EXPECT_NEAR(g.staff, 0.7 * kBarbCell, 1.0); // a flag's staff, northward
        EXPECT_NEAR(g.width, 0.2 * kBarbCell, 1.0); // the flag's tip
    }
    // The passes draw each glyph up to five times: once each.
    std::sort(glyphs.begin(), glyphs.end(), [](const Glyph& a, const Glyph& b) {
        return a.x < b.x || (a.x == b.x && a.y < b.y);
    });
    glyphs.erase(std::unique(glyphs.begin(), glyphs.end(),
                             [](const Glyph& a, const Glyph& b) {
                                 return std::hypot(a.x - b.x, a.y - b.y) < 1e-3;
                             }),
                 glyphs.end());
    ASSERT_GT(glyphs.size(), 300u);
    EXPECT_LT(glyphs.size(), 1300u * 800u / 900u);
    for (std::size_t a = 0; a < glyphs.size(); ++a)
        for (std::size_t b = a + 1; b < glyphs.size() && glyphs[b].x - glyphs[a].x < 45; ++b)
            ASSERT_GE(std::hypot(glyphs[b].x - glyphs[a].x, glyphs[b].y - glyphs[a].y),
                      kBarbSpacing - 0.5)
                << glyphs[a].x << "," << glyphs[a].y;
}

TEST_F(WindDisplay, VectorLogsItsLinesAndClearsTheMaskSwitches) {
    Pair p(90, 60);
    p.set(10, 10, 10, 10);
    std::vector<int32_t> mask(p.u.size(), 1);
    mask[static_cast<std::size_t>(10 * 90 + 10)] = 0;
    MSKBLK.positive = true;
    nimbo::ContourConfigStatus status;
    VECTOR(p.u.data(), p.v.data(), nullptr, mask, 90, 60, 0, 'M', status);
    EXPECT_TRUE(runlog::captured_contains("VECTOR: LP/LNMASK =  T F"));
    EXPECT_TRUE(runlog::captured_contains("ARROWX: IWND ="));
    EXPECT_FALSE(MSKBLK.positive);
    EXPECT_EQ(p.U(10, 10), kMissing);
}

// Streamlines: polylines of the drawing in grid units (from 0), read back
// through the plot transform.
class Streamlines : public WindDisplay {
  protected:
    struct Line {
        std::vector<double> x, y;
    };
    std::vector<Line> draw(Pair& p, std::array<float, 6> settings = {2, 4, 0.5f, 1, 1, 0.5f}) {
        for (std::size_t k = 0; k < 6; ++k)
            SETBLK.streamline[k] = settings[k];
        Recorder rec;
        STRMLN(p.u.data(), p.v.data(), p.nx, p.ny);
        std::vector<float> x{0, 1, 0}, y{0, 0, 1};
        CTRANS(x, y, 3, p.nx, p.ny);
        std::vector<Line> out;
        for (const KitCall& c : rec.calls()) {
            if (c.name == "IGrMoveTo") out.emplace_back();
            if ((c.name != "IGrMoveTo" && c.name != "IGrLineTo") || out.empty()) continue;
            out.back().x.push_back((c.args[0] - x[0]) / (x[1] - x[0]));
            out.back().y.push_back((c.args[1] - y[0]) / (y[2] - y[0]));
        }
        return out;
    }
    static Pair field(int32_t nx, int32_t ny, float (*u)(float, float), float (*v)(float, float)) {
        Pair p(nx, ny);
        for (int32_t j = 0; j < ny; ++j)
            for (int32_t i = 0; i < nx; ++i)
                p.set(i, j, u(static_cast<float>(i), static_cast<float>(j)),
                      v(static_cast<float>(i), static_cast<float>(j)));
        return p;
    }
    // A head: three points, the tip in the middle, both strokes of length L.
    static bool is_head(const Line& l) {
        return l.x.size() == 3 &&
               std::fabs(std::hypot(l.x[1] - l.x[0], l.y[1] - l.y[0]) - 0.5) < 1e-3 &&
               std::fabs(std::hypot(l.x[1] - l.x[2], l.y[1] - l.y[2]) - 0.5) < 1e-3;
    }
};

TEST_F(Streamlines, UniformFlowGivesParallelLinesWithHeadsDownstream) {
    Pair p = field(
        30, 20, [](float, float) { return 7.0f; }, [](float, float) { return 0.0f; });
    const auto lines = draw(p);
    std::vector<double> rows;
    int heads = 0;
    for (const Line& l : lines) {
        if (is_head(l)) {
            ++heads;
            EXPECT_GT(l.x[1], l.x[0]); // the tip lies downstream of both ends
            EXPECT_GT(l.x[1], l.x[2]);
            continue;
        }
        for (double y : l.y)
            ASSERT_NEAR(y, l.y[0], 1e-4);
        if (std::find_if(rows.begin(), rows.end(),
                         [&](double r) { return std::fabs(r - l.y[0]) < 1e-3; }) == rows.end())
            rows.push_back(l.y[0]);
    }
    EXPECT_GT(heads, 3);
    ASSERT_GT(rows.size(), 3u);
    std::sort(rows.begin(), rows.end());
    for (std::size_t k = 1; k < rows.size(); ++k) {
        EXPECT_GE(rows[k] - rows[k - 1], 2.0 - 1e-3);
        EXPECT_LE(rows[k] - rows[k - 1], 3.0 + 1e-3);
    }
    // The grids hold the directions scaled to one step.
    EXPECT_FLOAT_EQ(p.U(3, 3), 1.0f);
}

// A block of missing values, or of values that are no number (a damaged
// field), stops every line: none crosses it, none is drawn through it.
TEST_F(Streamlines, MissingBlockIsNotCrossed) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const auto& [gap_u, gap_v] :
         {std::pair{kMissing, kMissing}, std::pair{nan, nan}, std::pair{5.0f, nan}}) {
        SCOPED_TRACE(::testing::Message() << gap_u << " " << gap_v);
        Pair p = field(
            30, 12, [](float, float) { return 5.0f; }, [](float, float) { return 1.0f; });
        for (int32_t j = 0; j < 12; ++j)
            for (int32_t i = 12; i <= 14; ++i)
                p.set(i, j, gap_u, gap_v);
        const auto lines = draw(p);
        EXPECT_FALSE(lines.empty());
        for (const Line& l : lines) {
            const auto [lo, hi] = std::minmax_element(l.x.begin(), l.x.end());
            EXPECT_FALSE(*lo < 12 && *hi > 14) << *lo << " " << *hi;
            for (std::size_t k = 0; k < l.x.size(); ++k)
                ASSERT_TRUE(std::isfinite(l.x[k]) && std::isfinite(l.y[k]));
        }
    }
}

TEST_F(Streamlines, VortexAndStagnationEndInBoundedSteps) {
    // Solid-body rotation about the middle: every line stops near earlier
    // points of itself or another line.
    Pair vortex = field(
        40, 40, [](float, float y) { return -(y - 19.5f); },
        [](float x, float) { return x - 19.5f; });
    std::size_t points = 0;
    for (const Line& l : draw(vortex))
        points += l.x.size();
    EXPECT_GT(points, 100u);
    EXPECT_LT(points, 40u * 40u * 4u);

    // A sink: the first check after 35 steps sees the approach of about one
    // cell, the second the stall (70 steps and the start), long before the
    // 499-step bound.
    Pair sink = field(
        4, 4, [](float x, float) { return 1.5f - x; }, [](float, float y) { return 1.5f - y; });
    std::size_t longest = 0;
    for (const Line& l : draw(sink, {0.5f, 0, 0, 1, 1, 0.5f}))
        if (!is_head(l)) longest = std::max(longest, l.x.size());
    EXPECT_EQ(longest, 71u);
}

TEST_F(Streamlines, SettingsOfZeroStillEndEveryLine) {
    Pair p = field(
        6, 5, [](float, float) { return 3.0f; }, [](float, float) { return 2.0f; });
    std::size_t points = 0;
    for (const Line& l : draw(p, {0, 0, 0, 0, 0, 0}))
        points += l.x.size();
    EXPECT_LE(points, 5u * 4u * 2u * 520u); // boxes x directions x bounded steps
}

// Settings far beyond any grid: a clearing half-width past the integer
// range draws as one that just covers the grid, and a step that leaves the
// grid at once ends every line after it.
TEST_F(Streamlines, HugeSettingsStayWithinTheGrid) {
    const auto flow = [] {
        return field(
            3, 700, [](float, float) { return 0.0f; }, [](float, float) { return 5.0f; });
    };
    Pair covering = flow();
    const auto expected = draw(covering, {2, 1.0e4f, 0.5f, 1, 1, 0.5f});
    for (float Q : {1.0737415e9f, 1.0e30f}) {
        SCOPED_TRACE(Q);
        Pair p = flow();
        const auto lines = draw(p, {2, Q, 0.5f, 1, 1, 0.5f});
        ASSERT_EQ(lines.size(), expected.size());
        for (std::size_t k = 0; k < lines.size(); ++k)
            EXPECT_EQ(lines[k].y, expected[k].y) << k;
    }
    for (float B : {1.0e12f, std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(B);
        Pair p = flow();
        for (const Line& l : draw(p, {2, 4, 0.5f, 1, B, 0.5f}))
            EXPECT_LE(l.x.size(), 3u);
    }
}

// An arrow head that would come within two pixels of a label (a degree
// label, an earlier field's contour label) is left out, as its line breaks
// there.
TEST_F(Streamlines, HeadsKeepOffLabels) {
    Pair p = field(
        30, 20, [](float, float) { return 7.0f; }, [](float, float) { return 2.0f; });
    const auto W = static_cast<float>(PNLBLK.width), H = static_cast<float>(PNLBLK.height);
    std::vector<float> x{8, 22}, y{6, 14};
    CTRANS(x, y, 2, p.nx, p.ny);
    const PixelBox label{x[0] * W, y[0] * H, x[1] * W, y[1] * H};
    LABEL_BOARD.clear();
    LABEL_BOARD.add_box(label);
    // In grid units, two pixels round the label.
    const double mx = 2 / (W * (x[1] - x[0]) / 14), my = 2 / (H * (y[1] - y[0]) / 8);
    int heads = 0;
    for (const Line& l : draw(p)) {
        if (!is_head(l)) continue;
        ++heads;
        for (std::size_t k = 0; k < l.x.size(); ++k)
            EXPECT_FALSE(l.x[k] > 8 - mx && l.x[k] < 22 + mx && l.y[k] > 6 - my && l.y[k] < 14 + my)
                << l.x[k] << "," << l.y[k];
    }
    EXPECT_GT(heads, 3);
    LABEL_BOARD.clear();
}

// A coarse grid on a large picture: its streamlines are traced on a
// lattice of the picture's cells, as many as on a fine grid of the same
// flow (a trough and a ridge) within a factor 1.5, where the grid's own
// cells give far fewer; the caller's pair holds the unit steps after, and
// a fine grid is traced as it is.
TEST_F(Streamlines, ThePictureSetsTheDensityOnEveryGrid) {
    const auto flow = [](int32_t n, int32_t m) {
        Pair p(n, m);
        for (int32_t j = 0; j < m; ++j)
            for (int32_t i = 0; i < n; ++i) {
                const float x = 8.0f * static_cast<float>(i) / static_cast<float>(n - 1);
                const float y = 6.0f * static_cast<float>(j) / static_cast<float>(m - 1);
                p.set(i, j, 20 + 4 * y, 12 * std::sin(x * 0.9f) + 3 * std::cos(y));
            }
        return p;
    };
    for (const std::array<float, 6> settings :
         {std::array<float, 6>{2, 4, 0.5f, 1, 1, 0.5f}, std::array<float, 6>{3, 3, 1, 1, 0.7f, 0.4f}}) {
        for (std::size_t k = 0; k < 6; ++k)
            SETBLK.streamline[k] = settings[k];
        std::vector<int32_t> counts;
        for (const auto& [n, m] : {std::pair{9, 7}, std::pair{13, 10}, std::pair{41, 31},
                                  std::pair{81, 61}}) {
            Pair p = flow(n, m);
            Recorder rec;
            picture_streamlines(p.u.data(), p.v.data(), p.nx, p.ny);
            counts.push_back(streamlines_drawn());
            EXPECT_NEAR(std::hypot(p.U(2, 2), p.v[static_cast<std::size_t>(2 * n + 2)]),
                        settings[4], 1e-4);
        }
        const int32_t finest = counts.back();
        EXPECT_GT(finest, 15);
        for (const int32_t c : counts) {
            EXPECT_LE(c, 1.5 * finest) << c << " against " << finest;
            EXPECT_GE(1.5 * c, finest) << c << " against " << finest;
        }
        // The coarsest grid's own cells.
        Pair coarse = flow(9, 7);
        Recorder rec;
        STRMLN(coarse.u.data(), coarse.v.data(), 9, 7);
        EXPECT_LT(2 * streamlines_drawn(), finest);
    }
}

// The index of recent points stops the same lines as the scan of the whole
// ring, on a random field with a missing block, more points than the ring
// holds, and a sweep of crossing distances.
TEST_F(Streamlines, IndexStopsTheSameLinesAsTheScan) {
    std::mt19937 random(32);
    std::uniform_real_distribution<float> component(-10, 10);
    Pair p(140, 100);
    for (int32_t j = 0; j < 100; ++j)
        for (int32_t i = 0; i < 140; ++i)
            p.set(i, j, 8 + component(random) * 0.6f + 6 * std::sin(j / 9.0f),
                  component(random) * 0.6f + 6 * std::cos(i / 11.0f));
    for (int32_t j = 40; j < 55; ++j)
        for (int32_t i = 70; i < 90; ++i)
            p.set(i, j, kMissing, kMissing);
    for (float K : {0.4f, 1.2f}) {
        SCOPED_TRACE(K);
        const std::array<float, 6> settings{1.5f, 3, K, 0.8f, 0.7f, 0.4f};
        Pair a = p, b = p;
        streamline_index(false);
        const auto scanned = draw(a, settings);
        streamline_index(true);
        const auto indexed = draw(b, settings);
        ASSERT_EQ(scanned.size(), indexed.size());
        std::size_t points = 0;
        for (std::size_t k = 0; k < scanned.size(); ++k) {
            ASSERT_EQ(scanned[k].x, indexed[k].x) << k;
            ASSERT_EQ(scanned[k].y, indexed[k].y) << k;
            points += scanned[k].x.size();
        }
        EXPECT_GT(points, 5555u);
    }
}

// The speed fill under the vectors: its bands, keys and colours.
class SpeedFillTest : public WindDisplay {
  protected:
    // Speeds 0 .. 19 along a 20 x 2 grid.
    std::vector<float> speeds() const {
        std::vector<float> s(40);
        for (std::size_t k = 0; k < s.size(); ++k)
            s[k] = static_cast<float>(k % 20);
        return s;
    }
    static std::string key_texts(const Recorder& rec) {
        const auto keys = rec.named("IPgColourKey");
        return keys.empty() ? std::string("none") : keys.back().text;
    }
};

TEST_F(SpeedFillTest, ColourFillSpreadsTheDefaultColoursOverTwentyEqualBands) {
    PNLBLK.contour_mode = 4;
    PNLBLK.grad_line_min = {0, 0, 255};
    PNLBLK.grad_line_max = {255, 0, 0};
    // Without fill defaults the line gradient's ends are spread.
    FILTAB.count = 1;
    {
        std::vector<float> s = speeds();
        SpeedFill f;
        nimbo::ContourConfigStatus status;
        f.set_up(s, 20, 2, 0, 19, status);
        ASSERT_EQ(f.n, 20);
        EXPECT_EQ(f.colours.blue[0], 255);
        EXPECT_EQ(f.colours.red[19], 255);
    }
    // The contour-fill defaults (seven colours) from the first to the last.
    const int32_t kept = FILTAB.count = 7;
    for (std::size_t k = 0; k < 7; ++k) {
        FILTAB.red[k] = static_cast<int32_t>(40 * k);
        FILTAB.green[k] = 200;
        FILTAB.blue[k] = static_cast<int32_t>(240 - 40 * k);
    }
    std::vector<float> s = speeds();
    SpeedFill f;
    nimbo::ContourConfigStatus status;
    Recorder rec;
    f.set_up(s, 20, 2, 0, 19, status);
    ASSERT_EQ(f.n, 20);
    EXPECT_EQ(f.colours.blue[0], 240);
    EXPECT_EQ(f.colours.red[19], 240);
    for (std::size_t k = 1; k < 20; ++k) {
        EXPECT_GT(f.colours.red[k], f.colours.red[k - 1]) << k;
        EXPECT_EQ(f.colours.green[k], 200) << k;
    }
    for (std::size_t k = 0; k <= 20; ++k)
        EXPECT_NEAR(f.keys[k], 0.95 * static_cast<double>(k), 1e-4);
    EXPECT_EQ(f.texts[1], "     0.95");
    // The strongest stroke and a calm one stand out from the fill alike.
    f.band_colour(19);
    f.band_colour(0);
    const auto colours = rec.named("IGrColourN");
    ASSERT_EQ(colours.size(), 2u);
    EXPECT_EQ(colours[0].args[0], 0);
    EXPECT_EQ(colours[1].args[0], 0);
    f.complete();
    const std::string texts = key_texts(rec);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), '|'), 19);
    EXPECT_EQ(texts.substr(0, 9), "     0.00");
    EXPECT_EQ(FILTAB.count, kept);
}

TEST_F(SpeedFillTest, GradientFillKeysMinAndMaxAndClampsToItsFile) {
    PNLBLK.contour_mode = 5;
    std::vector<float> s = speeds();
    SpeedFill f;
    nimbo::ContourConfigStatus status;
    {
        Recorder rec;
        f.set_up(s, 20, 2, 0, 19, status);
        f.complete();
        EXPECT_EQ(key_texts(rec), "Min|Max");
        EXPECT_EQ(s, speeds()); // nothing clamped
        EXPECT_EQ(FILTAB.count, 2);
    }
    folder_.write("USER/WINDG.DAT", "10\n30\n0 0 255\n255 0 0\n*\n");
    PNLBLK.contour_config = "WINDG";
    f.set_up(s, 20, 2, 0, 19, status);
    EXPECT_EQ(s[3], 10.0f);
    EXPECT_EQ(s[15], 15.0f);
    // NOSCALE: the fill without its key, once.
    PNLBLK.colour_key = false;
    Recorder rec;
    f.complete();
    EXPECT_EQ(key_texts(rec), "none");
    EXPECT_TRUE(PNLBLK.colour_key);
    PNLBLK.contour_config = "NULL";
}

TEST_F(SpeedFillTest, OtherModesDrawNoFillAndLeaveStrokesTheirColour) {
    PNLBLK.contour_mode = 1;
    std::vector<float> s = speeds();
    SpeedFill f;
    nimbo::ContourConfigStatus status;
    Recorder rec;
    f.set_up(s, 20, 2, 0, 19, status);
    f.band_colour(5);
    f.complete();
    EXPECT_FALSE(f.on);
    EXPECT_TRUE(rec.calls().empty());
}

} // namespace
} // namespace nimbo
