// Damaged input given to an unattended run: real GEMPAK grids whose packing
// is damaged, data files cut short, grid descriptions with impossible
// numbers and settings no run can use. Each is refused: a non-zero exit,
// the reason on stderr and no picture.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "support/fixtures.h"
#include "support/program_run.h"

namespace fs = std::filesystem;
using nimbo::testing::read_text;

namespace {

class DamagedInputRunTest : public nimbo::testing::ProgramRunTest {
  protected:
    std::string bytes_of(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    void write(const fs::path& p, const std::string& bytes) {
        std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
    }
    fs::path data(const std::string& name) const { return folder_.path() / "DATA" / name; }
};

// A little-endian word of a file's bytes, and one written over.
int32_t word_at(const std::string& b, std::size_t at) {
    int32_t v = 0;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}
template <class T> void put(std::string& b, std::size_t at, T v) {
    std::memcpy(b.data() + at, &v, 4);
}

// The shared GEMPAK grids of 53 x 45 points each hold one grid record
// whose packing begins at byte 5124: its packing word, then (packed) the
// bits, the missing flag, KX x KY, (difference) KX, then the reals.
constexpr std::size_t kPacking = 5124;
constexpr int32_t kPoints = 53 * 45;

// Word n (from 1) of the description in the header record of a data file
// our converters or the sample writer made.
constexpr std::size_t description_word(int n) {
    return 32 + 4 * static_cast<std::size_t>(n - 1);
}

TEST_F(DamagedInputRunTest, EachDamageIsRefusedWithItsReason) {
    NIMBO_REQUIRE_SHARED_DATA("gempak");
    NIMBO_REQUIRE_SHARED_DATA("grib2");
    // The shared GFS run converted into the folder (version 3: a header
    // file and the field file of its hour).
    const auto converted = nimbo::testing::run_program(
        tool("NGRB2VLM32"), folder_.path(),
        {(nimbo::testing::shared_data("grib2") / "pygrib/gfs.grb").string()});
    ASSERT_EQ(converted.exit_status, 0) << converted.err;
    const std::string gfs = "RUN.GFSL2011100800";
    const fs::path field = data("MODEL/2011-10-08-00/GFSL2011100800.F72");
    ASSERT_TRUE(fs::exists(field));

    const auto gempak = [&](const std::string& file,
                            const std::function<void(std::string&)>& hurt) {
        return [this, file, hurt] {
            std::string b = bytes_of(nimbo::testing::shared_data("gempak") / "metpy" / file);
            ASSERT_GT(b.size(), kPacking + 32);
            hurt(b);
            write(data("HURT.GRD"), b);
        };
    };
    const auto description = [&](const std::string& file, int word, int32_t value) {
        return [this, file, word, value] {
            std::string b = bytes_of(data(file));
            put(b, description_word(word), value);
            write(data(file), b);
        };
    };
    const auto cut = [&](const fs::path& p, std::size_t bytes) {
        return [this, p, bytes] { write(p, bytes_of(p).substr(0, bytes)); };
    };
    const auto settings_line = [&](int line, const std::string& text) {
        return [this, line, text] {
            const fs::path p = folder_.path() / "USER" / "NIMBCFG.DAT";
            std::ifstream in(p, std::ios::binary);
            std::string out;
            int k = 0;
            for (std::string l; std::getline(in, l);)
                out += (++k == line ? text + "\r" : l) + "\n";
            in.close();
            write(p, out);
        };
    };
    const float nan = std::nanf(""), inf = INFINITY;

    const struct {
        const char* what;
        std::function<void()> damage;
        std::vector<std::string> args; // data files and the line
        int exit_status;
        std::string said;
    } cases[] = {
        {"difference packing's row length 1 where KX is 53",
         gempak("gem_packing_diff.grd",
                [](std::string& b) {
                    ASSERT_EQ(word_at(b, kPacking), 3);
                    ASSERT_EQ(word_at(b, kPacking + 16), 53);
                    b[kPacking + 16] = 1;
                }),
         {"HURT.GRD", "TMPK 850 F024"},
         1,
         "THE GRID TMPK AT LEVEL 850 HOUR 24 OF DATA\\HURT.GRD IS DAMAGED AND NOT READ: ITS "
         "PACKING LAYS IT OUT IN ROWS OF 1 WHERE ITS HEADER GIVES 53 X 45 POINTS"},
        {"GRIB packing's reference NaN",
         gempak("gem_packing_grib.grd",
                [&](std::string& b) {
                    ASSERT_EQ(word_at(b, kPacking), 1);
                    ASSERT_EQ(word_at(b, kPacking + 12), kPoints);
                    put(b, kPacking + 16, nan);
                }),
         {"HURT.GRD", "TMPK 850 F024"},
         1,
         "IS DAMAGED AND NOT READ: ITS PACKING'S REFERENCE VALUE IS NOT A NUMBER (NAN)"},
        {"GRIB packing's scale infinite",
         gempak("gem_packing_grib.grd", [&](std::string& b) { put(b, kPacking + 20, inf); }),
         {"HURT.GRD", "DUMP TMPK 850 F024"},
         1,
         "ITS PACKING'S SCALE IS NOT A NUMBER (+INF)"},
        {"difference packing's first value NaN",
         gempak("gem_packing_diff.grd", [&](std::string& b) { put(b, kPacking + 20, nan); }),
         {"HURT.GRD", "TMPK 850 F024"},
         1,
         "ITS PACKING'S FIRST VALUE IS NOT A NUMBER (NAN)"},
        {"unpacked grid of NaN",
         gempak("gem_packing_none.grd",
                [&](std::string& b) {
                    ASSERT_EQ(word_at(b, kPacking), 0);
                    for (int32_t k = 0; k < kPoints; ++k)
                        put(b, kPacking + 4 + 4 * static_cast<std::size_t>(k), nan);
                }),
         {"HURT.GRD", "TMPK 850 F024"},
         1,
         "NONE OF ITS 2385 VALUES IS A NUMBER"},
        {"the sample cut at 200,000 bytes",
         cut(data("SAMPLE.PGD"), 200000),
         {"SAMPLE.PGD", "HGHT"},
         2,
         "THE DATA FILE SAMPLE.PGD ENDS BEFORE ITS RECORDS DO: THEY NEED 1223112 BYTES, IT HOLDS "
         "200000 - IT WAS CUT SHORT"},
        {"the GFS run's field file cut at 200,000 bytes",
         cut(field, 200000),
         {gfs, "HGHT"},
         2,
         "THE FIELD FILE GFSL2011100800.F72 OF RUN.GFSL2011100800 ENDS BEFORE ITS RECORDS DO"},
        {"a GEMPAK file cut at 200,000 bytes",
         [&] {
             write(data("HURT.GRD"),
                   bytes_of(nimbo::testing::shared_data("gempak") / "metpy/gem_conical.grd")
                       .substr(0, 200000));
         },
         {"HURT.GRD", "TMPK 850 F024"},
         2,
         "THE FILE ENDS BEFORE ITS RECORDS DO: IT WAS CUT SHORT"},
        {"latitude beyond 90",
         description(gfs, 4, 95000),
         {gfs, "HGHT"},
         2,
         "THE GRID'S NAVIGATION CANNOT PLACE ITS POINTS: ITS LATITUDE (WORD 4) IS 95.000 DEGREES"},
        {"step of 0",
         description(gfs, 9, 0),
         {gfs, "HGHT"},
         2,
         "ITS LATITUDE STEP (WORD 9) IS 0.000 DEGREES"},
        {"negative step",
         description(gfs, 10, -2500),
         {gfs, "HGHT"},
         2,
         "ITS LONGITUDE STEP (WORD 10) IS -2.500 DEGREES"},
        {"step of 720 degrees",
         description(gfs, 10, 720000),
         {gfs, "HGHT"},
         2,
         "ITS LONGITUDE STEP (WORD 10) IS 720.000 DEGREES"},
        {"last longitude near 2^31",
         description(gfs, 8, 2147483000),
         {gfs, "HGHT"},
         2,
         "ITS LONGITUDE (WORD 8) IS 2147483.000 DEGREES"},
        {"column count near 2^31",
         description(gfs, 2, INT_MAX),
         {gfs, "HGHT"},
         2,
         "ITS COLUMN COUNT (WORD 2) IS 2147483647"},
        {"tangent latitude -2147483.648",
         description("SAMPLE.PGD", 12, INT_MIN),
         {"SAMPLE.PGD", "HGHT"},
         2,
         "ITS TANGENT LATITUDE (WORD 12) IS -2147483.648 DEGREES"},
        {"colour 255 255 65536",
         settings_line(41, " 255 255 65536"),
         {"SAMPLE.PGD", "HGHT"},
         3,
         "line 41 holds the colour 255 255 65536: red, green and blue each run from 0 to 255"},
        {"picture of 100000 x 100000",
         [&] {
             settings_line(101, "100000")();
             settings_line(102, "100000")();
         },
         {"SAMPLE.PGD", "HGHT"},
         3,
         "line 101 asks for a picture 100000 points wide (of 100000 x 100000): lines 101 and 102 "
         "take 1 to 32767 points each"},
        {"picture of 0 x 0",
         [&] {
             settings_line(101, "0")();
             settings_line(102, "0")();
         },
         {"SAMPLE.PGD", "HGHT"},
         3,
         "line 101 asks for a picture 0 points wide"},
        {"picture of negative height",
         settings_line(102, "-800"),
         {"SAMPLE.PGD", "HGHT"},
         3,
         "line 102 asks for a picture -800 points high"},
    };

    // What each row damages is put back before the next.
    const std::vector<fs::path> kept_files = {data("SAMPLE.PGD"), data(gfs), field,
                                              folder_.path() / "USER" / "NIMBCFG.DAT"};
    std::vector<std::string> kept;
    for (const fs::path& p : kept_files)
        kept.push_back(bytes_of(p));
    const fs::path picture = folder_.path() / "picture.png";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (std::size_t k = 0; k < kept_files.size(); ++k)
            write(kept_files[k], kept[k]);
        c.damage();
        std::vector<std::string> args = c.args;
        args.insert(args.begin(), picture.string());
        const auto r = nimbo::testing::run_program(tool("keep-picture"), folder_.path(), args);
        EXPECT_EQ(r.exit_status, c.exit_status) << r.err;
        EXPECT_NE(r.err.find(c.said), std::string::npos) << c.said << "\n" << r.err;
        EXPECT_NE(r.err.find("keep-picture: the run failed: no picture written"),
                  std::string::npos);
        EXPECT_FALSE(fs::exists(picture));
    }
    // Put back, every file draws.
    for (std::size_t k = 0; k < kept_files.size(); ++k)
        write(kept_files[k], kept[k]);
    for (const std::string& file : {std::string("SAMPLE.PGD"), gfs}) {
        const auto r = nimbo::testing::run_program(tool("keep-picture"), folder_.path(),
                                                   {picture.string(), file, "HGHT"});
        EXPECT_EQ(r.exit_status, 0) << file << "\n" << r.err;
        EXPECT_TRUE(fs::exists(picture)) << file;
        fs::remove(picture);
    }
}

// Values of an unpacked grid that are no number are missing points, and
// said so; the others are read.
TEST_F(DamagedInputRunTest, UnpackedValuesThatAreNoNumberAreMissing) {
    NIMBO_REQUIRE_SHARED_DATA("gempak");
    std::string b = bytes_of(nimbo::testing::shared_data("gempak") / "metpy/gem_packing_none.grd");
    ASSERT_EQ(word_at(b, kPacking), 0);
    for (std::size_t k = 0; k < 10; ++k)
        put(b, kPacking + 4 + 4 * k, std::nanf(""));
    write(data("SOME.GRD"), b);
    const auto r = run({"SOME.GRD", "DUMP TMPK 850 F024"});
    ASSERT_EQ(r.exit_status, 0) << r.err;
    EXPECT_NE(r.err.find("THE GRID TMPK AT LEVEL 850 HOUR 24 OF DATA\\SOME.GRD HOLDS 10 POINTS "
                         "THAT ARE NO NUMBER: THEY ARE SHOWN AS MISSING"),
              std::string::npos)
        << r.err;
    const std::vector<double> got = nimbo::testing::dumped_grid(folder_.path() / "GRIDS.OUT");
    ASSERT_EQ(got.size(), static_cast<std::size_t>(kPoints));
    for (std::size_t k = 0; k < 10; ++k)
        EXPECT_GT(got[k], 1e30) << k; // the dump's missing value
    EXPECT_NEAR(got[10], 289.6, 1.0);
}

} // namespace
