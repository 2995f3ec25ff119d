// A time section from the command line, unattended: the point, the axes
// and the background of the built-in lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "graphics/colours.h"
#include "pgdwriter/sample.h"
#include "pgdwriter/writer.h"
#include "setup/user_files.h"
#include "support/fixtures.h"
#include "support/hourly_file.h"
#include "support/program_run.h"

// After the program headers: Qt's keywords are macros.
#include <QImage>

namespace {

class TimeSectionRun : public nimbo::testing::NimboTest {
  protected:
    // The picture keep-picture keeps of the section at 40 N 100 W with the
    // values of TEMP drawn red over it (so that they can be told from the
    // lines and the text), on a file of the sample folder's data folder;
    // null where the programs are not built. `ran` is the run's outcome.
    QImage red_values(const std::string& file, nimbo::testing::ProgramOutcome& ran) {
        using namespace nimbo::testing;
        const auto program = built_program();
        const auto keep = program.parent_path() / "keep-picture";
        if (program.empty() || !std::filesystem::exists(keep)) return {};
        folder_.write("MACROS/SECT.CMD", "EMAC\r\nTSCT 40 100\r\nTEMP DATO CLR2\r\n");
        const auto png = folder_.path() / "SECT.PNG";
        ran = run_program(keep, folder_.path(), {png.string(), file, "SECT."});
        return QImage(QString::fromStdString(png.string()));
    }
    // red_values of the sample folder with a file of six levels (1000 to
    // 250 hPa) at `hours`, on the default preset of 0 to 24 every 6 hours.
    QImage six_levels(const std::vector<int16_t>& hours, nimbo::testing::ProgramOutcome& ran) {
        using namespace nimbo::testing;
        if (!nimbo::setup::write_sample_folder(folder_.path()) ||
            !write_hourly_file(folder_.path() / "DATA" / "HOURLY.PGD", hours,
                               {"1000", " 850", " 700", " 500", " 300", " 250"})
                 .ok) {
            ran.err = "the data file was not written";
            return {};
        }
        return red_values("HOURLY.PGD", ran);
    }
    // A section of six levels over a file of `hours` as drawn: its frame,
    // its hour lines (columns black over most of the frame's height, cut
    // where a value stands on them), the rows of the values over each and
    // whether a label stands under each.
    struct Drawn {
        int left = -1, right = -1, top = -1, bottom = -1;
        std::vector<int> hours;               // the hour lines' columns
        std::vector<std::vector<int>> values; // rows of the values at each hour line
        std::vector<bool> labelled;           // a label under each hour line
        int outside = 0;                      // black points a column outside the frame's sides
    };
    void drawn(const std::vector<int16_t>& hours, Drawn& d, nimbo::testing::ProgramOutcome& r) {
        const QImage picture = six_levels(hours, r);
        if (picture.isNull() && r.err.empty()) GTEST_SKIP() << "the programs are not built";
        if (r.exit_status != 0) return;
        ASSERT_FALSE(picture.isNull());
        const auto black = [&](int x, int y) { return TimeSectionRun::black(picture, x, y); };
        const auto red = [&](int x, int y) { return TimeSectionRun::red(picture, x, y); };
        const Frame frame = frame_of(picture);
        d.left = frame.left, d.right = frame.right, d.top = frame.top, d.bottom = frame.bottom;
        ASSERT_GT(d.top, 0);
        ASSERT_GT(d.bottom - d.top, 100);
        for (int y = d.top; y <= d.bottom; ++y)
            d.outside += (black(d.left - 1, y) ? 1 : 0) + (black(d.right + 1, y) ? 1 : 0);
        for (int x = d.left; x <= d.right; ++x) {
            int n = 0;
            for (int y = d.top; y <= d.bottom; ++y)
                n += black(x, y) ? 1 : 0;
            if (n >= (d.bottom - d.top) / 2 && (d.hours.empty() || x - d.hours.back() > 3))
                d.hours.push_back(x);
        }
        for (const int h : d.hours) {
            // The values drawn over the line: runs of rows with red.
            std::vector<int> rows;
            int last_red = -10;
            for (int y = d.top - 15; y <= d.bottom + 15; ++y) {
                bool any = false;
                for (int x = std::max(0, h - 30); x <= std::min(picture.width() - 1, h + 30); ++x)
                    any = any || red(x, y);
                if (!any) continue;
                if (y - last_red > 3) rows.push_back(y);
                last_red = y;
            }
            d.values.push_back(rows);
            // Its label, under the frame.
            bool label = false;
            for (int y = d.bottom + 3; y < d.bottom + 30; ++y)
                for (int x = h - 12; x <= h + 12; ++x)
                    label = label || black(x, y);
            d.labelled.push_back(label);
        }
    }
    static bool black(const QImage& picture, int x, int y) {
        return (picture.pixel(x, y) & 0xFFFFFF) == 0;
    }
    static bool red(const QImage& picture, int x, int y) {
        const QRgb c = picture.pixel(x, y);
        return qRed(c) > 150 && qGreen(c) < 80 && qBlue(c) < 80;
    }
    // The section's frame under the title: its sides the first and last
    // columns with a long upright black run (the hour lines), its top and
    // bottom the first and last rows with a black run between them. The
    // values stand on the level lines, which stop short of them, so a
    // level's line may show only in pieces between its values.
    struct Frame {
        int left = -1, right = -1, top = -1, bottom = -1;
    };
    static Frame frame_of(const QImage& picture) {
        Frame f;
        const int y0 = 70, y1 = picture.height() - 60;
        for (int x = 0; x < picture.width(); ++x) {
            int run = 0, longest = 0;
            for (int y = y0; y < y1; ++y) {
                run = black(picture, x, y) ? run + 1 : 0;
                longest = std::max(longest, run);
            }
            if (longest < 60) continue;
            if (f.left < 0) f.left = x;
            f.right = x;
        }
        if (f.left < 0) return f;
        for (int y = y0; y < y1; ++y) {
            int run = 0, longest = 0;
            for (int x = f.left; x <= f.right; ++x) {
                run = black(picture, x, y) ? run + 1 : 0;
                longest = std::max(longest, run);
            }
            if (longest < 30) continue;
            if (f.top < 0) f.top = y;
            f.bottom = y;
        }
        return f;
    }
};

TEST_F(TimeSectionRun, DefinesTheSectionAndDrawsItsBackground) {
    using namespace nimbo::testing;
    const auto program = built_program();
    if (program.empty()) GTEST_SKIP() << "NIMBO_BIN_DIR is not set";
    ASSERT_TRUE(nimbo::setup::write_sample_folder(folder_.path()));
    folder_.write("USER/INITGRID.SPC", hourly_preset(every(0, 48, 6), 1));
    ASSERT_TRUE(write_hourly_file(folder_.path() / "DATA" / "HOURLY.PGD").ok);
    const auto r = run_program(program, folder_.path(), {"HOURLY.PGD", "TSCT 35 97"});
    ASSERT_EQ(r.exit_status, 0) << r.err;
    EXPECT_EQ(r.err.find("TIMSCTNSETUP"), std::string::npos) << r.err;
    const std::string log = read_text(folder_.path() / "NIMBOSCAN.LOG");
    EXPECT_NE(log.find("TSS: X/YTSPNT = "), std::string::npos) << log.substr(0, 3000);
    // Every hour of the last level of the last built-in line.
    EXPECT_NE(log.find("  PROCESSING LEVEL  250 -- FOR TIME  48"), std::string::npos);
    EXPECT_EQ(log.find("TIME SECTION SET-UP: LAST LINE STATUS"), std::string::npos);
}

// The default user files: the section runs over the sample's five hours;
// a preset list that steps past all but one hour says so and fails.
TEST_F(TimeSectionRun, TheDefaultSetUpGivesEveryHourAndOneHourIsRefused) {
    using namespace nimbo::testing;
    const auto program = built_program();
    if (program.empty()) GTEST_SKIP() << "NIMBO_BIN_DIR is not set";
    ASSERT_TRUE(nimbo::setup::write_sample_folder(folder_.path()));
    auto r = run_program(program, folder_.path(), {"SAMPLE.PGD", "TSCT 40 100"});
    ASSERT_EQ(r.exit_status, 0) << r.err;
    const std::string log = read_text(folder_.path() / "NIMBOSCAN.LOG");
    EXPECT_NE(log.find("NTIM,TINC,TIM=  5  1    0    6   12   18   24"), std::string::npos);
    EXPECT_NE(log.find("  PROCESSING LEVEL  250 -- FOR TIME  24"), std::string::npos);

    folder_.write("USER/INITGRID.SPC", hourly_preset(every(0, 24, 6), 6));
    r = run_program(program, folder_.path(), {"SAMPLE.PGD", "TSCT 40 100"});
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_NE(r.err.find("TIME SECTION NEEDS 3 OR MORE HOURS, 2 WITH DATA - THE HOUR LIST GIVES 1"),
              std::string::npos)
        << r.err;
}

// The values of a time section lie inside its frame, under its title (the
// top and bottom levels' on the frame's top and bottom lines).
TEST_F(TimeSectionRun, ValuesStayInsideTheFrame) {
    ASSERT_TRUE(nimbo::setup::write_sample_folder(folder_.path()));
    nimbo::testing::ProgramOutcome r;
    const QImage picture = red_values("SAMPLE.PGD", r);
    if (picture.isNull() && r.err.empty()) GTEST_SKIP() << "the programs are not built";
    ASSERT_EQ(r.exit_status, 0) << r.err;
    ASSERT_FALSE(picture.isNull());
    const auto red = [&](int x, int y) { return TimeSectionRun::red(picture, x, y); };
    const Frame frame = frame_of(picture);
    ASSERT_GT(frame.top, 0);
    int inside = 0;
    // The colour bar's rows along the bottom hold the palette's red too.
    for (int y = 0; y < picture.height() - nimbo::colour_bar_rows(picture.height()); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            if (!red(x, y)) continue;
            // The top and bottom levels' values stand on the frame's top
            // and bottom lines, part of a text beyond them.
            const bool within =
                y > frame.top - 16 && y < frame.bottom + 16 && x > frame.left && x < frame.right;
            EXPECT_TRUE(within) << x << "," << y;
            if (within) ++inside;
            if (HasFailure()) return;
        }
    EXPECT_GT(inside, 300); // the values are there
}

// A file of six levels at hours 12, 24 and 36: the section's hours are
// the file's, past the preset's 0 to 24, and each value stands at its own
// level however far apart the levels lie (drawn red here): the lowest just
// above the frame's bottom line (1000 hPa), the highest just under its top
// (250 hPa), none more than a text's height off a level line.
TEST_F(TimeSectionRun, SixLevelsAndTheFilesHours) {
    using namespace nimbo::testing;
    ProgramOutcome r;
    const QImage picture = six_levels({12, 24, 36}, r);
    if (picture.isNull() && r.err.empty()) GTEST_SKIP() << "the programs are not built";
    ASSERT_EQ(r.exit_status, 0) << r.err;
    const std::string log = read_text(folder_.path() / "NIMBOSCAN.LOG");
    EXPECT_NE(log.find("TIME SECTION: THE FILE'S HOURS  12 TO  36"), std::string::npos);
    EXPECT_NE(log.find("  PROCESSING LEVEL  250 -- FOR TIME  36"), std::string::npos);
    EXPECT_EQ(log.find("FOR TIME   0"), std::string::npos);

    ASSERT_FALSE(picture.isNull());
    const auto black = [&](int x, int y) { return TimeSectionRun::black(picture, x, y); };
    const auto red = [&](int x, int y) { return TimeSectionRun::red(picture, x, y); };
    // The frame's lines: rows with a black run inside the frame (its edges
    // and the level lines, in pieces between the values that stand on
    // them), and rows with values.
    const Frame frame = frame_of(picture);
    ASSERT_GT(frame.top, 0);
    std::vector<int> lines, inked;
    for (int y = 70; y < picture.height() - 60; ++y) {
        int run = 0, longest = 0, values = 0;
        for (int x = frame.left; x <= frame.right; ++x) {
            run = black(x, y) ? run + 1 : 0;
            longest = std::max(longest, run);
            values += red(x, y) ? 1 : 0;
        }
        if (longest >= 30) lines.push_back(y);
        if (values > 0) inked.push_back(y);
    }
    ASSERT_GE(lines.size(), 6u);
    ASSERT_FALSE(inked.empty());
    const int top = lines.front(), bottom = lines.back();
    EXPECT_LT(std::abs(bottom - inked.back()), 25) << "the 1000 hPa values float off their line";
    EXPECT_LT(std::abs(inked.front() - top), 25) << "the 250 hPa values float off the top";
    for (const int y : inked) {
        int nearest = 1000;
        for (const int l : lines)
            nearest = std::min(nearest, std::abs(l - y));
        EXPECT_LT(nearest, 25) << "a value's row " << y << " stands off every level line";
    }
}

// "DUMP" in a time section dumps the section: a row a level, a column an
// hour (the file's temperature rises a kelvin a level and three every six
// hours at every point), not a grid of the plan view.
TEST_F(TimeSectionRun, DumpWritesTheSection) {
    using namespace nimbo::testing;
    const auto program = built_program();
    if (program.empty()) GTEST_SKIP() << "NIMBO_BIN_DIR is not set";
    ASSERT_TRUE(nimbo::setup::write_sample_folder(folder_.path()));
    ASSERT_TRUE(write_hourly_file(folder_.path() / "DATA" / "HOURLY.PGD", every(0, 24, 6),
                                  {"1000", " 850", " 700", " 500", " 300", " 250"})
                    .ok);
    folder_.write("MACROS/SECT.CMD", "EMAC\r\nTSCT 40 100\r\nDUMP TEMP\r\n");
    const auto r = run_program(program, folder_.path(), {"HOURLY.PGD", "SECT."});
    ASSERT_EQ(r.exit_status, 0) << r.err;
    const std::vector<DumpedGrid> dumps = dumped_grids(folder_.path() / "GRIDS.OUT");
    ASSERT_EQ(dumps.size(), 1u);
    const DumpedGrid& d = dumps[0];
    const auto at = [&](int i, int j) {
        return d.values[static_cast<std::size_t>(j) * static_cast<std::size_t>(d.nx) +
                        static_cast<std::size_t>(i)];
    };
    const auto valid = [](double v) { return std::fabs(v) < 1e20; };
    int across = 0, up = 0;
    for (int j = 0; j < d.ny; ++j)
        for (int i = 0; i < d.nx; ++i) {
            if (!valid(at(i, j))) continue;
            if (i + 1 < d.nx && valid(at(i + 1, j))) {
                EXPECT_NEAR(at(i + 1, j) - at(i, j), 3.0, 0.02) << i << "," << j;
                ++across;
            }
            if (j + 1 < d.ny && valid(at(i, j + 1))) {
                EXPECT_NEAR(std::fabs(at(i, j + 1) - at(i, j)), 1.0, 0.02) << i << "," << j;
                ++up;
            }
        }
    EXPECT_GE(across, 6 * 4);
    EXPECT_GE(up, 5 * 5);
}

// A run whose hours start after 0 (12, 24, 36) against one from hour 0 (0,
// 12, 24), both on the default preset of 0 to 24 every 6 hours and its six
// levels: the same frame (hours by 6, those without data left empty),
// every value drawn at its level, every hour labelled along the bottom.
TEST_F(TimeSectionRun, HoursAfterZeroDrawTheFrameOfARunFromZero) {
    using namespace nimbo::testing;
    Drawn zero, twelve;
    ProgramOutcome r;
    drawn({0, 12, 24}, zero, r);
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_EQ(r.exit_status, 0) << r.err;
    drawn({12, 24, 36}, twelve, r);
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_EQ(r.exit_status, 0) << r.err;
    EXPECT_NEAR(twelve.right - twelve.left, zero.right - zero.left, 1);
    EXPECT_NEAR(twelve.bottom - twelve.top, zero.bottom - zero.top, 1);
    // Hours by 6 in both: five lines, every one labelled; the values at
    // every other line (the hours with data), six levels each, at the
    // rows of the run from hour 0.
    for (const Drawn* d : {&zero, &twelve}) {
        ASSERT_EQ(d->hours.size(), 5u);
        for (std::size_t k = 0; k < d->hours.size(); ++k) {
            EXPECT_TRUE(d->labelled[k]) << "hour line " << k;
            EXPECT_EQ(d->values[k].size(), k % 2 == 0 ? 6u : 0u) << "hour line " << k;
        }
    }
    for (std::size_t k = 0; k < 5; k += 2)
        for (std::size_t v = 0; v < 6; ++v)
            EXPECT_NEAR(twelve.values[k][v], zero.values[k][v], 2) << k << " " << v;
}

// Runs of 2, 3 and 5 hours from hour 0 and later, on the default preset of
// 0 to 24 every 6 hours: the file's hours run across the frame, its first
// on the frame's left side and its last on its right, each labelled, with
// the values of its six levels at both ends. Two hours one step apart get
// an hour between them (0, 3, 6): across two columns no level line can be
// drawn. Two an hour apart cannot: refused with the reason.
TEST_F(TimeSectionRun, TheFilesHoursRunAcrossTheFrame) {
    using namespace nimbo::testing;
    const struct {
        std::vector<int16_t> hours;
        const char* refusal;
    } runs[] = {
        {{0, 1}, "IT HAS TWO: 0 AND 1"},
        {{0, 6}, nullptr},
        {{72, 78}, nullptr},
        {{0, 12}, nullptr},
        {{0, 6, 12}, nullptr},
        {{72, 78, 84}, nullptr},
        {every(0, 24, 6), nullptr},
        {every(72, 96, 6), nullptr},
        {{6, 12, 18}, nullptr},
        {every(6, 30, 6), nullptr},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(::testing::PrintToString(run.hours));
        Drawn d;
        ProgramOutcome r;
        drawn(run.hours, d, r);
        if (IsSkipped()) return;
        if (HasFatalFailure()) continue;
        if (run.refusal) {
            EXPECT_EQ(r.exit_status, 1);
            EXPECT_NE(r.err.find(std::string("TIME SECTION NEEDS 3 OR MORE HOURS, 2 WITH DATA - ") +
                                 run.refusal),
                      std::string::npos)
                << r.err;
            continue;
        }
        ASSERT_EQ(r.exit_status, 0) << r.err;
        const std::string log = read_text(folder_.path() / "NIMBOSCAN.LOG");
        char last[32];
        std::snprintf(last, sizeof last, "-- FOR TIME%4d", run.hours.back());
        EXPECT_NE(log.find(last), std::string::npos);
        ASSERT_GE(d.hours.size(), run.hours.size());
        EXPECT_LE(d.hours.front() - d.left, 2);
        EXPECT_LE(d.right - d.hours.back(), 2);
        EXPECT_EQ(d.outside, 0); // the level lines end on the end hours' lines
        EXPECT_EQ(d.values.front().size(), 6u);
        EXPECT_EQ(d.values.back().size(), 6u);
        for (std::size_t k = 0; k < d.hours.size(); ++k)
            EXPECT_TRUE(d.labelled[k]) << "hour line " << k;
    }
}

// The sample's section of RELH (hours 0 to 24 by 6): its lines at hours 0
// and 24 are the frame's sides, unbroken from its top to its bottom, and
// the level lines end on them, with nothing drawn a column outside.
TEST_F(TimeSectionRun, TheEndHourLinesCloseTheFrameOfTheSample) {
    using namespace nimbo::testing;
    const auto program = built_program();
    const auto keep = program.parent_path() / "keep-picture";
    if (program.empty() || !std::filesystem::exists(keep))
        GTEST_SKIP() << "the programs are not built";
    ASSERT_TRUE(nimbo::setup::write_sample_folder(folder_.path()));
    folder_.write("MACROS/SECT.CMD", "EMAC\r\nTSCT 40 100\r\nRELH\r\n");
    const auto png = folder_.path() / "SECT.PNG";
    const ProgramOutcome r =
        run_program(keep, folder_.path(), {png.string(), "SAMPLE.PGD", "SECT."});
    ASSERT_EQ(r.exit_status, 0) << r.err;
    const QImage picture(QString::fromStdString(png.string()));
    ASSERT_FALSE(picture.isNull());
    const Frame f = frame_of(picture);
    ASSERT_GT(f.top, 0);
    ASSERT_GT(f.right - f.left, 100);
    for (const int side : {f.left, f.right}) {
        SCOPED_TRACE(side);
        int drawn = 0, outside = 0;
        for (int y = f.top; y <= f.bottom; ++y) {
            drawn += black(picture, side, y) ? 1 : 0;
            outside += black(picture, side == f.left ? side - 1 : side + 1, y) ? 1 : 0;
        }
        EXPECT_GE(drawn, f.bottom - f.top + 1 - 2);
        EXPECT_EQ(outside, 0);
    }
}

// A file that holds one of the listed hours: one message and a failed run,
// not an empty frame nor a "not found" for every level and hour.
TEST_F(TimeSectionRun, AFileWithOneHourIsRefusedWithOneMessage) {
    using namespace nimbo::testing;
    const auto program = built_program();
    if (program.empty()) GTEST_SKIP() << "NIMBO_BIN_DIR is not set";
    ASSERT_TRUE(nimbo::setup::write_sample_folder(folder_.path()));
    nimbo::pgdwriter::FileSpec spec = nimbo::pgdwriter::sample_spec();
    // Hour 12 and the map fields the opener looks for.
    std::erase_if(spec.fields, [](const nimbo::pgdwriter::Field& f) {
        const std::string p(f.param);
        return f.hour != 12 && p != "ALAT" && p != "ALON" && p != "DMAP" && p != "FFFF";
    });
    ASSERT_TRUE(nimbo::pgdwriter::write_pgd2(folder_.path() / "DATA" / "ONEHOUR.PGD", spec).ok);
    folder_.write("MACROS/SECT.CMD", "EMAC\r\nTSCT 40 100\r\nTEMP DATO\r\n");
    for (const char* line : {"TSCT 40 100", "SECT."}) {
        SCOPED_TRACE(line);
        const auto r = run_program(program, folder_.path(), {"ONEHOUR.PGD", line});
        EXPECT_NE(r.exit_status, 0);
        const std::string why = "TIME SECTION NEEDS 3 OR MORE HOURS, 2 WITH DATA - 1 OF THE 5 "
                                "LISTED HAS DATA - THE DATA FILE HOLDS ONLY HOUR 12";
        const std::size_t at = r.err.find(why);
        EXPECT_NE(at, std::string::npos) << r.err;
        EXPECT_EQ(r.err.find(why, at + 1), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("NOT FOUND"), std::string::npos) << r.err;
    }
}

// A section, then the plan view (straight or after a sounding): the level,
// hour and hour range (FHRS) in force before the section are the plan
// view's again.
TEST_F(TimeSectionRun, ASoundingAfterASectionLeavesTheRequestAsItWas) {
    using namespace nimbo::testing;
    const auto program = built_program();
    if (program.empty()) GTEST_SKIP() << "NIMBO_BIN_DIR is not set";
    ASSERT_TRUE(nimbo::setup::write_sample_folder(folder_.path()));
    for (const char* section : {"TSCT 40 100\r\nSKEW LAT 40N LON 100W", "TSCT 40 100",
                                "XSCT 40 100 30 90\r\nSKEW LAT 40N LON 100W"}) {
        SCOPED_TRACE(section);
        folder_.write("MACROS/SECT.CMD",
                      std::string("EMAC\r\n") + section + "\r\nPLAN\r\nDUMP HGHT\r\n");
        const auto r = run_program(program, folder_.path(), {"SAMPLE.PGD", "SECT."});
        ASSERT_EQ(r.exit_status, 0) << r.err;
        const auto grids = dumped_grids(folder_.path() / "GRIDS.OUT");
        ASSERT_EQ(grids.size(), 1u);
        const std::string header = read_text(folder_.path() / "GRIDS.OUT");
        EXPECT_NE(header.find("HGHT  500        12"), std::string::npos) << header.substr(0, 300);
        EXPECT_NE(header.find(":FHRS=  0/ 24"), std::string::npos) << header.substr(0, 300);
    }
}

} // namespace
