// The draw stage with recording doubles in the routine table: what each
// stack reaches, what the pair and "LAST" keep, and the view and step words
// on the sample.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "command/draw_routes.h"
#include "command/executor.h"
#include "command/history.h"
#include "command/processor.h"
#include "command/records.h"
#include "core/grid/gridstack.h"
#include "core/nav/kgds_words.h"
#include "fields/routes.h"
#include "gridfile/records.h"
#include "kit/menu_state.h"
#include "kit/runlog.h"
#include "pgdwriter/writer.h"
#include "planview/records.h"
#include "sample_line_test.h"
#include "setup/user_files.h"
#include "shell/records.h"
#include "shell/settings.h"
#include "sounding/records.h"
#include "support/fixtures.h"
#include "support/grids.h"

using namespace nimbo;
namespace fs = std::filesystem;

namespace {

// What the doubles saw.
struct Recorded {
    std::vector<std::string> calls;
    const float* grid = nullptr;
    std::size_t mask_size = 99;
    std::string value_word, extremes_word;
    char view = ' ';
    std::vector<float> u, v; // the pair as VECTOR received it
    int32_t labels = -1;     // the title switch WRTLBL received
};

class DrawStageTest : public nimbo::testing::SampleLineTest {
  protected:
    void SetUp() override {
        SampleLineTest::SetUp();
        record();
        FieldRoutes& f = field_routes();
        const auto stored = f.getit;
        f.getit = [this, stored](const C8& n, float* g, int32_t nx, int32_t ny, C4& l, int16_t h,
                                 FieldStatus& st) {
            ++fetches;
            stored(n, g, nx, ny, l, h, st);
        };
    }
    void TearDown() override { field_routes() = FieldRoutes::standard(); }

    // Doubles that record their calls; VECTOR overwrites the pair it is
    // given, as the real driver may.
    void record() {
        DrawRoutes& r = draw_routes();
        r.doqcon = [this](float* grid, int32_t&, int32_t&, std::span<const int32_t> mask,
                          const C8& value, const C8& extremes, char view) {
            seen.calls.push_back("DOQCON");
            seen.grid = grid;
            seen.mask_size = mask.size();
            seen.value_word = value.str();
            seen.extremes_word = extremes.str();
            seen.view = view;
        };
        r.vector = [this](float* u, float* v, float*, std::span<const int32_t>, int32_t nx,
                          int32_t ny, float, char view) {
            seen.calls.push_back("VECTOR");
            const std::size_t n = static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny);
            seen.u.assign(u, u + n);
            seen.v.assign(v, v + n);
            seen.view = view;
            std::fill(u, u + n, -1.0f);
            std::fill(v, v + n, -1.0f);
        };
        r.wrtlbl = [this](int32_t labels, DrawRoutes::Words, DrawRoutes::Delims, int32_t, float,
                          float, float, float) {
            seen.calls.push_back("WRTLBL");
            seen.labels = labels;
        };
    }

    std::vector<float> slot(int k) { return {GRDSTK.slot(k), GRDSTK.slot(k) + GRDSTK.points()}; }

    Recorded seen;
    int fetches = 0;
};

TEST_F(DrawStageTest, OneGridReachesTheScalarDriverWithTheGroupsWords) {
    ASSERT_EQ(run("TEMP"), kNoFailure);
    EXPECT_EQ(seen.calls, (std::vector<std::string>{"DOQCON", "WRTLBL"}));
    EXPECT_EQ(seen.grid, GRDSTK.slot(1));
    EXPECT_EQ(seen.mask_size, 0u); // no mask word: the placeholder is never handed on
    EXPECT_EQ(seen.value_word, "MXN     ");
    EXPECT_EQ(seen.extremes_word, "        ");
    EXPECT_EQ(seen.view, 'M');
    EXPECT_EQ(EXCBLK.previous_count, 1);

    ASSERT_EQ(run("HILO TEMP"), kNoFailure);
    EXPECT_EQ(seen.extremes_word, "HILO    ");
    ASSERT_EQ(run("DNEG TEMP"), kNoFailure);
    EXPECT_EQ(seen.value_word, "DNEG    ");
    ASSERT_EQ(run("TEMP"), kNoFailure);
    EXPECT_EQ(seen.value_word, "MXN     "); // the options last one group
    // The value words reach the driver (values or boxes, not contours).
    for (const char* w : {"DATA", "DATO", "BOX2"}) {
        ASSERT_EQ(run((std::string("TEMP ") + w).c_str()), kNoFailure);
        EXPECT_EQ(seen.value_word, std::string(w) + "    ");
    }

    seen.calls.clear();
    ASSERT_EQ(run("TEMP HGHT UGRD"), kNoFailure); // three grids: only the title lines
    EXPECT_EQ(seen.calls, (std::vector<std::string>{"WRTLBL"}));
    EXPECT_EQ(EXCBLK.previous_count, 3);
}

TEST_F(DrawStageTest, NlblSwitchesTheTitleLinesOffForItsGroup) {
    ASSERT_EQ(run("NLBL TEMP"), kNoFailure);
    EXPECT_EQ(seen.labels, 0);
    ASSERT_EQ(run("TEMP"), kNoFailure);
    EXPECT_EQ(seen.labels, 1);
}

TEST_F(DrawStageTest, LastRedrawsWithoutFetchingAndTheDumpIsWrittenOnce) {
    ASSERT_EQ(run("DUMP TEMP"), kNoFailure);
    const fs::path dump = folder_.path() / "GRIDS.OUT";
    ASSERT_TRUE(fs::exists(dump));
    const auto size = fs::file_size(dump);
    fetches = 0;
    seen.calls.clear();
    ASSERT_EQ(run("LAST"), kNoFailure);
    EXPECT_EQ(fetches, 0);
    EXPECT_EQ(seen.calls, (std::vector<std::string>{"DOQCON", "WRTLBL"}));
    EXPECT_EQ(fs::file_size(dump), size);
    EXPECT_EQ(CNTBLK.label_reset, -1);
}

// A vector result is dumped as its two components, east then north, each
// under its own heading.
TEST_F(DrawStageTest, DumpOfAPairWritesBothComponents) {
    ASSERT_EQ(run("DUMP WIND"), kNoFailure);
    ASSERT_EQ(seen.calls, (std::vector<std::string>{"VECTOR", "WRTLBL"}));
    std::ifstream in(folder_.path() / "GRIDS.OUT");
    std::vector<std::vector<float>> grids;
    std::string line;
    while (std::getline(in, line)) {
        if (line.find("NX,NY,PARAM") != std::string::npos) {
            grids.emplace_back();
            continue;
        }
        if (grids.empty() || line.find("--") != std::string::npos ||
            line.find(":LVL=") != std::string::npos)
            continue;
        std::istringstream values(line);
        for (float v; values >> v;)
            grids.back().push_back(v);
    }
    ASSERT_EQ(grids.size(), 2u);
    for (std::size_t c = 0; c < 2; ++c) {
        const std::vector<float>& want = c == 0 ? seen.u : seen.v;
        ASSERT_EQ(grids[c].size(), want.size()) << c;
        for (std::size_t k = 0; k < want.size(); ++k)
            ASSERT_NEAR(grids[c][k], want[k], 1e-4f * (1 + std::fabs(want[k]))) << c << " " << k;
    }
}

TEST_F(DrawStageTest, StepWordsMoveTheRequestAndDrawNothing) {
    fetches = 0;
    EXPECT_EQ(run("FH+1"), kNoFailure);
    EXPECT_EQ(SPCBLK.IFHR, 18);
    EXPECT_EQ(PCLBLK.display_hour, 18);
    EXPECT_EQ(run("LV-1"), kNoFailure);
    EXPECT_EQ(SPCBLK.LVL, " 700");
    EXPECT_EQ(run("LY+2"), kNoFailure);
    EXPECT_EQ(SPCBLK.LVL1, "1000");
    EXPECT_EQ(SPCBLK.LVL2, " 300");
    EXPECT_EQ(SPCBLK.LVL, " 700");
    EXPECT_EQ(fetches, 0);
    EXPECT_TRUE(seen.calls.empty());
    // Off the end of the list the step stays at the last hour.
    EXPECT_EQ(run("FH+9"), kNoFailure);
    const int16_t last = SPCBLK.IFHR;
    EXPECT_EQ(run("FH+1"), kNoFailure);
    EXPECT_EQ(SPCBLK.IFHR, last);
}

TEST_F(DrawStageTest, ViewWordsSetTheMenus) {
    const auto state = [](int32_t item, int32_t kind) { return WMenuGetState(item, kind); };
    ASSERT_EQ(run("PLAN"), kNoFailure);
    EXPECT_EQ(state(40108, kItemChecked), 1);
    EXPECT_EQ(state(40011, kItemChecked), 1);
    EXPECT_EQ(state(40137, kItemEnabled), 1);

    SectionStatus answer = kSectionReestablished;
    draw_routes().crssctnsetup = [&](std::span<C10>, std::span<char>, int32_t, DrawRoutes::Words,
                                     DrawRoutes::Delims, GrdStk&, int32_t&, int32_t&, SctSiz&,
                                     SectionStatus& st) { st = answer; };
    nimbo::ignore_status(run("XSCT 40 100 30 90"));
    EXPECT_EQ(state(40109, kItemChecked), 1);
    EXPECT_EQ(state(40109, kItemEnabled), 1);
    EXPECT_EQ(state(40012, kItemChecked), 1);
    EXPECT_EQ(state(40108, kItemChecked), 0);
    EXPECT_EQ(state(40011, kItemChecked), 0);
    for (int32_t item = 40137; item <= 40142; ++item)
        EXPECT_EQ(state(item, kItemEnabled), 0) << item;
    EXPECT_TRUE(MODBLK.xsect);

    answer = kSectionNotDefined; // no section: the plan display comes back
    nimbo::ignore_status(run("XSCT"));
    EXPECT_EQ(state(40108, kItemChecked), 1);
    EXPECT_EQ(state(40011, kItemChecked), 1);
    EXPECT_EQ(state(40109, kItemChecked), 0);
    EXPECT_EQ(state(40012, kItemChecked), 0);
    EXPECT_EQ(state(40140, kItemEnabled), 1);
    EXPECT_TRUE(MODBLK.plan);
    EXPECT_FALSE(MODBLK.xsect);

    // Every group starts with the shear layer of the request, not a
    // bulk-shear word's.
    SHRBLK.mode = 1;
    nimbo::ignore_status(run("PLAN"));
    EXPECT_EQ(SHRBLK.mode, 0);

    // "PLAN" out of a section display (five level passes): one level again,
    // and the status line without the grid statistics.
    MODBLK.xsect_size = 5;
    STSBLK.statistics = true;
    nimbo::ignore_status(run("PLAN"));
    EXPECT_EQ(MODBLK.xsect_size, 1);
    EXPECT_FALSE(STSBLK.statistics);
}

// A pair on a latitude/longitude grid across the equator: VECTOR sees the
// hemisphere in the lowest bit of V, the stack keeps the pair as fetched.
// Over a field ("TEMP STID") the identifiers come after the field and
// before its title lines: the field and its title stay.
TEST_F(DrawStageTest, StationWordsReachTheIdentifierOverlayWithTheListWord) {
    std::vector<std::pair<int32_t, std::string>> calls;
    draw_routes().stationid = [&](int32_t mode) {
        calls.emplace_back(mode, STIDU_LIST.trimmed());
        seen.calls.push_back("STATIONID");
    };
    ASSERT_EQ(run("STID"), kNoFailure);
    ASSERT_EQ(run("STIDU MYLIST"), kNoFailure);
    ASSERT_EQ(run("STIDU"), kNoFailure);
    EXPECT_EQ(calls,
              (std::vector<std::pair<int32_t, std::string>>{{1, ""}, {2, "MYLIST"}, {2, ""}}));
    seen.calls.clear();
    calls.clear();
    ASSERT_EQ(run("TEMP STIDU MYLIST"), kNoFailure);
    EXPECT_EQ(seen.calls, (std::vector<std::string>{"DOQCON", "STATIONID", "WRTLBL"}));
    EXPECT_EQ(calls, (std::vector<std::pair<int32_t, std::string>>{{2, "MYLIST"}}));
    draw_routes() = DrawRoutes::standard();
}

TEST_F(DrawStageTest, APairIsMarkedByHemisphereAndKeptOnTheStack) {
    pgdwriter::FileSpec spec;
    spec.kgds = nimbo::testing::latlon_test_grid();
    spec.kgds[kgds::kLat1] = 9000; // rows from 10 S to 9 N
    kgds::view<kgds::latlon>(spec.kgds)[kgds::latlon::kLat2] = -10000;
    for (int16_t hour : {0, 12}) // the opener looks for the latitudes at hour 0
        for (const char* p : {"UGRD", "VGRD"})
            spec.fields.push_back(pgdwriter::formula_field(
                p, " 500", hour, [](const pgdwriter::Point& q) { return 10.0f + 0.25f * q.lat; }));
    ASSERT_TRUE(pgdwriter::write_pgd2(folder_.path() / "DATA" / "EQ.PGD", spec).ok);
    ASSERT_EQ(run("OPEN EQ.PGD"), kNoFailure);
    seen.calls.clear();
    ASSERT_EQ(run("UGRD VGRD"), kNoFailure);
    ASSERT_EQ(seen.calls, (std::vector<std::string>{"VECTOR", "WRTLBL"}));
    EXPECT_EQ(seen.view, 'M');
    const std::vector<float> u = slot(1), v = slot(2);
    ASSERT_EQ(seen.v.size(), v.size());
    int south = 0, north = 0;
    for (std::size_t k = 0; k < v.size(); ++k) {
        uint32_t bits = 0;
        std::memcpy(&bits, &seen.v[k], sizeof bits);
        const float lat = (u[k] - 10.0f) / 0.25f; // u and v carry the latitude
        EXPECT_NEAR(v[k], u[k], 0.05f) << k;
        if (std::fabs(lat) < 0.5f) continue;
        EXPECT_EQ(bits & 1u, lat < 0 ? 1u : 0u) << k << " at " << lat;
        (lat < 0 ? south : north)++;
    }
    EXPECT_GT(south, 0);
    EXPECT_GT(north, 0);
    // "LAST" draws the same pair again.
    seen.v.clear();
    ASSERT_EQ(run("LAST"), kNoFailure);
    EXPECT_EQ(slot(1), u);
}

// Two operand words hand the pair to VECTOR in the order of the line, the
// left word as u, whatever order the walk stacked them in; a pair that one
// word makes keeps its own order, and "LAST" redraws either as it was.
TEST_F(DrawStageTest, APairIsHandedOnInTheOrderOfTheLine) {
    ASSERT_EQ(run("UGRD"), kNoFailure);
    const std::vector<float> ugrd = slot(1);
    ASSERT_EQ(run("VGRD"), kNoFailure);
    const std::vector<float> vgrd = slot(1);
    ASSERT_NE(ugrd, vgrd);
    struct Case {
        const char* line;
        const std::vector<float>& u;
        const std::vector<float>& v;
    };
    const Case cases[] = {
        {"UGRD VGRD", ugrd, vgrd},
        {"LAST", ugrd, vgrd},
        {"WIND", ugrd, vgrd},
        {"LAST", ugrd, vgrd},
        {"VGRD UGRD", vgrd, ugrd},
        {"UGRD VGRD BARB", ugrd, vgrd},
        {"SMTH UGRD SMTH VGRD", ugrd, vgrd},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        seen = {};
        ASSERT_EQ(run(c.line), kNoFailure);
        ASSERT_EQ(seen.calls.front(), "VECTOR");
        ASSERT_EQ(seen.u.size(), c.u.size());
        // Smoothing changes the values, not which component is which.
        double du = 0, dv = 0, su = 0, sv = 0;
        for (std::size_t k = 0; k < c.u.size(); ++k) {
            du += std::fabs(seen.u[k] - c.u[k]);
            dv += std::fabs(seen.v[k] - c.v[k]);
            su += std::fabs(c.u[k]);
            sv += std::fabs(c.v[k]);
        }
        EXPECT_LT(du, 0.05 * su);
        EXPECT_LT(dv, 0.05 * sv);
    }
}

} // namespace
