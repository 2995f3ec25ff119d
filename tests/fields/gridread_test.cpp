#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <gtest/gtest.h>
#include <vector>

#include "command/records.h"
#include "core/io/binio.h"
#include "core/io/reads_kept.h"
#include "fields/gridread.h"
#include "fields/layertime.h"
#include "fields/records.h"
#include "gridfile/opener.h"
#include "gridfile/records.h"
#include "kit/runlog.h"
#include "pgdwriter/pak181.h"
#include "pgdwriter/writer.h"
#include "support/datafiles.h"
#include "support/fixtures.h"
#include "support/grids.h"
#include "support/program_run.h"

using namespace nimbo;
using nimbo::pgdwriter::FileSpec;
using nimbo::pgdwriter::Point;

namespace {

float from_bits(uint32_t u) {
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

// A packed grid made by hand: V0, A, B and the words, in records of
// `reclen` bytes.
struct HandGrid {
    int32_t reclen = 40;
    std::vector<unsigned char> bytes;

    HandGrid(float V0, float A, float B, std::vector<int16_t> words, int32_t reclen_ = 40)
        : reclen(reclen_) {
        bytes.assign(12 + 2 * words.size() + static_cast<std::size_t>(reclen), 0);
        put_f32(bytes.data(), V0);
        put_f32(bytes.data() + 4, A);
        put_f32(bytes.data() + 8, B);
        for (std::size_t w = 0; w < words.size(); ++w)
            put_i16(bytes.data() + 12 + 2 * w, words[w]);
    }
    RecordReader reader() const {
        return [this](int64_t k, std::span<unsigned char> buf) {
            const std::size_t at = static_cast<std::size_t>(k) * static_cast<std::size_t>(reclen);
            if (at + buf.size() > bytes.size()) return false;
            std::memcpy(buf.data(), bytes.data() + at, buf.size());
            return true;
        };
    }
    // The whole nx x ny grid.
    std::vector<float> unpack(int32_t nx, int32_t ny, bool ensemble = false) const {
        std::vector<float> out(static_cast<std::size_t>(nx * ny), -1.0f);
        Pak181Window w{nx, ny, 1, nx, 1, ny, 1};
        EXPECT_TRUE(pak181_unpack(reader(), reclen, w, ensemble, out, nx, ny));
        return out;
    }
};

int16_t word(int32_t d1, int32_t d2, int32_t base = 181) {
    return static_cast<int16_t>(d1 * base + d2);
}

} // namespace

TEST(Pak181Test, RangePairDecidesBaseMinimumAndStep) {
    // A = B = 0: base 100 and step 0, so every point is V0 whatever the digits.
    EXPECT_EQ(HandGrid(5.0f, 0, 0, {word(3, 7, 100), word(86, 1, 100)}).unpack(2, 2),
              (std::vector<float>{5, 5, 5, 5}));

    // Base 181, minimum 2, step 8/179: digit 180 keeps the value, digit 0
    // adds the minimum, digit 179 the maximum. The second row continues
    // from the first point of the first row.
    const std::vector<float> v =
        HandGrid(10.0f, 10.0f, 2.0f, {word(180, 180), word(0, 179), word(180, 0)}).unpack(3, 2);
    EXPECT_FLOAT_EQ(v[0], 10.0f);
    EXPECT_FLOAT_EQ(v[1], 10.0f);
    EXPECT_FLOAT_EQ(v[2], 12.0f);
    EXPECT_FLOAT_EQ(v[3], 20.0f); // row 2 starts from 10 + 10
    EXPECT_FLOAT_EQ(v[4], 20.0f); // digit 180
    EXPECT_FLOAT_EQ(v[5], 22.0f);

    // A <= B: base 100, minimum A, step (B - A)/87.
    EXPECT_FLOAT_EQ(HandGrid(0.0f, 1.0f, 88.0f, {word(87, 0, 100)}).unpack(2, 1)[0], 88.0f);
}

TEST(Pak181Test, LowBytesPickTheDivisor) {
    // B ends in byte 0x61 and A in 0x41: the step is (A - B)/178; any other
    // low bytes divide by 179.
    const float B = from_bits(0x3F800061u), A178 = from_bits(0x40000041u),
                A179 = from_bits(0x40000042u);
    const float v178 = HandGrid(0.0f, A178, B, {word(1, 180)}).unpack(2, 1)[0];
    const float v179 = HandGrid(0.0f, A179, B, {word(1, 180)}).unpack(2, 1)[0];
    EXPECT_FLOAT_EQ(v178, B + (A178 - B) / 178.0f);
    EXPECT_FLOAT_EQ(v179, B + (A179 - B) / 179.0f);
}

TEST(Pak181Test, WindowStrideAndEnsembleRule) {
    // 8 x 8 points, value = 10 j + i exactly representable: encoded by the
    // writer, spread over records of 24 bytes (12 words, 6 in the first).
    std::vector<float> values;
    for (int j = 1; j <= 8; ++j)
        for (int i = 1; i <= 8; ++i)
            values.push_back(static_cast<float>(10 * j + i));
    const auto packed = pgdwriter::pak181_encode(values, 8, 8);
    HandGrid g(packed.V0, packed.A, packed.B, packed.words, 24);
    const float half = packed.step() / 2 + 1e-4f;
    // The writer's reference decoder agrees with ours on the whole grid.
    const auto ref = pgdwriter::pak181_decode(g.bytes, 24, 8, 8);
    const auto all = g.unpack(8, 8);
    for (std::size_t k = 0; k < all.size(); ++k)
        ASSERT_FLOAT_EQ(all[k], ref[k]) << k;

    // Columns 2, 4, 6 of rows 5 and 7: output row 1 is source row 5.
    std::vector<float> out(3 * 2, -1.0f);
    Pak181Window w{8, 8, 2, 6, 5, 7, 2};
    ASSERT_TRUE(pak181_unpack(g.reader(), 24, w, false, out, 3, 2));
    const float want[] = {52, 54, 56, 72, 74, 76};
    for (int k = 0; k < 6; ++k)
        EXPECT_NEAR(out[k], want[k], half) << k;

    // A window larger than the caller's array writes nothing beyond it.
    std::vector<float> small(4, -1.0f);
    ASSERT_TRUE(pak181_unpack(g.reader(), 24, {8, 8, 1, 8, 1, 8, 1}, false,
                              std::span<float>(small).first(2), 2, 1));
    EXPECT_EQ(small[2], -1.0f);

    // A record missing in the middle of the grid fails the read.
    HandGrid cut = g;
    cut.bytes.resize(48);
    std::vector<float> all2(64);
    EXPECT_FALSE(pak181_unpack(cut.reader(), 24, {8, 8, 1, 8, 1, 8, 1}, false, all2, 8, 8));

    // Ensemble probabilities: an exact 0.0 comes back as -0.0001, a small
    // value unchanged.
    const std::vector<float> e =
        HandGrid(0.0f, 0.00001f, 0.0f, {word(180, 179)}).unpack(2, 1, true);
    EXPECT_FLOAT_EQ(e[0], -0.0001f);
    EXPECT_FLOAT_EQ(e[1], 0.00001f);
}

TEST(Pak181Test, RowWindowsAgreeWithThePointByPointWalk) {
    // 9 x 7 points, none of them 0, in records of 20 bytes (rows cross
    // records): the ensemble rule then changes nothing, and its reads take
    // the walk that looks at every column, the reference for the reads of
    // whole rows from a column on. Windows that start at the first, second
    // and a later column, the caller's rows and columns cut short, and
    // records missing at the start, in the middle and near the end.
    std::vector<float> values;
    for (int j = 1; j <= 7; ++j)
        for (int i = 1; i <= 9; ++i)
            values.push_back(static_cast<float>(10 * j + i) + 0.37f * static_cast<float>(i % 3));
    const auto packed = pgdwriter::pak181_encode(values, 9, 7);
    const HandGrid whole(packed.V0, packed.A, packed.B, packed.words, 20);
    struct Case {
        Pak181Window w;
        int32_t ld, nrows;
    };
    const Case cases[] = {
        {{9, 7, 1, 9, 1, 7, 1}, 9, 7}, {{9, 7, 2, 9, 1, 7, 1}, 8, 7}, {{9, 7, 4, 7, 3, 6, 1}, 4, 4},
        {{9, 7, 1, 1, 2, 5, 1}, 1, 4}, {{9, 7, 3, 9, 1, 7, 1}, 5, 7}, {{9, 7, 1, 9, 1, 7, 1}, 9, 3},
    };
    for (const std::size_t kept : {whole.bytes.size(), std::size_t{12}, std::size_t{40},
                                   std::size_t{60}}) {
        HandGrid g = whole;
        g.bytes.resize(kept);
        for (const Case& c : cases) {
            std::vector<float> rows(static_cast<std::size_t>(c.ld * c.nrows), -1.0f),
                points(rows.size(), -1.0f);
            const bool ok = pak181_unpack(g.reader(), 20, c.w, false, rows, c.ld, c.nrows);
            EXPECT_EQ(ok, pak181_unpack(g.reader(), 20, c.w, true, points, c.ld, c.nrows));
            // The whole grid reads only from the whole file.
            if (c.w.istart == 1 && c.w.iend == 9 && c.nrows == 7) {
                EXPECT_EQ(ok, kept == whole.bytes.size());
            }
            for (std::size_t k = 0; k < rows.size(); ++k)
                ASSERT_EQ(std::bit_cast<uint32_t>(rows[k]), std::bit_cast<uint32_t>(points[k]))
                    << "window from column " << c.w.istart << ", " << kept << " bytes, value " << k;
        }
    }

    // Band by band, each read going on from where the one before left
    // off: the whole grid's values, at every stride of columns.
    using Bands = std::vector<std::pair<int32_t, int32_t>>;
    for (const auto& [stride, rows] : {std::pair{1, Bands{{1, 2}, {3, 5}, {6, 6}, {7, 7}}},
                                       std::pair{2, Bands{{1, 3}, {5, 5}, {7, 7}}}}) {
        const int32_t ld = (9 - 1) / stride + 1, nrows = (7 - 1) / stride + 1;
        std::vector<float> all(static_cast<std::size_t>(ld * nrows)), bands(all.size(), -1.0f);
        ASSERT_TRUE(
            pak181_unpack(whole.reader(), 20, {9, 7, 1, 9, 1, 7, stride}, false, all, ld, nrows));
        Pak181Mark mark;
        for (const auto& [j1, j2] : rows) {
            const auto at = static_cast<std::size_t>((j1 - 1) / stride * ld);
            ASSERT_TRUE(pak181_unpack(whole.reader(), 20, {9, 7, 1, 9, j1, j2, stride}, false,
                                      std::span(bands).subspan(at), ld, (j2 - j1) / stride + 1,
                                      nullptr, &mark));
            EXPECT_EQ(mark.row, j2 < 7 ? j2 + 1 : 0);
        }
        EXPECT_EQ(bands, all) << "stride " << stride;
    }
}

namespace {

float temp_of(const Point& p, int16_t h) {
    return 250.0f + 0.7f * p.lat - 0.2f * p.lon + 0.1f * static_cast<float>(h);
}

class GridReadTest : public nimbo::testing::NimboTest {
  protected:
    // Three hours of TEMP and HGHT at 1000 and 500 hPa, 5 slots per group so
    // that fields lie in later record groups; opened as the program does.
    void SetUp() override {
        FileSpec s;
        s.kgds = nimbo::testing::latlon_test_grid();
        s.nrecfl = 5;
        for (const int16_t h : {0, 6, 12})
            for (const char* level : {"1000", " 500"}) {
                s.fields.push_back(pgdwriter::formula_field(
                    "TEMP", level, h, [h](const Point& p) { return temp_of(p, h); }));
                s.fields.push_back(pgdwriter::formula_field(
                    "HGHT", level, h, [](const Point& p) { return 5000.0f + 10.0f * p.lat; }));
            }
        const auto f = nimbo::testing::write_and_open(folder_.path(), "FIXT.PGD", s);
        ASSERT_TRUE(f.written.ok) << f.written.error;
        half_step_ = f.written.max_step / 2 + 1e-3f;
        ASSERT_EQ(f.status, 0) << OPNSTA.message.trimmed();
        points_ = pgdwriter::window_points(s);
    }
    int32_t read(const char* param, C4 level, int16_t hour, std::vector<float>& grid, int32_t ld,
                 int32_t rows) {
        FieldStatus status = kNoFailure;
        GETIT1(C8(param), grid, ld, rows, level, hour, status);
        return status.number();
    }
    float half_step_ = 0;
    std::vector<Point> points_;
};

} // namespace

TEST_F(GridReadTest, FieldMatchesItsFormulaAndTheSubWindow) {
    std::vector<float> grid(30 * 20);
    runlog::clear_captured();
    ASSERT_EQ(read("TEMP", " 500", 12, grid, 30, 20), 0);
    // The grid lies in a later record group (5 slots per group).
    EXPECT_GT(FILBLK.grid_pointer, 5);
    for (const std::size_t k : {0u, 31u, 299u, 599u})
        EXPECT_NEAR(grid[k], temp_of(points_[k], 12), half_step_) << k;
    EXPECT_EQ(SPCBLK.param, "TEMP");
    EXPECT_EQ(MSCBLK.last_field, "TEMP");
    EXPECT_TRUE(runlog::captured_contains("F-IFH/ILV/IPRFL/IER="));
    EXPECT_TRUE(runlog::captured_contains(" JGNM,IGRP,NGRP,NPST,NLFT,IFL,JGL="));

    // Every second point from column 2 and row 5: columns 2, 4, 6 ...
    SUBWIN = {2, 30, 5, 20, 2};
    std::vector<float> sub(15 * 8, -1.0f);
    ASSERT_EQ(read("TEMP", " 500", 12, sub, 15, 8), 0);
    EXPECT_NEAR(sub[0], temp_of(points_[4 * 30 + 1], 12), half_step_);
    EXPECT_NEAR(sub[2], temp_of(points_[4 * 30 + 5], 12), half_step_);
    EXPECT_NEAR(sub[15], temp_of(points_[6 * 30 + 1], 12), half_step_);
}

TEST_F(GridReadTest, LookUpCacheAndStatuses) {
    std::vector<float> grid(30 * 20, -1.0f);
    ASSERT_EQ(read("TEMP", "1000", 6, grid, 30, 20), 0);

    // Same hour and level, another parameter: only the parameter look-up.
    runlog::clear_captured();
    ASSERT_EQ(read("HGHT", "1000", 6, grid, 30, 20), 0);
    EXPECT_FALSE(runlog::captured_contains("F-IFH"));
    EXPECT_FALSE(runlog::captured_contains("L-IFH"));
    EXPECT_TRUE(runlog::captured_contains("P-IFH"));

    // Missing hour, level or parameter: 301. A level typed left-justified
    // is found, and the caller gets it back as passed.
    EXPECT_EQ(read("TEMP", "1000", 9, grid, 30, 20), 301);
    EXPECT_EQ(read("TEMP", " 700", 6, grid, 30, 20), 301);
    EXPECT_EQ(read("temp", "1000", 6, grid, 30, 20), 301);
    C4 level("500 ");
    FieldStatus status = kNoFailure;
    GETIT1(C8("TEMP"), grid, 30, 20, level, 6, status);
    EXPECT_EQ(status, kNoFailure);
    EXPECT_EQ(level, "500 ");

    // Look-up only: present, nothing written.
    CHKFLG = 1;
    std::vector<float> untouched(30 * 20, -1.0f);
    EXPECT_EQ(read("HGHT", " 500", 12, untouched, 30, 20), 0);
    EXPECT_EQ(untouched[0], -1.0f);
    CHKFLG = 0;

    // A change of the current file resets the cache.
    FILBLK.current_file = 2;
    runlog::clear_captured();
    read("HGHT", " 500", 12, grid, 30, 20);
    EXPECT_TRUE(runlog::captured_contains("F-IFH"));
    FILBLK.current_file = 1;

    // A file of no kind we read: status 1, never 0.
    NAVBLK.own_format = false;
    EXPECT_EQ(read("TEMP", "1000", 6, grid, 30, 20), 1);
    NAVBLK.own_format = true;
    // The data file gone: listed but unreadable.
    std::filesystem::remove(folder_.path() / "FIXT.PGD");
    EXPECT_EQ(read("TEMP", "1000", 0, grid, 30, 20), 1);
    EXPECT_TRUE(runlog::captured_contains(" ERROR OPENING GRID FILE:  "));
}

TEST_F(GridReadTest, KeptReadsGiveTheSameFieldsLogAndLabels) {
    // The reads of a word, one by one and then with the directory's records
    // and the data file kept (a band of rows each time, as a large grid's
    // columns are collected), fetching at every read a label record for
    // the label file: the same values, statuses, run log and label file.
    struct Pass {
        std::vector<std::vector<float>> grids;
        std::vector<int32_t> statuses;
        std::vector<std::string> log;
        std::string labels;
    };
    const auto pass = [&](bool kept) {
        std::filesystem::remove(folder_.path() / "NIMBL1.TMP");
        std::optional<ReadsKept> scope;
        if (kept) scope.emplace();
        Pass p;
        reset_lookup_cache(DIRSEL);
        runlog::clear_captured();
        for (const int32_t first : {1, 8, 15}) {
            SUBWIN = {1, 30, first, first + 6, 1};
            for (const auto& [param, level, hour] :
                 {std::tuple{"TEMP", " 500", 12}, std::tuple{"HGHT", "1000", 6},
                  std::tuple{"TEMP", "1000", 0}, std::tuple{"RELH", " 500", 12}}) {
                p.grids.emplace_back(30 * 7, -1.0f);
                p.statuses.push_back(
                    read(param, C4(level), static_cast<int16_t>(hour), p.grids.back(), 30, 7));
                CNTBLK.label_hour1 = static_cast<int16_t>(hour);
                CNTBLK.label_level1 = C4(level);
                CNTBLK.FLDRSW = false;
                write_field_label(false);
            }
            // Whoever keeps the labels reads every record.
            const FieldLabelsKept reading;
            const std::string now = nimbo::testing::read_text(folder_.path() / "NIMBL1.TMP");
            EXPECT_EQ(std::count(now.begin(), now.end(), '\n'), 4 * (first + 6) / 7);
        }
        p.log = runlog::captured();
        p.labels = nimbo::testing::read_text(folder_.path() / "NIMBL1.TMP");
        SUBWIN = {1, 30, 1, 20, 1};
        return p;
    };
    const Pass plain = pass(false), kept = pass(true);
    EXPECT_EQ(kept.statuses, plain.statuses);
    EXPECT_EQ(kept.statuses[3], 301);
    EXPECT_EQ(kept.log, plain.log);
    EXPECT_EQ(kept.labels, plain.labels);
    EXPECT_EQ(std::count(kept.labels.begin(), kept.labels.end(), '\n'), 12);
    ASSERT_EQ(kept.grids.size(), plain.grids.size());
    for (std::size_t g = 0; g < kept.grids.size(); ++g)
        EXPECT_EQ(kept.grids[g], plain.grids[g]) << g;

    // Once the scope has ended, nothing is kept: a data file gone is not
    // read from the file the scope had open.
    std::filesystem::remove(folder_.path() / "FIXT.PGD");
    std::vector<float> grid(30 * 20);
    EXPECT_EQ(read("TEMP", " 500", 12, grid, 30, 20), 1);
}
