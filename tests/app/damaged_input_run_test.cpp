// Damaged input given to an unattended run: real GEMPAK grids whose packing
// is damaged, data files cut short, headers and grid descriptions with
// impossible numbers, stored map fields no grid has, settings no run can
// use. Each is refused: a non-zero exit, the reason on stderr naming the
// word or field at fault, and no picture. Map outlines with points beyond
// the globe, and a data file of an older converter, draw with one notice.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "gridfile/pgdfile_v3.h"
#include "kit/paths.h"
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
    std::memcpy(b.data() + at, &v, sizeof v);
}

// Bytes 8-15 of a header record: the stored window's first and last column
// and row (16-bit words); bytes 16-19 the slots per record group; bytes
// 24-31 the run's year, month, day and hour (16-bit words).
constexpr std::size_t kFirstColumn = 8, kLastColumn = 10, kSlotsPerGroup = 16, kRunYear = 24,
                      kRunMonth = 26, kRunDay = 28, kRunHour = 30;
// Bytes 120-123 of a GEMPAK file: word 31 of its label, the missing value
// of its reals.
constexpr std::size_t kLabelMissingReal = 120;

// The record of (param, hour) in the field file of a version-3 run, from
// its inventory: the field file's name and the record (from 1); 0 when the
// inventory does not list it.
std::pair<std::string, int32_t> field_record(const fs::path& inventory, const std::string& param,
                                             int32_t hour) {
    std::ifstream in(inventory, std::ios::binary);
    const std::string b{std::istreambuf_iterator<char>(in), {}};
    const auto rec = [&](int32_t n) {
        return std::span(reinterpret_cast<const unsigned char*>(b.data()) +
                             static_cast<std::size_t>(n - 1) * nimbo::kInventoryRecordBytes,
                         nimbo::kInventoryRecordBytes);
    };
    const int32_t m = nimbo::inv_get_count(rec(1));
    for (int32_t j = 2; j <= m; ++j) {
        const nimbo::InvHourRecord h = nimbo::inv_get_hour(rec(j));
        if (h.hour != hour) continue;
        for (int32_t e = h.first; e <= h.last; ++e) {
            const nimbo::InvEntry entry = nimbo::inv_get_entry(rec(e), false);
            if (entry.param.trimmed() == param) return {h.file.trimmed(), entry.record};
        }
    }
    return {{}, 0};
}

// The shared GEMPAK grids of 53 x 45 points each hold one grid record
// whose packing begins at byte 5124: its packing word, then (packed) the
// bits, the missing flag, KX x KY, (difference) KX, then the reals.
constexpr std::size_t kPacking = 5124;
constexpr int32_t kPoints = 53 * 45;
// The southern polar-stereographic grid of the shared NCEP file over
// Africa: 210 x 140 points.
constexpr std::size_t kPolarPoints = 210 * 140;

// Word n (from 1) of the description in the header record of a data file
// our converters or the sample writer made.
constexpr std::size_t description_word(int n) {
    return 32 + 4 * static_cast<std::size_t>(n - 1);
}

TEST_F(DamagedInputRunTest, EachDamageIsRefusedWithItsReason) {
    NIMBO_REQUIRE_SHARED_DATA("gempak");
    NIMBO_REQUIRE_SHARED_DATA("grib2");
    // The shared GFS run converted into the folder (version 3: a header
    // file and the field file of its hour), and the NDFD Mercator grid over
    // Puerto Rico. With them the southern polar-stereographic grid over
    // Africa, whose description's navigation misses its points by more
    // than the converter takes: its file stores the map fields.
    const fs::path grib = nimbo::testing::shared_data("grib2");
    const auto converted = nimbo::testing::run_program(
        tool("NGRB2VLM32"), folder_.path(),
        {(grib / "pygrib/gfs.grb").string(), (grib / "pygrib/dspr.temp.bin").string(),
         (grib / "grib-rs/ds.minrh.bin").string(), (grib / "pygrib/safrica.grib2").string()});
    ASSERT_EQ(converted.exit_status, 0) << converted.err;
    const std::string gfs = "RUN.GFSL2011100800", ndfd = "RUN.NDFM2011092922",
                      conus = "RUN.NDFC2023110211", polar = "RUN.KWBP2010030812";
    const fs::path field = data("MODEL/2011-10-08-00/GFSL2011100800.F72");
    ASSERT_TRUE(fs::exists(field));
    const fs::path ndfd_run = data("MODEL/2011-09-29-22");
    ASSERT_TRUE(fs::exists(ndfd_run / "NDFM2011092922.INV"));
    const fs::path polar_run = data("MODEL/2010-03-08-12");
    ASSERT_TRUE(fs::exists(polar_run / "KWBP2010030812.INV"));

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
    // A word of a header's lead written over (16 or 32 bits, as `value`).
    const auto lead = [&]<class T>(const std::string& file, std::size_t at, T value) {
        return [this, file, at, value] {
            std::string b = bytes_of(data(file));
            put(b, at, value);
            write(data(file), b);
        };
    };
    // Values of a map field of the polar run at hour 0 written over: every
    // one, or `count` from point `from` (row by row, from 0).
    const auto map_field = [&](const std::string& param, float value, std::size_t from = 0,
                               std::size_t count = kPolarPoints) {
        return [this, polar_run, param, value, from, count] {
            const auto [file, record] = field_record(polar_run / "KWBP2010030812.INV", param, 0);
            ASSERT_GT(record, 0) << param;
            std::string b = bytes_of(polar_run / file);
            const std::size_t at = static_cast<std::size_t>(record - 1) * 4 * kPolarPoints;
            ASSERT_LE(at + 4 * kPolarPoints, b.size());
            for (std::size_t k = from; k < from + count; ++k)
                put(b, at + 4 * k, value);
            write(polar_run / file, b);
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

    // The coasts of the map list, damaged in the program folder (the next
    // run copies the build's own back once it is removed).
    const fs::path coasts = folder_.path() / "MAPFIL" / "COAST50.MAP";
    const auto outline = [&](const std::function<void(std::string&)>& hurt) {
        return [this, coasts, hurt] {
            std::string b = bytes_of(nimbo::generated_folder() / "MAPFIL" / "COAST50.MAP");
            ASSERT_GT(b.size(), 2000u);
            hurt(b);
            fs::create_directories(coasts.parent_path());
            write(coasts, b);
        };
    };

    const struct {
        const char* what;
        std::function<void()> damage;
        std::vector<std::string> args; // data files and the line
        int exit_status;
        std::string said;
        bool picture = false; // drawn, with the notice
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
        // The stored window disagrees with the records: the NDFD run's
        // field files, the GFS run's record length, the sample's grid.
        {"NDFD window's first column (bytes 8-9) 2 for 1",
         lead(ndfd, kFirstColumn, int16_t{2}),
         {ndfd, "TMAX"},
         2,
         "THE DATA FILE RUN.NDFM2011092922 CANNOT BE READ: ITS WINDOW (BYTES 8-15: COLUMNS 2 TO "
         "339, ROWS 1 TO 224) GIVES GRIDS OF 302848 BYTES, BUT ITS FIELD FILE NDFM2011092922.F14 "
         "HOLDS 303744 BYTES, NO WHOLE NUMBER OF THEM"},
        {"GFS window's last column (bytes 10-11) 150 for 144",
         lead(gfs, kLastColumn, int16_t{150}),
         {gfs, "HGHT"},
         2,
         "ITS GRID SIZE (BYTES 4-7) 10512 AND WINDOW (BYTES 8-15: COLUMNS 1 TO 150, ROWS 1 TO 73) "
         "GIVE RECORDS OF 4 BYTES, TOO SHORT FOR ITS HEADER"},
        {"the sample's window (bytes 8-11) shifted a column east",
         [&] {
             lead("SAMPLE.PGD", kFirstColumn, int16_t{2})();
             lead("SAMPLE.PGD", kLastColumn, int16_t{91})();
         },
         {"SAMPLE.PGD", "HGHT"},
         2,
         "ITS WINDOW (BYTES 8-15: COLUMNS 2 TO 91, ROWS 1 TO 60) LIES OUTSIDE ITS GRID OF 90 "
         "COLUMNS (WORD 2) AND 60 ROWS (WORD 3)"},
        // Fewer slots per group than the header record holds fields: the
        // directory would lose the fields after them.
        {"GFS slots per group (bytes 16-19) 2 for 239",
         lead(gfs, kSlotsPerGroup, int32_t{2}),
         {gfs, "HGHT"},
         2,
         "THE DATA FILE RUN.GFSL2011100800 CANNOT BE READ: ITS SLOTS PER RECORD GROUP (BYTES "
         "16-19) ARE 2, BUT HEADER RECORD 1 HOLDS A FIELD (TEMP 10 HOUR 72) IN SLOT 3 AFTER THEM: "
         "THE SLOT COUNT IS DAMAGED"},
        {"GFS slots per group (bytes 16-19) 238 for 239",
         lead(gfs, kSlotsPerGroup, int32_t{238}),
         {gfs, "HGHT"},
         2,
         "ARE 238, BUT HEADER RECORD 1 HOLDS A FIELD (PMSL MSL HOUR 72) IN SLOT 239"},
        {"GFS slots per group (bytes 16-19) -2147483648",
         lead(gfs, kSlotsPerGroup, INT_MIN),
         {gfs, "HGHT"},
         2,
         "ITS SLOTS PER RECORD GROUP (BYTES 16-19) ARE -2147483648: A GROUP HOLDS ITS HEADER AND "
         "ONE GRID AT LEAST"},
        {"polar run's slots per group (bytes 16-19) 10",
         lead(polar, kSlotsPerGroup, int32_t{10}),
         {polar, "PWAT SFC"},
         2,
         "ARE 10, BUT HEADER RECORD 1 HOLDS A FIELD (ALON SFC HOUR 6) IN SLOT 11"},
        // A run date that names no run directory of the file.
        {"GFS run year (bytes 24-25) 2012 for 2011",
         lead(gfs, kRunYear, int16_t{2012}),
         {gfs, "HGHT"},
         2,
         "THE DATA FILE RUN.GFSL2011100800 CANNOT BE READ: ITS FIELD INVENTORY GFSL2011100800.INV "
         "IS NOT IN MODEL\\2012-10-08-00, THE RUN DIRECTORY OF ITS RUN DATE (BYTES 24-31: YEAR, "
         "MONTH, DAY, HOUR) 2012 10 8 0"},
        {"GFS run month (bytes 26-27) 13",
         lead(gfs, kRunMonth, int16_t{13}),
         {gfs, "HGHT"},
         2,
         "ITS RUN DATE (BYTES 24-31: YEAR, MONTH, DAY, HOUR) 2011 13 8 0 IS NO DATE, SO NO RUN "
         "DIRECTORY HOLDS ITS FIELD INVENTORY GFSL2011100800.INV"},
        {"NDFD run hour (bytes 30-31) 24",
         lead(ndfd, kRunHour, int16_t{24}),
         {ndfd, "TMAX"},
         2,
         "ITS RUN DATE (BYTES 24-31: YEAR, MONTH, DAY, HOUR) 2011 9 29 24 IS NO DATE"},
        // A projection word the stored positions do not fit, or none.
        {"the sample's projection (word 1) polar stereographic",
         description("SAMPLE.PGD", 1, 5),
         {"SAMPLE.PGD", "HGHT"},
         2,
         "THE DATA FILE SAMPLE.PGD CANNOT BE DRAWN: ITS STORED POSITIONS (ALAT, ALON) PUT COLUMN"},
        {"the NDFD projection (word 1) 7",
         description(ndfd, 1, 7),
         {ndfd, "TMAX"},
         2,
         "ITS PROJECTION (WORD 1) IS 7, NONE THE PROGRAM DRAWS"},
        // Stored map fields no grid has.
        {"polar DMAP 0",
         map_field("DMAP", 0.0f),
         {polar, "DUMP GRAD PWAT SFC"},
         2,
         "ITS MAP FIELD DMAP (AT SFC, HOUR 0) HOLDS 29400 OF 29400 POINTS THAT ARE NO GRID STEP IN "
         "METRES, SUCH AS 0.000 AT COLUMN 1, ROW 1"},
        {"polar DMAP -1000",
         map_field("DMAP", -1000.0f),
         {polar, "DUMP DMAP"},
         2,
         "DMAP (AT SFC, HOUR 0) HOLDS 29400 OF 29400 POINTS THAT ARE NO GRID STEP IN METRES, SUCH "
         "AS -1000.000"},
        {"polar DMAP 1E-30",
         map_field("DMAP", 1.0e-30f),
         {polar, "DUMP DMAP F000"},
         2,
         "DMAP (AT SFC, HOUR 0) HOLDS 29400 OF 29400 POINTS THAT ARE NO GRID STEP IN METRES, SUCH "
         "AS 1.000E-30"},
        // Map fields each within its range, but not of one grid: a step
        // 14 times too short, and one point's longitude far off.
        {"polar DMAP 2800 m for 39,542",
         map_field("DMAP", 2800.0f),
         {polar, "DUMP DMAP F000"},
         2,
         "ITS MAP FIELDS DISAGREE AT 29400 OF 29400 POINTS, SUCH AS COLUMN 1, ROW 1, WHERE ITS "
         "GRID STEP (DMAP) IS 2800.000 M, BUT ITS STORED POSITIONS (ALAT, ALON) LIE 39542.398 M "
         "APART ALONG THE ROW"},
        {"polar ALON 90.5 at column 100, row 70",
         map_field("ALON", 90.5f, 69 * 210 + 99, 1),
         {polar, "DUMP ALON F000"},
         2,
         "ITS MAP FIELDS DISAGREE AT 2 OF 29400 POINTS, SUCH AS COLUMN 99, ROW 70, WHERE ITS "
         "GRID STEP (DMAP) IS"},
        // A whole row, or the whole field, damaged within the field's range.
        {"polar ALAT row 70 1E-30",
         map_field("ALAT", 1.0e-30f, 69 * 210, 210),
         {polar, "PWAT SFC"},
         2,
         ", ROW 70 AT 0.00N 27.81E (ITS ALAT 1.000E-30), "},
        {"polar ALON row 140 -400",
         map_field("ALON", -400.0f, 139 * 210, 210),
         {polar, "PWAT SFC"},
         2,
         ", ROW 140 AT 0.46S 400.00E (ITS ALON -400.000), "},
        {"polar DMAP 20000 m for 39,542",
         map_field("DMAP", 20000.0f),
         {polar, "PWAT SFC"},
         2,
         "ITS MAP FIELDS DISAGREE AT 29400 OF 29400 POINTS, SUCH AS COLUMN 1, ROW 1, WHERE ITS "
         "GRID STEP (DMAP) IS 20000.000 M"},
        {"polar DMAP 20000 m at 356 points",
         map_field("DMAP", 20000.0f, 15000, 356),
         {polar, "PWAT SFC"},
         2,
         "ITS MAP FIELDS DISAGREE AT 356 OF 29400 POINTS, SUCH AS COLUMN 91, ROW 72, WHERE ITS "
         "GRID STEP (DMAP) IS 20000.000 M"},
        {"polar ALAT NaN",
         map_field("ALAT", nan),
         {polar, "PWAT SFC"},
         2,
         "ITS MAP FIELD ALAT (AT SFC, HOUR 0) HOLDS 29400 OF 29400 POINTS THAT ARE NO LATITUDE, "
         "SUCH AS NAN"},
        // Version and map-field words.
        {"GFS version (word 99) 7",
         description(gfs, 99, 7),
         {gfs, "HGHT"},
         2,
         "THE DATA FILE RUN.GFSL2011100800 CANNOT BE READ: ITS VERSION (WORD 99, BYTES 424-427) "
         "IS 7"},
        {"GFS sub-kind (word 100) 0: an observation file's",
         description(gfs, 100, 0),
         {gfs, "HGHT"},
         2,
         "THE DATA FILE RUN.GFSL2011100800 CANNOT BE READ: ITS SUB-KIND (WORD 100, BYTES 428-431) "
         "IS 0 WITH VERSION 3 (WORD 99), AN OBSERVATION FILE'S, BUT THE RUN DIRECTORY "
         "MODEL\\2011-10-08-00 HOLDS ITS FIELD INVENTORY GFSL2011100800.INV AS A VERSION-3 "
         "FILE'S RUN DOES: WORD 100 IS DAMAGED"},
        {"NDFD sub-kind (word 100) 0",
         description(ndfd, 100, 0),
         {ndfd, "TMAX"},
         2,
         "ITS SUB-KIND (WORD 100, BYTES 428-431) IS 0 WITH VERSION 3 (WORD 99)"},
        {"GFS map-field word 98 3 for 2",
         description(gfs, 98, 3),
         {gfs, "HGHT"},
         2,
         "IT HOLDS NO ALAT AT SFC, HOUR 0, AND ITS DESCRIPTION'S WORD 98 IS 3, NOT 2"},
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
        // Settings numbers that do not read.
        {"colour NaN 255 255",
         settings_line(41, " NaN 255 255"),
         {"SAMPLE.PGD", "HGHT"},
         3,
         "line 41 holds \" NaN 255 255\": \"NaN\" is no whole number of 32 bits; line 41 holds a "
         "colour, three whole numbers from 0 to 255"},
        {"colour 1E30 0 255",
         settings_line(41, " 1E30 0 255"),
         {"SAMPLE.PGD", "HGHT"},
         3,
         "\"1E30\" is no whole number of 32 bits"},
        {"colour -2147483648 255 255",
         settings_line(41, " -2147483648 255 255"),
         {"SAMPLE.PGD", "HGHT"},
         3,
         "\"-2147483648\" is no whole number of 32 bits"},
        {"four numbers on a colour line",
         settings_line(41, " 255 255 255 0"),
         {"SAMPLE.PGD", "HGHT"},
         3,
         "line 41 holds \" 255 255 255 0\": it holds 4 words"},
        {"two numbers for the window size",
         settings_line(100, "1 0"),
         {"SAMPLE.PGD", "HGHT"},
         3,
         "line 100 holds \"1 0\": it holds 2 words; line 100 holds one whole number"},
        {"streamline filter NaN",
         settings_line(88, "NaN"),
         {"SAMPLE.PGD", "HGHT"},
         3,
         "line 88 holds \"NaN\": \"NaN\" is no number of single precision"},
        // An NDFD file of the converter of before the fine grid length
        // (word 97 held no millimetres): drawn, with the notice to convert
        // it again.
        {"the 2.5 km NDFD grid's length in mm (word 97) 0",
         description(conus, 97, 0),
         {conus, "MNRH 2M"},
         0,
         "THE DATA FILE RUN.NDFC2023110211 WAS WRITTEN BY AN OLDER CONVERTER: ITS DESCRIPTION "
         "KEEPS THE NATIONAL DIGITAL FORECAST GRID'S LENGTH OF 2539.703 M AS 2540 M (WORD 8)",
         true},
        // Map outlines: a point beyond the globe is left out with a notice,
        // an empty file is said; the map draws.
        {"a coast point at latitude 99999999",
         outline([&](std::string& b) { put(b, 16, int32_t{99999999}); }),
         {"SAMPLE.PGD", "HGHT"},
         0,
         "MAPFIL\\COAST50.MAP HOLDS 1 OF ",
         true},
        {"an empty COAST50.MAP",
         outline([](std::string& b) { b.clear(); }),
         {"SAMPLE.PGD", "HGHT"},
         0,
         "MAPFIL\\COAST50.MAP HOLDS NO OUTLINES: NOTHING OF IT IS DRAWN",
         true},
        // A version-2 file: a run date that is no date, a slot count
        // smaller than the fields its header records hold.
        {"the sample's run month (bytes 26-27) 13",
         lead("SAMPLE.PGD", kRunMonth, int16_t{13}),
         {"SAMPLE.PGD", "HGHT"},
         2,
         "THE DATA FILE SAMPLE.PGD CANNOT BE READ: ITS RUN DATE (BYTES 24-31: YEAR, MONTH, DAY, "
         "HOUR) 2026 13 12 0 IS NO DATE"},
        {"the sample's run day (bytes 28-29) 0",
         lead("SAMPLE.PGD", kRunDay, int16_t{0}),
         {"SAMPLE.PGD", "DUMP TEMP 850"},
         2,
         "ITS RUN DATE (BYTES 24-31: YEAR, MONTH, DAY, HOUR) 2026 12 0 0 IS NO DATE"},
        {"the sample's run hour (bytes 30-31) -6",
         lead("SAMPLE.PGD", kRunHour, int16_t{-6}),
         {"SAMPLE.PGD", "HGHT"},
         2,
         "2026 12 12 -6 IS NO DATE"},
        {"the sample's slots per group (bytes 16-19) 225 for 226",
         lead("SAMPLE.PGD", kSlotsPerGroup, int32_t{225}),
         {"SAMPLE.PGD", "HGHT"},
         2,
         "THE DATA FILE SAMPLE.PGD CANNOT BE READ: ITS SLOTS PER RECORD GROUP (BYTES 16-19) ARE "
         "225, BUT HEADER RECORD 1 HOLDS A FIELD ("},
        {"the sample's slots per group (bytes 16-19) 224",
         lead("SAMPLE.PGD", kSlotsPerGroup, int32_t{224}),
         {"SAMPLE.PGD", "HGHT"},
         2,
         ") IN SLOT 225 AFTER THEM: THE SLOT COUNT IS DAMAGED"},
        {"the sample's slots per group (bytes 16-19) 113",
         lead("SAMPLE.PGD", kSlotsPerGroup, int32_t{113}),
         {"SAMPLE.PGD", "DUMP HGHT 500"},
         2,
         "ARE 113, BUT HEADER RECORD 1 HOLDS A FIELD ("},
        {"the sample's slots per group (bytes 16-19) 2",
         lead("SAMPLE.PGD", kSlotsPerGroup, int32_t{2}),
         {"SAMPLE.PGD", "HGHT"},
         2,
         "ARE 2, BUT HEADER RECORD 1 HOLDS A FIELD ("},
        // A GEMPAK file's missing real (label word 31) that is none: an
        // integer in its place reads as next to nothing, or as no number.
        {"a GEMPAK label's missing real (bytes 120-123) the integer 100",
         gempak("gem_multi_time.grd",
                [&](std::string& b) { put(b, kLabelMissingReal, int32_t{100}); }),
         {"HURT.GRD", "DUMP TEMP 850"},
         2,
         "ITS LABEL WORD 31 (BYTES 120-123) HOLDS 1.4013E-43, NO MISSING REAL"},
        {"a GEMPAK label's missing real (bytes 120-123) the integer -9999",
         gempak("gem_multi_time.grd",
                [&](std::string& b) { put(b, kLabelMissingReal, int32_t{-9999}); }),
         {"HURT.GRD", "DUMP TEMP 850 F000"},
         2,
         "ITS LABEL WORD 31 (BYTES 120-123) HOLDS -NAN, NO MISSING REAL"},
        {"a GEMPAK label's missing real (bytes 120-123) 0",
         gempak("gem_multi_time.grd", [&](std::string& b) { put(b, kLabelMissingReal, 0.0f); }),
         {"HURT.GRD", "TEMP 850"},
         2,
         "ITS LABEL WORD 31 (BYTES 120-123) HOLDS 0, NO MISSING REAL"},
        // Other label words: the file type, a count beyond the tables.
        {"a GEMPAK label's file type (bytes 92-95) 2",
         gempak("gem_multi_time.grd", [&](std::string& b) { put(b, 92, int32_t{2}); }),
         {"HURT.GRD", "TEMP 850"},
         2,
         "ITS FILE TYPE (LABEL WORD 24, BYTES 92-95) IS 2, NOT A GRID FILE'S 3"},
        {"a GEMPAK label's row count (bytes 40-43) -1",
         gempak("gem_multi_time.grd", [&](std::string& b) { put(b, 40, int32_t{-1}); }),
         {"HURT.GRD", "TEMP 850"},
         2,
         "ITS LABEL (WORDS 8-25, BYTES 28-99) COUNTS FILE HEADERS, ROWS, COLUMNS, KEYS OR PARTS "
         "BELOW 0"},
        // The counts and places of its keys, within the tables but wrong.
        {"a GEMPAK label's row key count (bytes 44-47) 5",
         gempak("gem_multi_time.grd", [&](std::string& b) { put(b, 44, int32_t{5}); }),
         {"HURT.GRD", "DUMP TEMP 850"},
         2,
         "cannot open the data file HURT.GRD: ERROR OPENING GEMPAK FILE HURT.GRD ITS KEYS ARE NOT "
         "A GRID FILE'S: ITS LABEL COUNTS 5 ROW KEYS AND 10 COLUMN KEYS"},
        {"a GEMPAK label's column key place (bytes 64-67) 4",
         gempak("gem_multi_time.grd", [&](std::string& b) { put(b, 64, int32_t{4}); }),
         {"HURT.GRD", "DUMP TEMP 850"},
         2,
         "COUNTS 1 ROW KEYS AND 10 COLUMN KEYS (WORDS 12 AND 16, BYTES 44-47 AND 60-63), WHERE A "
         "GRID FILE HAS 1 AND 10 NAMED GDT1 TO GPM3, OR THEIR PLACES (WORDS 13 AND 17"},
    };

    // What each row damages is put back before the next.
    const std::vector<fs::path> kept_files = {data("SAMPLE.PGD"),
                                              data(conus),
                                              data(gfs),
                                              field,
                                              data(ndfd),
                                              ndfd_run / "NDFM2011092922.F14",
                                              data(polar),
                                              polar_run / "KWBP2010030812.F0",
                                              folder_.path() / "USER" / "NIMBCFG.DAT"};
    std::vector<std::string> kept;
    for (const fs::path& p : kept_files)
        kept.push_back(bytes_of(p));
    const fs::path picture = folder_.path() / "picture.png";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (std::size_t k = 0; k < kept_files.size(); ++k)
            write(kept_files[k], kept[k]);
        fs::remove(coasts);
        c.damage();
        std::vector<std::string> args = c.args;
        args.insert(args.begin(), picture.string());
        const auto r = nimbo::testing::run_program(tool("keep-picture"), folder_.path(), args);
        EXPECT_EQ(r.exit_status, c.exit_status) << r.err;
        EXPECT_NE(r.err.find(c.said), std::string::npos) << c.said << "\n" << r.err;
        EXPECT_EQ(r.err.find("keep-picture: the run failed: no picture written") ==
                      std::string::npos,
                  c.picture);
        EXPECT_EQ(fs::exists(picture), c.picture);
        fs::remove(picture);
    }
    fs::remove(coasts);
    // Put back, every file draws.
    for (std::size_t k = 0; k < kept_files.size(); ++k)
        write(kept_files[k], kept[k]);
    for (const auto& [file, line] : {std::pair<std::string, std::string>{"SAMPLE.PGD", "HGHT"},
                                     {gfs, "HGHT"},
                                     {ndfd, "TMAX"},
                                     {polar, "PWAT SFC"},
                                     {conus, "MNRH 2M"}}) {
        const auto r = nimbo::testing::run_program(tool("keep-picture"), folder_.path(),
                                                   {picture.string(), file, line});
        EXPECT_EQ(r.exit_status, 0) << file << "\n" << r.err;
        EXPECT_EQ(r.err.find("OLDER CONVERTER"), std::string::npos) << r.err;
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
