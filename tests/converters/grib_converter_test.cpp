#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>
#include <tuple>

#include <eccodes.h>

#include "command/records.h"
#include "core/io/binio.h"
#include "core/nav/gdswiz.h"
#include "fields/gridread.h"
#include "grib_test_support.h"
#include "gribconvert.h"
#include "gribframe.h"
#include "gribgrid.h"
#include "gribmake.h"
#include "gribplacement.h"
#include "gribtable.h"
#include "gridfile/grddir.h"
#include "gridfile/opener.h"
#include "gridfile/pgdfile.h"
#include "gridfile/records.h"
#include "gridfile/workdir.h"
#include "kit/paths.h"
#include "kit/runlog.h"
#include "pgdwriter/pak181.h"
#include "shell/records.h"
#include "support/fixtures.h"
#include "wafs.h"

namespace fs = std::filesystem;
using namespace nimbo;
using namespace nimbo::converters;
using namespace nimbo::converters::testing;

TEST_F(GribConverter, GridsMatchTheNavigationOfTheDescription) {
    NIMBO_REQUIRE_SHARED_DATA("grib2");
    const fs::path data = nimbo::testing::shared_data("grib2");
    // Latitude/longitude grids navigate from offsets of the first point, the
    // others from one-based grid coordinates.
    const struct {
        const char* file;
        float origin;
    } cases[] = {{"grib-rs/ds.critfireo.bin", 1},
                 {"pygrib/dspr.temp.bin", 1},
                 {"pygrib/regular_latlon_surface.grib2", 0},
                 {"grib-rs/CMC_glb_TMP_ISBL_1_latlon.24x.24_2021051800_P000.grib2", 0},
                 {"regular_gg_pl_grib2", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // A file of the shared data, or an ecCodes sample.
        codes_handle* h = nullptr;
        if (std::FILE* f = std::fopen((data / c.file).c_str(), "rb")) {
            int err = 0;
            h = codes_handle_new_from_file(nullptr, f, PRODUCT_GRIB, &err);
            std::fclose(f);
        } else {
            h = codes_grib_handle_new_from_samples(nullptr, c.file);
        }
        ASSERT_NE(h, nullptr);
        GribGrid g = describe_grid(h);
        ASSERT_TRUE(g.error.empty()) << g.error;
        ASSERT_TRUE(grid_points(h, g));
        codes_handle_delete(h);
        Kgds kgds = g.kgds;
        std::vector<float> x, y;
        std::vector<std::size_t> at;
        for (int32_t j = 0; j < g.ny; j += g.ny / 5)
            for (int32_t i = 0; i < g.nx; i += g.nx / 5) {
                x.push_back(static_cast<float>(i) + c.origin);
                y.push_back(static_cast<float>(j) + c.origin);
                at.push_back(static_cast<std::size_t>(j) * g.nx + i);
            }
        std::vector<float> lon(x.size()), lat(x.size());
        int32_t nret = 0;
        MSCBLK.grib_word = true;
        GDSWIZ(kgds, 1, static_cast<int32_t>(x.size()), -9999.0f, x, y, lon, lat, nret);
        for (std::size_t k = 0; k < x.size(); ++k) {
            EXPECT_NEAR(lat[k], g.lat[at[k]], 0.02) << k;
            EXPECT_LT(lon_gap(lon[k], g.lon[at[k]]), 0.02) << k;
        }
    }
}

// The navigation is judged at the corners, along the edges, at the middle
// and on a lattice of the inside: a few hundred points of any grid, where
// a position that strays anywhere on an edge or at the middle is found.
// They lie on a strided copy of the grid (whose positions ecCodes gives
// without working out every point's) that keeps the last column and row,
// with 65 or more of each where the grid has them.
TEST_F(GribConverter, NavigationIsCheckedOnALatticeOfTheGrid) {
    for (const auto& [nx, ny] :
         {std::pair{2, 2}, {3, 7}, {93, 65}, {800, 600}, {2145, 1377}, {1440, 721}}) {
        SCOPED_TRACE(::testing::Message() << nx << " x " << ny);
        const NavigationLattice l = navigation_lattice(nx, ny);
        const std::vector<LatticePoint>& points = l.points;
        EXPECT_LE(points.size(), 700u);
        EXPECT_TRUE(std::is_sorted(points.begin(), points.end()));
        EXPECT_EQ(std::adjacent_find(points.begin(), points.end()), points.end());
        EXPECT_EQ((nx - 1) % l.s, 0);
        EXPECT_EQ((ny - 1) % l.t, 0);
        EXPECT_EQ(l.columns, (nx - 1) / l.s + 1);
        EXPECT_EQ(l.rows, (ny - 1) / l.t + 1);
        EXPECT_GE(l.columns, std::min(nx, 65));
        EXPECT_GE(l.rows, std::min(ny, 65));
        for (const LatticePoint p : points) {
            ASSERT_TRUE(p.i >= 1 && p.i <= nx && p.j >= 1 && p.j <= ny) << p.i << " " << p.j;
            ASSERT_EQ((p.i - 1) % l.s, 0) << p.i;
            ASSERT_EQ((p.j - 1) % l.t, 0) << p.j;
        }
        const auto has = [&](int32_t i, int32_t j) {
            return std::binary_search(points.begin(), points.end(), LatticePoint{i, j});
        };
        const LatticePoint middle{1 + (l.columns - 1) / 2 * l.s, 1 + (l.rows - 1) / 2 * l.t};
        for (const LatticePoint c : {LatticePoint{1, 1}, {nx, 1}, {1, ny}, {nx, ny}, middle})
            EXPECT_TRUE(has(c.i, c.j)) << c.i << " " << c.j;
        // Where the strides are 1, the middle is the grid's centre.
        if (l.s == 1 && l.t == 1) {
            EXPECT_EQ(middle, (LatticePoint{(nx + 1) / 2, (ny + 1) / 2}));
        }
        const auto on_edge = [&](bool rows, int32_t at) {
            return std::count_if(points.begin(), points.end(), [&](const LatticePoint& p) {
                return rows ? p.j == at : p.i == at;
            });
        };
        for (const bool rows : {true, false})
            for (const int32_t at : {1, rows ? ny : nx})
                EXPECT_GE(on_edge(rows, at), std::min(65, rows ? l.columns : l.rows));
    }

    // A latitude/longitude grid of 161 x 90 points (every 2nd column) and
    // NCEP's Lambert grid 211 of 93 x 65 (every point): ecCodes' positions
    // of the strided copy are those of the grid's points.
    const std::vector<unsigned char> latlon = make_latlon_message(
        {.ni = 161,
         .nj = 90,
         .lat1 = 60,
         .lon1 = 200,
         .step = 0.5,
         .value = [](double lat, double lon) { return 250 + lat * 0.5 + lon * 0.01; }});
    const std::vector<unsigned char> lambert = make_lambert_message(6);
    for (const std::vector<unsigned char>* bytes : {&latlon, &lambert}) {
        codes_handle* h = codes_handle_new_from_message(nullptr, bytes->data(), bytes->size());
        ASSERT_NE(h, nullptr);
        GribGrid g = describe_grid(h);
        ASSERT_TRUE(g.error.empty()) << g.error;
        GribGrid whole = g;
        ASSERT_TRUE(grid_points(h, whole));
        codes_handle_delete(h);
        const NavigationLattice& l = g.lattice;
        EXPECT_EQ(l.s, bytes == &latlon ? 2 : 1);
        for (int32_t r = 0; r < l.rows; ++r)
            for (int32_t c = 0; c < l.columns; ++c) {
                const std::size_t k = static_cast<std::size_t>(r) * l.columns + c;
                const std::size_t p = static_cast<std::size_t>(r * l.t) * g.nx + c * l.s;
                ASSERT_FLOAT_EQ(g.lattice_lat[k], whole.lat[p]) << c << " " << r;
                ASSERT_FLOAT_EQ(g.lattice_lon[k], whole.lon[p]) << c << " " << r;
            }
        EXPECT_TRUE(navigation_places(g));
        // A whole edge, or the middle point alone, 0.02 degree from its place.
        const auto strayed = [&](auto moves) {
            GribGrid s = g;
            for (int32_t r = 0; r < l.rows; ++r)
                for (int32_t c = 0; c < l.columns; ++c)
                    if (moves(1 + c * l.s, 1 + r * l.t))
                        s.lattice_lat[static_cast<std::size_t>(r) * l.columns + c] += 0.02f;
            return !navigation_places(s);
        };
        EXPECT_TRUE(strayed([&](int32_t, int32_t j) { return j == g.ny; })) << "top row";
        EXPECT_TRUE(strayed([&](int32_t i, int32_t) { return i == g.nx; })) << "east column";
        EXPECT_TRUE(strayed([&](int32_t i, int32_t j) {
            return i == 1 + (l.columns - 1) / 2 * l.s && j == 1 + (l.rows - 1) / 2 * l.t;
        })) << "middle";
    }
}

// The decoding hands a field over packed where the packing of version 2
// keeps it; a run whose data file turns out to be of version 3 (a field it
// cannot pack comes later in the file, or in another file) has those
// fields decoded again for their values. Its data file is the one it gets
// where every value comes as it is from the start: here the file opens
// with a field the table leaves out, whose undefined points are enough.
TEST_F(GribConverter, PackedFieldsOfAVersion3RunAreDecodedAgain) {
    const auto message = [](long category, long number, long decimals,
                            double (*f)(double, double)) {
        return make_latlon_message({.ni = 48,
                                    .nj = 25,
                                    .lat1 = 60,
                                    .lon1 = 200,
                                    .step = 1.25,
                                    .category = category,
                                    .number = number,
                                    .decimal_scale = decimals,
                                    .value = f});
    };
    // Temperature packs; heights to a hundredth of a metre, steep, do not;
    // the left-out parameter (0.3.9) has undefined points.
    const auto temperature = message(
        0, 0, 1, [](double lat, double lon) { return 250 + 0.4 * lat + 3 * std::sin(0.2 * lon); });
    const auto heights = message(3, 5, 2, [](double lat, double lon) {
        return 5500 + 900 * std::sin(0.9 * lon) * std::cos(0.6 * lat);
    });
    const auto left_out =
        message(3, 9, 1, [](double lat, double) { return lat > 50 ? kUndefined : 12.5; });
    ASSERT_FALSE(temperature.empty() || heights.empty() || left_out.empty());
    const auto file = [&](const char* name, std::initializer_list<const Bytes*> parts) {
        Bytes all;
        for (const Bytes* p : parts)
            all.insert(all.end(), p->begin(), p->end());
        write_bytes(folder_.path() / name, all);
        return folder_.path() / name;
    };
    const auto run = [&](const char* dir, std::vector<fs::path> inputs) {
        ConvertOptions o;
        o.inputs = std::move(inputs);
        o.output_dir = folder_.path() / dir;
        o.table = resolve("DATA\\GRIBPARM.DAT");
        o.grid_table = resolve("GRIB\\GRID.DAT");
        const ConvertResult r = convert_grib(o, nullptr);
        EXPECT_EQ(r.exit_code, 0) << dir << ": " << r.reason;
        EXPECT_EQ(r.versions, std::vector<int>{3}) << dir;
        std::map<std::string, Bytes> written;
        for (const auto& e : fs::recursive_directory_iterator(o.output_dir))
            if (e.is_regular_file())
                written[fs::relative(e.path(), o.output_dir).string()] = read_bytes(e.path());
        return written;
    };
    const auto as_is = run("as-is", {file("as-is.grib2", {&left_out, &temperature, &heights})});
    ASSERT_EQ(as_is.size(), 3u) << "the run's inventory and its fields";
    EXPECT_EQ(run("in-one-file", {file("one.grib2", {&temperature, &heights})}), as_is);
    EXPECT_EQ(run("in-two-files",
                  {file("t.grib2", {&temperature}), file("z.grib2", {&left_out, &heights})}),
              as_is);
}

// A file cut short: the whole messages before the cut are converted, the
// cut one is named, and the run ends non-zero.
TEST_F(GribConverter, TruncatedFileKeepsItsWholeMessagesAndNamesTheCutOne) {
    NIMBO_REQUIRE_SHARED_DATA("grib2");
    const std::vector<unsigned char> whole =
        read_bytes(nimbo::testing::shared_data("grib2") / "pygrib/safrica.grib2");
    const fs::path cut = folder_.path() / "cut.grib2";
    write_bytes(cut,
                {whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() / 2)});
    const ConvertResult r = convert({cut});
    EXPECT_NE(r.exit_code, 0);
    EXPECT_NE(r.reason.find("cut.grib2: message "), std::string::npos) << r.reason;
    EXPECT_NE(r.reason.find("is truncated or corrupt"), std::string::npos) << r.reason;
    EXPECT_GT(r.converted, 0);
    EXPECT_EQ(r.written.size(), 1u);
}

TEST_F(GribConverter, FieldsWithoutATableEntryAreCountedAndLaterMessagesRead) {
    // Three messages: one with no table entry, then two temperatures, the
    // last one repeating the second.
    LatLonMessage m;
    m.number = 250; // not in the table
    std::vector<unsigned char> bytes = make_latlon_message(m);
    m.number = 0;
    m.value = [](double lat, double) { return 250 + lat; };
    for (int k = 0; k < 2; ++k) {
        const std::vector<unsigned char> t = make_latlon_message(m);
        ASSERT_FALSE(t.empty());
        bytes.insert(bytes.end(), t.begin(), t.end());
    }
    write_bytes(folder_.path() / "three.grib2", bytes);
    const ConvertResult r = convert({folder_.path() / "three.grib2"});
    ASSERT_EQ(r.exit_code, 0) << r.reason;
    EXPECT_EQ(r.converted, 2);
    EXPECT_EQ(r.unmapped, 1);
    EXPECT_TRUE(runlog::captured_contains("2 converted, 1 without a table entry (named below), 0 "
                                          "skipped, 1 repeating a field kept before"));
    EXPECT_TRUE(runlog::captured_contains("not converted (no line for the parameter in "
                                          "GRIBPARM.DAT): 0.0.250"));
    const DataFile df(r.written.at(0));
    EXPECT_EQ(df.h.IMODEL.str().substr(3), "L");
    float half = 0;
    const std::vector<float> t = df.field("TEMP", " 500", 0, &half);
    const std::vector<float> alat = read_map_field(r.written[0], "ALAT");
    ASSERT_EQ(alat.size(), t.size());
    for (std::size_t k = 0; k < t.size(); ++k)
        ASSERT_NEAR(t[k], 250 + alat[k], half + 1e-3) << k;
}

// Section 5 of a GRIB2 message: its offset in the message.
std::size_t section5(const std::vector<unsigned char>& m) {
    std::size_t at = 16;
    while (at + 5 <= m.size() && m[at + 4] != 5)
        at += (std::size_t{m[at]} << 24) | (std::size_t{m[at + 1]} << 16) |
              (std::size_t{m[at + 2]} << 8) | m[at + 3];
    return at;
}

TEST_F(GribConverter, PackingsNoFieldCanHoldAndFilesOfNoGribAreRefused) {
    LatLonMessage m;
    m.value = [](double lat, double) { return 250 + lat; };
    const std::vector<unsigned char> sound = make_latlon_message(m);
    const std::size_t s5 = section5(sound);
    ASSERT_LT(s5 + 20, sound.size());
    // Octets 12-15 of section 5: the reference value (an IEEE real);
    // 16-17 and 18-19: the binary and decimal scale factors (sign and
    // magnitude).
    const struct {
        const char* what;
        std::size_t at;
        std::vector<unsigned char> octets;
    } cases[] = {
        {"a reference value that is not a number", 11, {0x7F, 0xC0, 0, 0}},
        {"an infinite reference value", 11, {0x7F, 0x80, 0, 0}},
        {"values beyond 1E25", 15, {0x7F, 0xFF}},
        {"values that vanish", 17, {0x7F, 0xFF}},
        {"values multiplied by 10^30", 17, {0x80, 30}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<unsigned char> bad = sound;
        std::copy(c.octets.begin(), c.octets.end(),
                  bad.begin() + static_cast<std::ptrdiff_t>(s5 + c.at));
        write_bytes(folder_.path() / "bad.grib2", bad);
        runlog::clear_captured();
        const ConvertResult r = convert({folder_.path() / "bad.grib2"});
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_NE(r.reason.find("message 1 at offset 0 skipped: "), std::string::npos) << r.reason;
        EXPECT_TRUE(r.written.empty());
        EXPECT_TRUE(data_files().empty());
        for (const fs::path& p : r.written)
            fs::remove(p);
    }

    write_bytes(folder_.path() / "text.grib2", {'n', 'o', ' ', 'g', 'r', 'i', 'b', '\n'});
    const ConvertResult r = convert({folder_.path() / "text.grib2"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.reason.find("text.grib2: not a GRIB file"), std::string::npos) << r.reason;
}

TEST_F(GribConverter, MosConverterNamesProbabilityProducts) {
    LatLonMessage m;
    m.category = 1;
    m.number = 8; // precipitation amount
    m.level_type = 1;
    m.level = 0;
    m.template_number = 9; // its probability
    m.step_hours = 12;
    m.value = [](double lat, double) { return std::fabs(lat); };
    const std::vector<unsigned char> bytes = make_latlon_message(m);
    ASSERT_FALSE(bytes.empty());
    write_bytes(folder_.path() / "pop.grib2", bytes);
    const ConvertResult grib = convert({folder_.path() / "pop.grib2"});
    EXPECT_EQ(grib.unmapped, 1);
    const ConvertResult mos = convert({folder_.path() / "pop.grib2"}, Converter::Mos);
    ASSERT_EQ(mos.exit_code, 0) << mos.reason;
    const DataFile df(mos.written.at(0));
    EXPECT_EQ(df.h.IMODEL.str(), "MOSL");
    EXPECT_TRUE(df.has("POPX", " SFC", 12));
}

TEST(WafsArea, CodesCoverTheirOctants) {
    const struct {
        const char* code;
        const char* octants; // nullptr: unknown code
    } cases[] = {
        {"WFG", "IJKLMNOP"}, {"WFD", "IJKLMNOP"}, {"WNE", "IJKL"},   {"WSW", "MNOP"},
        {"WI1", "I"},        {"WI4", "IJKL"},     {"WK3", "IKL"},    {"WP2", "MP"},
        {"MI8", "IJKLMNOP"}, {"PL2", "LP"},       {"OK4", "KLOP"},   {"MI4", "IJMN"},
        {"NJ6", "JKLNOP"},   {"WI5", nullptr},    {"WX1", nullptr},  {"MJ2", nullptr},
        {"MI3", nullptr},    {"WF", nullptr},     {"WFGX", nullptr},
    };
    for (const auto& c : cases) {
        const auto got = wafs_octants(c.code);
        if (c.octants) {
            EXPECT_EQ(got.value_or("none"), c.octants) << c.code;
        } else {
            EXPECT_FALSE(got) << c.code;
        }
    }
}

TEST_F(GribConverter, WafsConversionKeepsExactlyTheOctantsOfItsCode) {
    // Temperatures to a tenth of a kelvin: files of version 2.
    LatLonMessage m;
    m.ni = 288;
    m.nj = 145;
    m.decimal_scale = 1;
    m.value = [](double lat, double lon) {
        return 250 + lat * 0.3 + std::sin(lon * 0.0174533) * 5;
    };
    write_bytes(folder_.path() / "wafs.grib2", make_latlon_message(m));
    const ConvertResult r =
        convert({folder_.path() / "wafs.grib2"}, Converter::Wafs, *wafs_octants("WK3"));
    ASSERT_EQ(r.exit_code, 0) << r.reason;
    std::map<char, fs::path> files;
    for (const fs::path& p : r.written)
        files[p.stem().string().back()] = p;
    ASSERT_EQ(files.size(), 3u);
    // Octant, western edge (degrees east), northern hemisphere.
    for (const auto& [oct, west] : {std::pair{'I', -30.0}, {'K', 150.0}, {'L', -120.0}}) {
        SCOPED_TRACE(oct);
        ASSERT_TRUE(files.count(oct));
        const DataFile df(files[oct]);
        EXPECT_EQ(df.nx(), 73);
        EXPECT_EQ(df.ny(), 73);
        const std::vector<float> alat = read_map_field(files[oct], "ALAT");
        const std::vector<float> alon = read_map_field(files[oct], "ALON");
        ASSERT_EQ(alat.size(), 73u * 73u);
        ASSERT_EQ(alon.size(), 73u * 73u);
        EXPECT_NEAR(alat.front(), 0, 1e-3);
        EXPECT_NEAR(alat.back(), 90, 1e-3);
        EXPECT_LT(lon_gap(-alon.front(), west), 1e-3);
        EXPECT_LT(lon_gap(-alon.back(), west + 90), 1e-3);
        EXPECT_LT(build_directory(files[oct]), 1);
    }
}

TEST_F(GribConverter, TableLevelCodesAndBadLines) {
    const struct {
        const char* pattern;
        double value;
        const char* code; // nullptr: no code
    } cases[] = {{"____", 500, " 500"},   {"____", 1000, "1000"},  {"Y###", 7, "Y007"},
                 {"____", 0.07, nullptr}, {"Y###", 1234, nullptr}, {" SFC", 3, " SFC"}};
    for (const auto& c : cases) {
        const auto got = format_level(c.pattern, c.value);
        if (c.code) {
            EXPECT_EQ(got.value_or("none"), c.code) << c.pattern << " " << c.value;
        } else {
            EXPECT_FALSE(got) << c.pattern << " " << c.value;
        }
    }
    const fs::path file = folder_.path() / "bad.dat";
    std::ofstream(file) << "PARM 2 0.0.0 TEMP\nLEVEL 2 100 * \"____\" 0\n";
    GribTable t;
    std::string error;
    EXPECT_FALSE(t.load(file, error));
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;
}

TEST_F(GribConverter, TableNamesTheAirAboveTheGroundAndTheSkin) {
    GribTable t;
    std::string error;
    ASSERT_TRUE(t.load(resolve("DATA\\GRIBPARM.DAT"), error)) << error;
    // Layers (a second surface of the same type) take the code of their
    // middle; a layer between surfaces of two types has none.
    constexpr double kSingle = std::numeric_limits<double>::quiet_NaN(); // no second surface
    const struct {
        int edition;
        const char* key;
        long type;
        double value, second;
        const char* name; // nullptr: no field
        const char* level;
    } cases[] = {
        {2, "0.0.0", 103, 2, kSingle, "TEMP", "  2M"}, // the air at 2 m: its own level
        {2, "0.0.0", 1, 0, kSingle, "TSOL", " SFC"},   // the ground or water surface itself
        {2, "0.1.1", 103, 2, kSingle, "RELH", "  2M"},
        {2, "0.0.6", 103, 2, kSingle, "DWPT", "  2M"},
        {2, "0.0.0", 103, 80, kSingle, "TEMP", " 80M"}, // metres above the ground
        {2, "0.2.2", 103, 999, kSingle, "UGRD", "999M"},
        {2, "0.2.2", 103, 1000, kSingle, nullptr, ""}, // no word of four characters
        {2, "0.0.0", 100, 85000, kSingle, "TEMP", " 850"},
        {2, "0.2.2", 103, 10, kSingle, "UGRD", " 10M"},
        {2, "0.1.198", 103, 2, kSingle, "MNRH", "  2M"},
        {1, "2.11", 105, 2, kSingle, "TEMP", "  2M"},
        {1, "2.33", 105, 80, kSingle, "UGRD", " 80M"},
        {1, "2.11", 1, 0, kSingle, "TSOL", " SFC"},
        {1, "128.167", 1, 0, kSingle, "TEMP", "  2M"}, // the 2 m air under the surface's type
        {1, "2.11", 100, 500, kSingle, "TEMP", " 500"},
        {2, "0.0.4", 103, 2, kSingle, "TMAX", "  2M"},
        {2, "0.2.10", 100, 50000, kSingle, "AVOR", " 500"},
        {2, "2.0.0", 1, 0, kSingle, "LAND", " SFC"},
        {2, "0.7.192", 1, 0, kSingle, "LFTX", " SFC"},
        {2, "0.7.193", 1, 0, kSingle, "LFT4", " SFC"},
        {2, "0.1.3", 200, 0, kSingle, "PWAT", " SFC"},
        {2, "0.1.1", 200, 0, kSingle, nullptr, ""}, // the column's humidity is not the 2 m air's
        {2, "0.0.250", 1, 0, kSingle, nullptr, ""},
        {2, "0.7.6", 108, 18000, 0, "CAPE", "B090"},
        {2, "0.7.7", 108, 25500, 0, "CINH", "B128"},
        {2, "0.0.0", 108, 3000, 0, "TEMP", "B015"},
        {2, "0.7.8", 103, 3000, 0, "HLCY", "M015"},
        {2, "0.2.194", 103, 6000, 0, "USTM", "M030"},
        {2, "0.0.0", 106, 0, 0.1, "TEMP", "  5U"},
        {2, "2.0.192", 106, 1, 2, "MSOL", "150U"},
        {1, "2.157", 116, 180, 0, "CAPE", "B090"},
        {1, "2.11", 112, 10, 40, "TEMP", " 25U"},
        {2, "0.1.1", 104, 0.33, 1, nullptr, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " at " + std::to_string(c.type));
        GribLevel at;
        at.type = c.type;
        at.value = c.value;
        if (!std::isnan(c.second)) at.second = c.second;
        // ECMWF's own table, else NCEP's, whose numbers of 192 or more are
        // its own.
        const long centre = std::string_view(c.key).starts_with("128.") ? 98 : 7;
        const auto got = t.naming(c.edition, c.key, false, at, centre);
        if (!c.name) {
            EXPECT_FALSE(got);
            continue;
        }
        ASSERT_TRUE(got);
        EXPECT_EQ(got->param.name, c.name);
        EXPECT_EQ(got->level, c.level);
        if (!at.second) continue;
        at.other_second = true;
        EXPECT_FALSE(t.naming(c.edition, c.key, false, at, centre));
    }

    const fs::path file = folder_.path() / "bad.dat";
    std::ofstream(file) << "FIELD 2 0.0.0 103 2 TEMP \" SFC\"\nFIELD 2 0.0.0 x 2 TEMP \" SFC\"\n";
    EXPECT_FALSE(t.load(file, error));
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;
}

// CAPE as NCEP packs it: multiples of 10 J/kg (decimal scale -1), 0 over
// a third of the grid. Where 179 steps of 10 span its differences the file
// is packed and gives every value back as the message holds it (no
// negative CAPE where the message says 0); wider, the file goes to
// version 3.
TEST_F(GribConverter, PackedFieldsKeepTheDecimalPrecisionOfTheirMessage) {
    const struct {
        const char* name;
        double scale; // of the CAPE, J/kg per degree
        int version;
    } cases[] = {{"narrow", 10, 2}, {"wide", 40, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case into a data folder without the other's file, which a
        // later conversion of the same run would add to.
        for (const std::string& name : data_files())
            fs::remove_all(out() / name);
        LatLonMessage m;
        m.category = 7;
        m.number = 6;
        m.level_type = 1;
        m.level = 0;
        m.decimal_scale = -1;
        m.value = [&](double lat, double lon) {
            return lon < 8 ? 0.0 : c.scale * std::round((lat + lon) / 10) * 10;
        };
        const fs::path in = folder_.path() / (std::string(c.name) + ".grib2");
        write_bytes(in, make_latlon_message(m));
        const Message msg = eccodes_message(in, 1);
        ASSERT_TRUE(msg.ok);
        const ConvertResult r = convert({in});
        ASSERT_EQ(r.exit_code, 0) << r.reason;
        ASSERT_EQ(r.versions.at(0), c.version);
        if (c.version == 3) {
            EXPECT_TRUE(runlog::captured_contains(
                "version 3: the version-2 packing is coarser than the GRIB values of CAPE  SFC "
                "hour 0"));
            continue;
        }
        const std::vector<float> cape = DataFile(r.written[0]).field("CAPE", " SFC", 0);
        ASSERT_EQ(cape.size(), msg.value.size());
        for (long j = 0; j < msg.nj; ++j)
            for (long i = 0; i < msg.ni; ++i)
                ASSERT_NEAR(cape[static_cast<std::size_t>(j * msg.ni + i)], msg.value[msg.at(i, j)],
                            1e-3)
                    << i << " " << j;
    }
}

// Fields packed with a binary scale (D = 0, E < 0, as many centres pack):
// the packing's own step 2^E x 10^-D is the precision kept, so that every
// value comes back within half of it of ecCodes' value. Absolute vorticity
// of E = -27 spans many more than 179 steps between neighbours (version
// 3); a temperature at E = -4 spans fewer (version 2, on its steps); and
// the ECMWF 2 m temperature of the shared files (E = -10).
TEST_F(GribConverter, BinaryScaledFieldsKeepTheStepOfTheirPacking) {
    struct Case {
        const char* name;
        fs::path file;
        const char* param;
        const char* level;
        long E; // the binary scale the message must have
        int version;
    };
    std::vector<Case> cases;
    const auto made = [&](const char* name, LatLonMessage m) {
        const fs::path f = folder_.path() / (std::string(name) + ".grib2");
        write_bytes(f, make_latlon_message(m));
        return f;
    };
    // -4.2E-5 to 2.2E-4 1/s over the grid, at 16 bits.
    cases.push_back({"absolute vorticity",
                     made("avor", {.ni = 48,
                                   .nj = 25,
                                   .lat1 = 60,
                                   .lon1 = 200,
                                   .step = 1.25,
                                   .category = 2,
                                   .number = 10,
                                   .value =
                                       [](double lat, double lon) {
                                           const double s =
                                               std::sin(0.3 * lon) * std::cos(0.25 * lat);
                                           return 8.9e-5 + 1.31e-4 * s;
                                       }}),
                     "AVOR", " 500", -27, 3});
    // 244 to 256 K at 8 bits: steps of 1/16 K.
    cases.push_back({"temperature",
                     made("temp", {.ni = 48,
                                   .nj = 25,
                                   .lat1 = 60,
                                   .lon1 = 200,
                                   .step = 1.25,
                                   .bits = 8,
                                   .value =
                                       [](double lat, double lon) {
                                           return 250 +
                                                  6 * std::sin(0.05 * lon) * std::cos(0.05 * lat);
                                       }}),
                     "TEMP", " 500", -4, 2});
    const bool shared = !nimbo::testing::shared_data("grib2").empty();
    if (shared)
        cases.push_back(
            {"shared 2 m temperature",
             nimbo::testing::shared_data("grib2") / "pygrib/regular_latlon_surface.grib2", "TEMP",
             "  2M", -10, 3});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<unsigned char> bytes = message_bytes(c.file, 1);
        codes_handle* h = codes_handle_new_from_message(nullptr, bytes.data(), bytes.size());
        ASSERT_NE(h, nullptr);
        long E = 0, D = -1;
        codes_get_long(h, "binaryScaleFactor", &E);
        codes_get_long(h, "decimalScaleFactor", &D);
        codes_handle_delete(h);
        ASSERT_EQ(E, c.E);
        ASSERT_EQ(D, 0);
        const double half_step = std::ldexp(1.0, static_cast<int>(E)) / 2;

        const Message m = eccodes_message(c.file, 1);
        ASSERT_TRUE(m.ok);
        for (const std::string& p : data_files())
            fs::remove_all(out() / p);
        const ConvertResult r = convert({c.file});
        ASSERT_EQ(r.exit_code, 0) << r.reason;
        ASSERT_EQ(r.versions, std::vector<int>{c.version});
        nimbo::testing::reset_records();
        fs::remove(folder_.path() / "GRIDRCTY.DAT");
        fs::remove(folder_.path() / "GRIDGDS.DAT");
        int32_t nx = 0, ny = 0;
        ASSERT_LE(open(r.written[0], nx, ny), 0) << OPNSTA.message.trimmed();
        ASSERT_EQ(nx, m.ni);
        ASSERT_EQ(ny, m.nj);
        const std::vector<float> v = read(c.param, c.level, 0, nx, ny);
        ASSERT_EQ(v.size(), m.value.size());
        double lo = 1e30, hi = -1e30;
        for (long j = 0; j < m.nj; ++j)
            for (long i = 0; i < m.ni; ++i) {
                const double expected = m.value[m.at(i, j)];
                lo = std::min(lo, expected);
                hi = std::max(hi, expected);
                // Half the step, and the single-precision rounding.
                ASSERT_NEAR(v[static_cast<std::size_t>(j * m.ni + i)], expected,
                            half_step + std::fabs(expected) * 0x1p-24)
                    << i << " " << j;
            }
        EXPECT_GT(hi - lo, 100 * half_step) << "a field that varies";
    }
    if (!shared) GTEST_SKIP() << "shared data folder grib2 is absent: its 2 m temperature untried";
}
