// A grid's columns collected and analysed a band of rows at a time against
// the whole grid's collection and analysis: the same values at every point,
// for the lifted and the other analyses, on windows with an offset and a stride, and
// the records as the whole grid leaves them; from a packed (version-2) file
// and from a run of field files (version 3, as the GRIB converters write).
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "command/records.h"
#include "core/io/reads_kept.h"
#include "core/nav/kgds_words.h"
#include "core/nav/records.h"
#include "core/state/request.h"
#include "diagnostics/convective/convective_grid.h"
#include "diagnostics/convective/stability.h"
#include "pgdwriter/writer_v3.h"
#include "sounding/analysis/column_collector.h"
#include "sounding/library/ingredients.h"
#include "sounding/records.h"
#include "sounding/statuses.h"
#include "support/atmosphere.h"
#include "support/datafiles.h"
#include "support/fixtures.h"

using namespace nimbo;
namespace atm = nimbo::testing::atmosphere;
namespace pw = nimbo::pgdwriter;

namespace {

constexpr int32_t kBandNx = 70, kBandNy = 64;

// Every column its own: temperature, moisture and wind vary from point to
// point at the surface, 2 m, a boundary layer and nine pressure levels.
pw::FileSpec banded_file_columns() {
    pw::FileSpec s;
    s.kgds = atm::grid();
    s.kgds[kgds::kNx] = kBandNx, s.kgds[kgds::kNy] = kBandNy;
    s.kgds[kgds::kLat1] = 10000; // 10 to 73 N
    kgds::view<kgds::latlon>(s.kgds)[kgds::latlon::kLat2] =
        s.kgds[kgds::kLat1] + 1000 * (kBandNy - 1);
    kgds::view<kgds::latlon>(s.kgds)[kgds::latlon::kLon2] =
        s.kgds[kgds::kLon1] + 1000 * (kBandNx - 1);
    const auto warm = [](const pw::Point& q) {
        return 0.4f * static_cast<float>(q.i % 7) - 0.3f * static_cast<float>(q.j % 5);
    };
    const auto drier = [](const pw::Point& q) {
        return 1.0f + 0.7f * static_cast<float>((q.i + 2 * q.j) % 6);
    };
    const auto add = [&](const char* param, const std::string& level, pw::Formula f) {
        s.fields.push_back(pw::formula_field(param, level, 0, std::move(f)));
    };
    const float ps = atm::kSurfacePressure;
    add("PRES", " SFC", [=](const pw::Point& q) { return 100.0f * (ps - 0.2f * (q.j % 9)); });
    add("HGHT", " SFC", [=](const pw::Point& q) { return atm::hght(ps) + 2.0f * (q.j % 9); });
    add("TEMP", " SFC", [=](const pw::Point& q) { return atm::temp(ps, 0) + 1.5f + warm(q); });
    // A 2 m dew point more than 5 above the surface's at every third
    // column: the collection takes it there.
    add("DWPT", " SFC", [=](const pw::Point& q) {
        return atm::temp(ps, 0) - drier(q) - (q.i % 3 == 0 ? 7.0f : 0.0f);
    });
    add("DWPT", "  2M", [=](const pw::Point& q) { return atm::temp(ps, 0) - drier(q); });
    add("TEMP", "B015", [=](const pw::Point& q) { return atm::temp(ps - 15, 0) + warm(q); });
    add("DWPT", "B015", [=](const pw::Point& q) { return atm::temp(ps - 15, 0) - drier(q); });
    for (const char* level :
         {"1000", " 925", " 850", " 700", " 500", " 400", " 300", " 250", " 200"}) {
        const float p = std::stof(level);
        add("HGHT", level, [=](const pw::Point& q) { return atm::hght(p) + 0.5f * (q.i % 4); });
        add("TEMP", level, [=](const pw::Point& q) { return atm::temp(p, 0) + warm(q); });
        add("DWPT", level,
            [=](const pw::Point& q) { return atm::temp(p, 0) - drier(q) - 0.02f * (1000.0f - p); });
        add("UGRD", level, [=](const pw::Point& q) { return atm::ugrd(p) + 0.3f * (q.j % 4); });
        add("VGRD", level, [=](const pw::Point& q) { return 2.0f - 0.2f * (q.i % 5); });
    }
    return s;
}

// The parameter: the file's version.
class ColumnBandsTest : public nimbo::testing::NimboTest,
                        public ::testing::WithParamInterface<int> {
  protected:
    void SetUp() override {
        if (GetParam() == 3) {
            pw::FileSpec spec = banded_file_columns();
            spec.kgds[kgds::kSubKind] = 3; // a model run's sub-kind
            const auto w = pw::write_pgd3(folder_.path(), "BANDS.RUN", spec);
            ASSERT_TRUE(w.ok) << w.error;
            CMDLINE = "OPEN BANDS.RUN";
            int32_t nx = 0, ny = 0;
            nimbo::FileStatus status = nimbo::kFileOpenedOtherGrid;
            GRDOPN(true, nx, ny, status);
            ASSERT_EQ(status, nimbo::kNoFailure);
        } else {
            const auto f =
                nimbo::testing::write_and_open(folder_.path(), "BANDS.PGD", banded_file_columns());
            ASSERT_EQ(f.status, 0) << f.written.error;
        }
        ASSERT_EQ(NAVBLK.version, GetParam());
        GRDHDR.nx = kBandNx, GRDHDR.ny = kBandNy;
        SUBWIN = {1, kBandNx, 1, kBandNy, 1};
        SPCBLK.IFHR = 0;
        SPCBLK.LVL = C4(" 500");
        SPCBLK.layer_word = LEVL;
        SPCBLK.time_word = TNONE;
        PCLBLK.parcel = 1;
    }

    // The window's points across and up.
    static std::pair<int32_t, int32_t> window_size() {
        const int32_t s = SUBWIN.ISBSKP;
        return {(SUBWIN.i2 - SUBWIN.i1) / s + 1, (SUBWIN.j2 - SUBWIN.j1) / s + 1};
    }

    // Code `code` over the window, its columns collected whole (the winds
    // with `winds`); `levels` gets the levels collected.
    static std::vector<float> whole(int16_t code, int32_t* levels = nullptr, bool winds = true) {
        const auto [nx, ny] = window_size();
        std::vector<float> grid(static_cast<std::size_t>(nx * ny), -5.0f);
        ColumnStore column;
        std::vector<float> zsfc;
        int32_t nlev = 0;
        LevelColumn codes{};
        ColumnStatus collected;
        GETPARCEL(column, nlev, codes, zsfc, nx, ny, 1, collected, winds);
        EXPECT_EQ(collected, kNoFailure);
        if (levels) *levels = nlev;
        DiagnosticStatus status;
        CALCCAPE(grid.data(), column, nlev, zsfc, nx, ny, SPCBLK.LVL, 0, code, status);
        ignore_status(status); // the grid is what is compared
        return grid;
    }

    // The same, a store of at most `rows` rows at a time (the file holds
    // every level of its list, `levels` of them): as few bands as that
    // allows, each band's rows following the last's, none larger than
    // the first and all but the last as large, the first no larger than
    // the count of bands needs; the winds collected for `winds` alone,
    // the other bands' levels of the thermodynamic slots only.
    static std::vector<float> banded(int16_t code, int32_t rows, int32_t levels, bool winds) {
        const auto [nx, ny] = window_size();
        std::vector<float> grid(static_cast<std::size_t>(nx * ny), -5.0f);
        ColumnGrid analysis(grid.size(), SPCBLK.LVL, code);
        const int32_t count = (ny + rows - 1) / rows;
        int32_t bands = 0;
        std::size_t next = 0, first_points = 0;
        const int32_t slots = winds ? kColumnSlots : kThermoSlots;
        const std::size_t bytes =
            static_cast<std::size_t>(rows * nx * slots * levels) * sizeof(float);
        const ColumnStatus ierr =
            collect_column_bands(nx, ny, 1, winds, bytes, [&](const ColumnBand& band) {
                ++bands;
                EXPECT_EQ(band.slots, slots);
                if (bands == 1) first_points = band.points;
                EXPECT_EQ(band.first, next);
                EXPECT_EQ(band.last, bands == count);
                if (bands < count) {
                    EXPECT_EQ(band.points, first_points);
                }
                EXPECT_LE(band.points, first_points);
                next += band.points;
                analysis.analyse(grid.data() + band.first, band.column, band.nlev, band.points,
                                 band.slots);
            });
        EXPECT_EQ(ierr, kNoFailure);
        EXPECT_EQ(bands, count);
        EXPECT_EQ(next, grid.size());
        EXPECT_EQ(first_points, static_cast<std::size_t>((ny + count - 1) / count * nx));
        return grid;
    }
};

TEST_P(ColumnBandsTest, BandsGiveTheWholeGridsValues) {
    // The whole grid's corner, a window away from the edges, every second
    // point from the second row and from the third; bands of 3 rows end on
    // a shorter one, bands of at most 7 rows share the rows out.
    const SubWin windows[] = {
        {1, 12, 1, 10, 1}, {9, 20, 7, 21, 1}, {1, 23, 2, 24, 2}, {3, 25, 3, 27, 2}};
    // CAPE and CIN (lifted in lanes), the parcel's condensation level and
    // a profile analysis, with winds (the precipitable water).
    const int16_t codes[] = {1, -1, 8, 100};
    for (const SubWin& w : windows) {
        for (const int16_t code : codes) {
            SCOPED_TRACE(::testing::Message() << "window " << w.i1 << "," << w.j1 << " stride "
                                              << w.ISBSKP << " code " << code);
            SUBWIN = w;
            // Either file's reader reads a band's rows alone, but a field
            // file's window of every second row from the second, whose
            // rows are taken at the stride from the grid's first.
            const bool rows_alone = GetParam() == 2 || (w.j1 - 1) % w.ISBSKP == 0;
            ASSERT_EQ(collect_by_bands(window_size().first, window_size().second), rows_alone);
            if (!rows_alone) continue;
            SNDBLK = {};
            int32_t levels = 0;
            const bool winds = code == 100;
            const std::vector<float> want = whole(code, &levels, winds);
            const SndBlk sounding = SNDBLK;
            const PclBlk parcel = PCLBLK;
            SNDBLK = {};
            PCLBLK.column_estimated = 7;
            const std::vector<float> got = banded(code, 3, levels, winds);
            EXPECT_EQ(got, want);
            // Two bands where seven rows fit: shared out evenly, not seven
            // rows and the rest.
            EXPECT_EQ(banded(code, 7, levels, winds), want);
            EXPECT_NE(want, std::vector<float>(want.size(), want[0]));
            // The records as the whole grid leaves them.
            EXPECT_EQ(SUBWIN.j1, w.j1);
            EXPECT_EQ(SUBWIN.j2, w.j2);
            EXPECT_EQ(SNDBLK.count, sounding.count);
            EXPECT_EQ(SNDBLK.levels, sounding.levels);
            EXPECT_EQ(PCLBLK.column_estimated, parcel.column_estimated);
            EXPECT_EQ(PCLBLK.column_levels, parcel.column_levels);
        }
    }
}

// The word, whose columns come through the bands, beside the whole grid's
// columns.
TEST_P(ColumnBandsTest, TheCapeWordOfTheWholeGrid) {
    const std::vector<float> want = whole(1);
    std::vector<float> block(2 * kBandNx * kBandNy, -5.0f);
    DiagnosticStatus status = DiagnosticStatus::from_number(-1);
    GETSTAB(C10("CPOS"), block.data(), 2, kBandNx, kBandNy, SPCBLK.LVL, 0, 0, status);
    EXPECT_EQ(status, kNoFailure);
    EXPECT_EQ(std::vector<float>(block.begin() + kBandNx * kBandNy, block.end()), want);
    EXPECT_EQ(std::vector<float>(block.begin(), block.begin() + kBandNx * kBandNy),
              std::vector<float>(kBandNx * kBandNy, -5.0f));
}

// The reads a collection makes while the file is kept, beside the same
// reads one by one: a field read again for the same rows (the same records)
// gives its values whether it lands in the grid straight or through a
// window of fewer columns, and another band of as many rows, or the field
// after others, never the rows kept from an earlier read.
TEST_P(ColumnBandsTest, KeptReadsGiveEachWindowItsOwnRows) {
    struct Read {
        SubWin window;
        const char* param;
    };
    const Read reads[] = {{{1, kBandNx, 1, kBandNy, 1}, "TEMP"}, {{3, 20, 1, kBandNy, 1}, "TEMP"},
                          {{1, kBandNx, 8, 14, 1}, "TEMP"},      {{1, kBandNx, 15, 21, 1}, "TEMP"},
                          {{1, kBandNx, 15, 21, 1}, "HGHT"},     {{1, kBandNx, 8, 14, 1}, "TEMP"},
                          {{3, 20, 8, 14, 1}, "DWPT"},           {{3, 20, 8, 14, 1}, "TEMP"}};
    const auto pass = [&](bool kept) {
        std::optional<ReadsKept> scope;
        if (kept) scope.emplace();
        std::vector<std::vector<float>> grids;
        for (const Read& r : reads) {
            SUBWIN = r.window;
            const auto [nx, ny] = window_size();
            std::vector<float> block(8 * static_cast<std::size_t>(nx * ny), -5.0f);
            EXPECT_EQ(thermo::fetch_field(r.param, block.data(), nx, ny, C4(" 500"), 0), kNoFailure)
                << r.param;
            block.resize(static_cast<std::size_t>(nx * ny));
            grids.push_back(std::move(block));
        }
        SUBWIN = {1, kBandNx, 1, kBandNy, 1};
        return grids;
    };
    const auto plain = pass(false), kept = pass(true);
    ASSERT_EQ(kept.size(), plain.size());
    for (std::size_t k = 0; k < kept.size(); ++k)
        EXPECT_EQ(kept[k], plain[k]) << "read " << k;
    EXPECT_NE(plain[2], plain[3]);
}

INSTANTIATE_TEST_SUITE_P(Versions, ColumnBandsTest, ::testing::Values(2, 3),
                         [](const ::testing::TestParamInfo<int>& v) {
                             return "Version" + std::to_string(v.param);
                         });

} // namespace
