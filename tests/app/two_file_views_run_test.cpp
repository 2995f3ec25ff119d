// A time section, a cross section and a profile file set up on one of two
// data files and drawn or written with the other's file word: each is the
// named file's own, as that file alone gives it (its values, its picture,
// its BUFKIT bytes), whatever the grids and hours of the two; or, where the
// named file's grid misses the place, refused with the reason.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "pgdwriter/sample.h"
#include "pgdwriter/writer.h"
#include "support/hourly_file.h"
#include "support/paired_grids.h"
#include "support/program_run.h"
#include "support/section_files.h"

namespace fs = std::filesystem;

namespace nimbo {
namespace {

struct ViewPair {
    const char* name;
    Kgds one, two;
    std::vector<int16_t> hours_one, hours_two;
};

void PrintTo(const ViewPair& p, std::ostream* os) {
    *os << p.name;
}

const std::vector<int16_t> kSixHourly = testing::every(0, 24, 6);

std::vector<ViewPair> view_pairs() {
    const Kgds wide = testing::latlon_grid(41, 31, 60000, -125000);
    return {
        {"SameGrid", wide, wide, kSixHourly, kSixHourly},
        {"OtherLatLonGrid", wide, testing::latlon_grid(36, 26, 55000, -118000), kSixHourly,
         kSixHourly},
        {"OtherProjection", wide, testing::hourly_grid(), kSixHourly, kSixHourly},
        // The 2.5-degree globe and a 5-degree one.
        {"OtherGlobe",
         testing::hourly_globe(),
         {0, 72, 37, 90000, 0, 128, -90000, 355000, 5000, 5000, 64},
         kSixHourly,
         kSixHourly},
        // Hour 12, which the request asks for, in both.
        {"OtherHours", wide, wide, kSixHourly, testing::every(12, 60, 12)},
        // The hour shown on one file is missing from the other: the
        // named file's nearest hour, as it gives alone for the request's.
        {"HoursEachLacks", wide, wide, testing::every(18, 42, 6), testing::every(0, 12, 6)},
    };
}

// The set-ups on file 1, each drawn or written with file 2's word; alone,
// the same on the file.
constexpr const char* kPairLines =
    "FI01 TSCT 40 100\r\nTEMP\r\nFI02 DUMP TEMP\r\nSAVS TIME\r\n"
    "FI01 XSCT 43 105 37 95\r\nTEMP\r\nFI02 DUMP TEMP\r\nSAVS CROSS\r\n"
    "FI01 HGHT 500\r\nFI02 BUFK LAT 40 LON 100\r\n";
constexpr const char* kAloneLines = "TSCT 40 100\r\nDUMP TEMP\r\nSAVS TIME\r\n"
                                    "XSCT 43 105 37 95\r\nDUMP TEMP\r\nSAVS CROSS\r\n"
                                    "BUFK LAT 40 LON 100\r\n";

// What a run of the views left: the dumped sections, the pictures and the
// profile file.
struct Views {
    std::vector<testing::DumpedGrid> sections;
    std::vector<std::string> headers; // the dumps' first lines, file number left out
    QImage time, cross;
    std::string bufkit;
    int bufkit_files = 0;
};

class TwoFileViewsRun : public testing::ProgramRunTest,
                        public ::testing::WithParamInterface<std::tuple<ViewPair, bool>> {
  protected:
    void write_files(const ViewPair& p) {
        ASSERT_TRUE(pgdwriter::add_grid_table_line(folder_.path() / "GRIB" / "GRID.DAT", 255, 'C'));
        ASSERT_TRUE(pgdwriter::write_pgd2(folder_.path() / "DATA" / "ONE.PGD",
                                          testing::sample_atmosphere_on(p.one, p.hours_one, 0))
                        .ok);
        ASSERT_TRUE(pgdwriter::write_pgd2(folder_.path() / "DATA" / "TWO.PGD",
                                          testing::sample_atmosphere_on(p.two, p.hours_two, 2))
                        .ok);
    }
    // The macro `lines` on `files`: its outcome, and what it left.
    testing::ProgramOutcome views(const std::vector<std::string>& files, const std::string& lines,
                                  Views& v) {
        folder_.write("MACROS\\VIEWS.CMD", "EMAC\r\n" + std::string(lines));
        for (const char* name : {"TIME.PNG", "CROSS.PNG"})
            fs::remove(folder_.path() / "PRTFIL" / name);
        for (const auto& e : fs::directory_iterator(folder_.path() / "BUFKIT"))
            fs::remove(e.path());
        std::vector<std::string> args = files;
        args.emplace_back("VIEWS.");
        const testing::ProgramOutcome r = run(args);
        v.sections = testing::dumped_grids(folder_.path() / "GRIDS.OUT");
        std::istringstream dump(testing::read_text(folder_.path() / "GRIDS.OUT"));
        for (std::string line; std::getline(dump, line);)
            if (const std::size_t at = line.find("::FIL"); at != std::string::npos)
                v.headers.push_back(line.replace(at + 5, 1, "#"));
        const auto picture = [&](const char* name) {
            return QImage(QString::fromStdString((folder_.path() / "PRTFIL" / name).string()));
        };
        v.time = picture("TIME.PNG");
        v.cross = picture("CROSS.PNG");
        for (const auto& e : fs::directory_iterator(folder_.path() / "BUFKIT")) {
            v.bufkit = testing::read_text(e.path());
            ++v.bufkit_files;
        }
        return r;
    }
};

// Where two pictures differ: nothing, or the box of the pixels that do.
QRect apart(const QImage& a, const QImage& b) {
    QRect box;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) box |= QRect(x, y, 1, 1);
    return box;
}

TEST_P(TwoFileViewsRun, TheNamedFilesViewsAreThoseOfTheFileAlone) {
    const auto& [p, swapped] = GetParam();
    ASSERT_NO_FATAL_FAILURE(write_files(p));
    // The views are set up on `first` and drawn with the word of `named`.
    const std::string first = swapped ? "TWO.PGD" : "ONE.PGD";
    const std::string named = swapped ? "ONE.PGD" : "TWO.PGD";
    Views alone, paired;
    const testing::ProgramOutcome a = views({named}, kAloneLines, alone);
    ASSERT_EQ(a.exit_status, 0) << a.err;
    const testing::ProgramOutcome b = views({first, named}, kPairLines, paired);
    ASSERT_EQ(b.exit_status, 0) << b.err;

    ASSERT_EQ(alone.sections.size(), 2u);
    ASSERT_EQ(paired.sections.size(), 2u);
    for (std::size_t k : {0u, 1u}) {
        SCOPED_TRACE(k == 0 ? "time section" : "cross section");
        EXPECT_EQ(paired.sections[k].nx, alone.sections[k].nx);
        EXPECT_EQ(paired.sections[k].ny, alone.sections[k].ny);
        EXPECT_EQ(paired.sections[k].values, alone.sections[k].values);
    }
    // The title of each dump: the named file's hour, hours and name.
    EXPECT_EQ(paired.headers, alone.headers);
    for (const auto& [one, two] :
         {std::pair{&alone.time, &paired.time}, std::pair{&alone.cross, &paired.cross}}) {
        ASSERT_FALSE(one->isNull());
        ASSERT_EQ(one->size(), two->size());
        // Only the file's number in the first title row differs ("FIL2"
        // beside "FIL1"): one character.
        const QRect box = apart(*one, *two);
        EXPECT_LE(box.width(), 12) << box.x() << "," << box.y();
        EXPECT_LE(box.bottom(), 45) << box.x() << "," << box.y();
    }
    EXPECT_FALSE(alone.bufkit.empty());
    EXPECT_EQ(paired.bufkit_files, 1);
    EXPECT_EQ(paired.bufkit, alone.bufkit);
}

INSTANTIATE_TEST_SUITE_P(Pairs, TwoFileViewsRun,
                         ::testing::Combine(::testing::ValuesIn(view_pairs()), ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "SwappedOrder" : "");
                         });

// A file whose grid misses the place: each view is refused with the
// reason, no profile file is left behind, and the view set up before
// stands on its own file again.
TEST_F(TwoFileViewsRun, AFileThatMissesThePlaceIsRefusedWithTheReason) {
    ViewPair p{"Tropics", testing::latlon_grid(41, 31, 60000, -125000),
               testing::mercator_grid(36, 20, 12000, -84000), kSixHourly, kSixHourly};
    ASSERT_NO_FATAL_FAILURE(write_files(p));
    Views v;
    const testing::ProgramOutcome r =
        views({"ONE.PGD", "TWO.PGD"},
              "FI01 TSCT 40 100\r\nDUMP TEMP\r\nFI02 TEMP\r\nDUMP TEMP\r\n"
              "FI01 XSCT 43 105 37 95\r\nDUMP TEMP\r\nFI02 TEMP\r\nDUMP TEMP\r\n"
              "FI01 HGHT 500\r\nFI02 BUFK LAT 40 LON 100\r\n",
              v);
    EXPECT_EQ(r.exit_status, 1);
    for (const char* why :
         {"FI02: THE TIME SECTION CANNOT BE SHOWN ON FILE 2 TWO.PGD: TIME: THE "
          "SECTION'S POINT IS OFF THE GRID OF THE DATA FILE",
          "FI02: THE CROSS SECTION CANNOT BE SHOWN ON FILE 2 TWO.PGD: CROS: THE "
          "SECTION'S ENDS ARE OFF THE GRID OF THE DATA FILE",
          "BUFK LAT 40 LON 100\" FAILED: GRID POINT NOT FOUND - GRID LOCATION OFF GRID"})
        EXPECT_NE(r.err.find(why), std::string::npos) << why << "\n" << r.err;
    EXPECT_EQ(v.bufkit_files, 0);
    // After each refusal the section of file 1 is shown again: the next
    // line dumps it as the line before.
    ASSERT_EQ(v.sections.size(), 4u);
    for (std::size_t k : {0u, 2u}) {
        EXPECT_EQ(v.headers[k + 1], v.headers[k]);
        EXPECT_EQ(v.sections[k + 1].nx, v.sections[k].nx);
        EXPECT_EQ(v.sections[k + 1].values, v.sections[k].values);
    }
}

} // namespace
} // namespace nimbo
