// The real GEMPAK grid files of the shared data as named grids: their times,
// their grids by number and by name, and the front end's time keywords.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "gd_support.h"
#include "gempak/dm/record.h"
#include "gempak/grid/dg_fetch.h"
#include "gempak/records.h"

namespace fs = std::filesystem;
using nimbo::gd::GridLevels;
using nimbo::gd::GridTimes;
using nimbo::testing::open_grid;
using nimbo::testing::shared_data;

namespace {

// Reads real grid files by two routes and checks that they agree. A test opens a file with
// open_grid, asserts the status, and hands the access number to the GD_ routines; GD_GIDN turns a
// grid number into times, levels, coordinate and parameter, and GD_RDAT finds the grid again from
// those names. The front-end calls take no access number and work on the file that DG_NFIL set
// before them.
class GridFileShared : public nimbo::testing::GempakGridTest {};

// The folders are tried in order, so a name present in both comes from the first. A file found in
// neither gives an empty path, which the callers notice through the status they assert after
// opening.
std::string gempak_file(const char* name) {
    for (const char* folder : {"gempak/metpy", "gempak/gempakio"}) {
        const fs::path p = shared_data(folder) / name;
        if (fs::exists(p)) return p.string();
    }
    return {};
}

} // namespace

TEST_F(GridFileShared, FirstAndLastTimes) {
    NIMBO_REQUIRE_SHARED_DATA("gempak");
    const auto f = open_grid(gempak_file("multi_date.grd"));
    ASSERT_EQ(f.status, nimbo::kNoFailure);
    int32_t ngrid = 0;
    nimbo::GempakStatus st = nimbo::GempakStatus::from_number(99);
    std::string first, last;
    GD_NGRD(f.access, ngrid, first, last, st);
    EXPECT_EQ(ngrid, 2);
    EXPECT_EQ(first, "120414/1200F000");
    EXPECT_EQ(last, "120414/1200F012");

    // The front end: FIRST and LAST of the last cycle, FIRST-LAST both.
    DG_NFIL(gempak_file("multi_date.grd"), "", st);
    // Stop here on failure, because RPFLST and DG_NDTM below are given no file and depend on this
    // one being set.
    ASSERT_EQ(st, nimbo::kNoFailure);
    for (const auto& [keyword, time] :
         {std::pair("FIRST", "120414/1200F000"), std::pair("LAST", "120414/1200F012")}) {
        std::string text = keyword;
        RPFLST(text, st);
        EXPECT_EQ(text, time);
        EXPECT_EQ(st, nimbo::kNoFailure);
    }
    // DG_NDTM stores the request and DG_QTMS then lists its times, so the two calls can't change
    // places.
    DG_NDTM("FIRST-LAST", st);
    EXPECT_EQ(st, nimbo::kNoFailure);
    std::vector<std::string> times;
    int32_t ntime = 0;
    std::string range;
    DG_QTMS(10, false, times, ntime, range, st);
    EXPECT_EQ(times, (std::vector<std::string>{"120414/1200F000", "120414/1200F012"}));
    // The short form writes the shared date and hour once and drops the minutes, leaving only the
    // two forecast hours to differ.
    EXPECT_EQ(range, "120414/12F00-F12");
}

TEST_F(GridFileShared, GridsByNumberAndByName) {
    NIMBO_REQUIRE_SHARED_DATA("gempak");
    auto f = open_grid(gempak_file("gem_multi_time.grd"));
    ASSERT_EQ(f.status, nimbo::kNoFailure);
    GridTimes times;
    GridLevels levels{};
    int32_t vcoord = 0;
    nimbo::GempakStatus st = nimbo::GempakStatus::from_number(99);
    std::string parm;
    GD_GIDN(f.access, 1, times, levels, vcoord, parm, st);
    EXPECT_EQ(st, nimbo::kNoFailure);
    EXPECT_EQ(times[0] + " : " + times[1], "910819/0000F000 : 910819/0000F024");
    EXPECT_EQ(parm, "TMPK");
    // The -1 marks a grid on the single level 850; a layer would have a real second level.
    EXPECT_EQ(levels, (GridLevels{850, -1}));
    EXPECT_EQ(vcoord, 1);

    f = open_grid(gempak_file("gem_multilevel_multidate.grd"));
    ASSERT_EQ(f.status, nimbo::kNoFailure);
    // The room is exactly the size of this grid, 151 x 113 = 17063 points.
    std::vector<float> grid(151 * 113);
    std::array<int32_t, 128> header{};
    int32_t igx = 0, igy = 0;
    // This grid is named by a pair of times and by the layer from 0 to 1, so both halves of each
    // pair take part in the lookup.
    GD_RDAT(f.access, {"240304/0000", "240305/0000"}, {0, 1}, 3, "STPC", grid, igx, igy, header,
            st);
    ASSERT_EQ(st, nimbo::kNoFailure);
    EXPECT_EQ(igx, 151);
    EXPECT_EQ(igy, 113);
    // -9999 marks a missing point, which leaves 17063 - 13621 = 3442 points with data. The count
    // would change if missing points were scaled like ordinary values.
    EXPECT_EQ(std::count(grid.begin(), grid.end(), -9999.0f), 13621);
}

// Every grid of every file, listed by number, reads back by its names with
// the values of its record.
TEST_F(GridFileShared, EveryGridReadsBackByName) {
    NIMBO_REQUIRE_SHARED_DATA("gempak");
    int32_t files = 0;
    for (const char* folder : {"gempak/metpy", "gempak/gempakio"})
        for (const auto& entry : fs::directory_iterator(shared_data(folder))) {
            if (entry.path().extension() != ".grd") continue;
            const std::string name = entry.path().filename().string();
            const auto f = open_grid(entry.path().string());
            ASSERT_EQ(f.status, nimbo::kNoFailure) << name;
            ++files;
            int32_t ngrid = 0;
            nimbo::GempakStatus st;
            std::string first, last;
            GD_NGRD(f.access, ngrid, first, last, st);
            ASSERT_GE(ngrid, 1) << name;
            // Grid numbers start at 1.
            for (int32_t n = 1; n <= ngrid; ++n) {
                GridTimes times;
                GridLevels levels{};
                int32_t vcoord = 0;
                std::string parm;
                GD_GIDN(f.access, n, times, levels, vcoord, parm, st);
                ASSERT_EQ(st, nimbo::kNoFailure) << name << " " << n;
                // Room for 350000 points, which the largest grid in the two folders must not
                // exceed.
                std::vector<float> grid(700 * 500), record(700 * 500);
                std::array<int32_t, 128> header{};
                int32_t igx = 0, igy = 0, count = 0;
                GD_RDAT(f.access, times, levels, vcoord, parm, grid, igx, igy, header, st);
                ASSERT_EQ(st, nimbo::kNoFailure) << name << " " << n;
                // Grid number n is a place in the sorted list, not a column of the file, so the
                // list gives the column that DM_RDTR needs. The index is n - 1 because the list
                // starts at 0.
                const int32_t col = GDTBLK.file(1).sorted[static_cast<std::size_t>(n - 1)].column;
                DM_RDTR(1, 1, col, "GRID", header, record, count, st);
                ASSERT_EQ(st, nimbo::kNoFailure);
                // Checked before the values, so that the comparison covers the whole grid and not
                // just a part of it.
                EXPECT_EQ(count, igx * igy);
                EXPECT_TRUE(std::equal(record.begin(), record.begin() + count, grid.begin()))
                    << name << " " << n;
            }
        }
    // The fixed number keeps an empty or incomplete folder from passing unnoticed. It has to
    // change when a .grd file is added to or removed from either folder.
    EXPECT_EQ(files, 16);
}
