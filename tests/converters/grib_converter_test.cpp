#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <tuple>

#include <eccodes.h>

#include "command/records.h"
#include "core/io/binio.h"
#include "core/nav/gdswiz.h"
#include "fields/gridread.h"
#include "gribconvert.h"
#include "gribgrid.h"
#include "gribmake.h"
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

namespace {

std::vector<unsigned char> read_bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_bytes(const fs::path& p, const std::vector<unsigned char>& b) {
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// A written data file, read the way the program's reader reads it.
struct DataFile {
    PgdHeader h;
    PgdLayout L;
    std::vector<unsigned char> bytes;
    std::map<std::tuple<std::string, std::string, int16_t>, int64_t> pointers;

    explicit DataFile(const fs::path& p) : bytes(read_bytes(p)) {
        pgd_get_header({bytes.data(), static_cast<std::size_t>(kPgdHeaderLead)}, h);
        L = pgd_layout(h.IXS, h.IXE, h.JYS, h.JYE, h.IGDSIZ, h.ensemble == 1);
        const int32_t G = h.NRECFL, R = L.IGDREC;
        for (int64_t q = 0;; ++q) {
            const int64_t rec = pgd_header_record(q, G, R);
            if (rec > h.LSTREC) break;
            const auto hdr = std::span<const unsigned char>(bytes).subspan(
                static_cast<std::size_t>((rec - 1) * L.IFLNTH), static_cast<std::size_t>(L.IFLNTH));
            for (int32_t k = 2; k <= G; ++k) {
                const PgdEntry e = pgd_get_entry(hdr, k, false);
                if (e.param == "    ") continue;
                const std::string level = e.level == "0000" ? " SFC" : e.level.str();
                pointers[{e.param.str(), level, e.hour}] = q * G + k;
            }
        }
    }
    int32_t nx() const { return h.IXE - h.IXS + 1; }
    int32_t ny() const { return h.JYE - h.JYS + 1; }
    bool has(const std::string& p, const std::string& l, int16_t hr) const {
        return pointers.count({p, l, hr}) != 0;
    }
    // The values of a field and half the packing step of its grid.
    std::vector<float> field(const std::string& p, const std::string& l, int16_t hr,
                             float* half_step = nullptr) const {
        const int64_t ptr = pointers.at({p, l, hr});
        const int64_t rec = pgd_grid_record(ptr, h.NRECFL, L.IGDREC);
        const auto recs = std::span<const unsigned char>(bytes).subspan(
            static_cast<std::size_t>((rec - 1) * L.IFLNTH),
            static_cast<std::size_t>(L.IGDREC) * L.IFLNTH);
        if (half_step) {
            float a = 0, b = 0;
            std::memcpy(&a, recs.data() + 4, 4);
            std::memcpy(&b, recs.data() + 8, 4);
            *half_step = (a - b) / 179.0f / 2.0f;
        }
        return pgdwriter::pak181_decode(recs, L.IFLNTH, nx(), ny());
    }
};

// One message of a GRIB file as ecCodes decodes it.
struct Message {
    std::vector<double> lat, lon, value;
    bool ok = false;
};
Message eccodes_message(const fs::path& file, int number) {
    Message m;
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) return m;
    codes_handle* h = nullptr;
    int err = 0;
    for (int k = 1; k <= number; ++k) {
        if (h) codes_handle_delete(h);
        h = codes_handle_new_from_file(nullptr, f, PRODUCT_GRIB, &err);
    }
    std::fclose(f);
    if (!h) return m;
    codes_set_double(h, "missingValue", 1e38);
    size_t n = 0;
    codes_get_size(h, "values", &n);
    m.lat.resize(n);
    m.lon.resize(n);
    m.value.resize(n);
    size_t a = n, b = n, c = n;
    m.ok = codes_get_double_array(h, "latitudes", m.lat.data(), &a) == 0 &&
           codes_get_double_array(h, "longitudes", m.lon.data(), &b) == 0 &&
           codes_get_double_array(h, "values", m.value.data(), &c) == 0;
    codes_handle_delete(h);
    return m;
}

double lon_gap(double a, double b) {
    const double d = std::fmod(std::fabs(a - b), 360.0);
    return std::min(d, 360.0 - d);
}

// The bytes of one message of a file (a smaller input where one will do).
std::vector<unsigned char> message_bytes(const fs::path& file, int number) {
    std::vector<unsigned char> out;
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) return out;
    int err = 0;
    for (int k = 1; k <= number; ++k) {
        codes_handle* h = codes_handle_new_from_file(nullptr, f, PRODUCT_GRIB, &err);
        if (!h) break;
        const void* msg = nullptr;
        size_t size = 0;
        if (k == number && codes_get_message(h, &msg, &size) == 0)
            out.assign(static_cast<const unsigned char*>(msg),
                       static_cast<const unsigned char*>(msg) + size);
        codes_handle_delete(h);
    }
    std::fclose(f);
    return out;
}

class GribConverter : public nimbo::testing::NimboTest {
  protected:
    fs::path out() const { return folder_.path() / "OUT"; }

    ConvertResult convert(std::vector<fs::path> inputs, Converter kind = Converter::Grib,
                          const std::string& octants = "") {
        ConvertOptions o;
        o.kind = kind;
        o.octants = octants;
        o.inputs = std::move(inputs);
        o.output_dir = out();
        o.table = resolve("DATA\\GRIBPARM.DAT");
        o.grid_table = resolve("GRIB\\GRID.DAT");
        return convert_grib(o, nullptr);
    }

    void add_table_line(const std::string& line) {
        std::ofstream(resolve("DATA\\GRIBPARM.DAT"), std::ios::app) << line << "\n";
    }

    // Builds the program's working directory of a written file.
    int32_t build_directory(const fs::path& file) {
        DIRBLK.data_dir.assign(file.parent_path().string() + "/");
        NAVBLK.own_format = true;
        int32_t nx = 0, ny = 0, status = 999;
        std::vector<int16_t> work(kMaxDirectory);
        GRDDIR(C60(file.filename().string()), nx, ny, work, 2, status);
        return status;
    }
};

struct PackingCase {
    const char* file;
    int message;
    const char* param;
    const char* level;
    int16_t hour;
    const char* packing;
};

} // namespace

namespace {

class GribPacking : public GribConverter, public ::testing::WithParamInterface<PackingCase> {};

// One message of each packing of the shared data, and a PNG-packed message
// made here (the only real PNG file is too large for a test).
const PackingCase kPackings[] = {
    {"pygrib/regular_latlon_surface.grib2", 1, "TEMP", "  2M", 0, "Simple"},
    {"grib-rs/gdas.t12z.pgrb2.0p25.f000.12", 1, "VRAT", "PBL ", 0, "SpatialDifferencing"},
    {"grib-rs/ds.minrh.bin", 1, "MNRH", "  2M", 19, "SpatialDifferencingUndefinedPoints"},
    {"grib-rs/ds.critfireo.bin", 1, "FIRE", " SFC", 24, "ComplexUndefinedPoints"},
    {"grib-rs/CMC_glb_TMP_ISBL_1_latlon.24x.24_2021051800_P000.grib2", 1, "TEMP", "   1", 0,
     "Jpeg2000RowsFromTheSouth"},
    {"g2c/gdaswave.t00z.wcoast.0p16.f000.grib2", 1, "WSPD", " SFC", 0, "Jpeg2000Bitmap"},
    {"pygrib/safrica.grib2", 1, "PWAT", " SFC", 0, "Jpeg2000SouthPolarStereographic"},
    {"pygrib/dspr.temp.bin", 1, "TMAX", " SFC", 14, "SpatialDifferencingMercator"},
    {"", 1, "TEMP", "  2M", 0, "Png"},
};

} // namespace

TEST_P(GribPacking, ComesBackWithinHalfAStepOfEccodesValues) {
    NIMBO_REQUIRE_SHARED_DATA("grib2");
    const PackingCase& c = GetParam();
    const fs::path data = nimbo::testing::shared_data("grib2");
    add_table_line("PARM 2 0.192.192:p FIRE");
    const fs::path in = folder_.path() / "one.grib2";
    if (*c.file) {
        write_bytes(in, message_bytes(data / c.file, c.message));
    } else {
        LatLonMessage png;
        png.packing = "grid_png";
        png.level_type = 103;
        png.level = 2;
        png.value = [](double lat, double lon) { return 270 + 0.4 * lat + std::cos(lon * 0.05); };
        write_bytes(in, make_latlon_message(png));
    }
    const ConvertResult r = convert({in});
    ASSERT_EQ(r.exit_code, 0) << r.reason;
    ASSERT_EQ(r.written.size(), 1u);
    EXPECT_LT(build_directory(r.written[0]), 1);

    const DataFile df(r.written[0]);
    ASSERT_TRUE(df.has(c.param, c.level, c.hour));
    float half = 0;
    const std::vector<float> v = df.field(c.param, c.level, c.hour, &half);
    const std::vector<float> alat = df.field("ALAT", " SFC", c.hour);
    const std::vector<float> alon = df.field("ALON", " SFC", c.hour);
    const Message m = eccodes_message(in, 1);
    ASSERT_TRUE(m.ok);
    ASSERT_EQ(m.value.size(), v.size());

    // Sampled defined points of the message, found in the file by their
    // latitude and longitude (within the packing of ALAT and ALON).
    float half_lat = 0, half_lon = 0;
    df.field("ALAT", " SFC", c.hour, &half_lat);
    df.field("ALON", " SFC", c.hour, &half_lon);
    const double tol = half_lat + half_lon + 1e-4;
    std::vector<std::size_t> by_lat(v.size());
    for (std::size_t k = 0; k < by_lat.size(); ++k)
        by_lat[k] = k;
    std::sort(by_lat.begin(), by_lat.end(),
              [&](std::size_t a, std::size_t b) { return alat[a] < alat[b]; });
    int checked = 0;
    const std::size_t stride = m.value.size() / 37 + 1;
    for (std::size_t s = stride / 2; s < m.value.size(); s += stride) {
        if (m.value[s] > 1e37) continue;
        std::size_t best = 0;
        double best_d = 1e9;
        auto it = std::lower_bound(by_lat.begin(), by_lat.end(), m.lat[s] - tol,
                                   [&](std::size_t k, double lat) { return alat[k] < lat; });
        for (; it != by_lat.end() && alat[*it] <= m.lat[s] + tol; ++it) {
            const double d = std::fabs(alat[*it] - m.lat[s]) + lon_gap(-alon[*it], m.lon[s]);
            if (d < best_d) {
                best_d = d;
                best = *it;
            }
        }
        ASSERT_LT(best_d, tol) << "point " << s;
        EXPECT_LE(std::fabs(v[best] - m.value[s]), half * 1.0001 + 1e-6 * std::fabs(m.value[s]))
            << "point " << s;
        ++checked;
    }
    EXPECT_GT(checked, 10);
}

INSTANTIATE_TEST_SUITE_P(Packings, GribPacking, ::testing::ValuesIn(kPackings),
                         [](const ::testing::TestParamInfo<PackingCase>& info) {
                             return std::string(info.param.packing);
                         });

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
        const GribGrid g = describe_grid(h);
        codes_handle_delete(h);
        ASSERT_TRUE(g.error.empty()) << g.error;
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

TEST_F(GribConverter, ProgramOpensTheResultAndReadsItsFields) {
    NIMBO_REQUIRE_SHARED_DATA("grib2");
    const fs::path data = nimbo::testing::shared_data("grib2");
    const struct {
        const char* file;
        const char* param;
        const char* level;
        int16_t hour;
    } cases[] = {{"pygrib/regular_latlon_surface.grib2", "TEMP", "  2M", 0},
                 {"pygrib/dspr.temp.bin", "TMAX", " SFC", 14},
                 {"pygrib/safrica.grib2", "PWAT", " SFC", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const fs::path in = folder_.path() / "one.grib2";
        write_bytes(in, message_bytes(data / c.file, 1));
        ConvertOptions o;
        o.inputs = {in};
        o.output_dir = folder_.path();
        o.table = resolve("DATA\\GRIBPARM.DAT");
        o.grid_table = resolve("GRIB\\GRID.DAT");
        const ConvertResult r = convert_grib(o, nullptr);
        ASSERT_EQ(r.exit_code, 0) << r.reason;
        CMDLINE = "OPEN " + r.written.at(0).filename().string();
        int32_t nx = 0, ny = 0, status = 999;
        GRDOPN(true, nx, ny, status);
        ASSERT_LE(status, 0) << OPNSTA.message.trimmed();
        const DataFile df(r.written[0]);
        ASSERT_EQ(nx, df.nx());
        ASSERT_EQ(ny, df.ny());
        // The whole stored window at full resolution, whatever the picture shows.
        SUBWIN = {NAVBLK.IXS, NAVBLK.IXE, NAVBLK.JYS, NAVBLK.JYE, 1};
        std::vector<float> grid(static_cast<std::size_t>(nx) * ny);
        C4 level(c.level);
        GETIT1(C8(c.param), grid, nx, ny, level, c.hour, status);
        ASSERT_EQ(status, 0);
        const std::vector<float> stored = df.field(c.param, c.level, c.hour);
        for (std::size_t k = 0; k < grid.size(); k += grid.size() / 50)
            EXPECT_FLOAT_EQ(grid[k], stored[k]) << k;
    }
}

TEST_F(GribConverter, TruncatedFileIsNamedAndLeavesNoDataFile) {
    NIMBO_REQUIRE_SHARED_DATA("grib2");
    const std::vector<unsigned char> whole =
        read_bytes(nimbo::testing::shared_data("grib2") / "pygrib/safrica.grib2");
    const fs::path cut = folder_.path() / "cut.grib2";
    write_bytes(cut,
                {whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() / 2)});
    const ConvertResult r = convert({cut});
    EXPECT_NE(r.exit_code, 0);
    EXPECT_NE(r.reason.find("cut.grib2: message "), std::string::npos) << r.reason;
    EXPECT_TRUE(runlog::captured_contains("is truncated or corrupt"));
    EXPECT_TRUE(r.written.empty());
    EXPECT_TRUE(fs::is_empty(out()));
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
    EXPECT_TRUE(runlog::captured_contains(
        "2 converted, 1 without a table entry, 0 skipped, 1 repeating a field kept before"));
    const DataFile df(r.written.at(0));
    EXPECT_EQ(df.h.IMODEL.str().substr(3), "L");
    float half = 0;
    const std::vector<float> t = df.field("TEMP", " 500", 0, &half);
    const std::vector<float> alat = df.field("ALAT", " SFC", 0);
    for (std::size_t k = 0; k < t.size(); ++k)
        ASSERT_NEAR(t[k], 250 + alat[k], half + 1e-3) << k;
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
        if (c.octants)
            EXPECT_EQ(got.value_or("none"), c.octants) << c.code;
        else
            EXPECT_FALSE(got) << c.code;
    }
}

TEST_F(GribConverter, WafsConversionKeepsExactlyTheOctantsOfItsCode) {
    LatLonMessage m;
    m.ni = 288;
    m.nj = 145;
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
        const std::vector<float> alat = df.field("ALAT", " SFC", 0);
        const std::vector<float> alon = df.field("ALON", " SFC", 0);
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
        if (c.code)
            EXPECT_EQ(got.value_or("none"), c.code) << c.pattern << " " << c.value;
        else
            EXPECT_FALSE(got) << c.pattern << " " << c.value;
    }
    const fs::path file = folder_.path() / "bad.dat";
    std::ofstream(file) << "PARM 2 0.0.0 TEMP\nLEVEL 2 100 * \"____\" 0\n";
    GribTable t;
    std::string error;
    EXPECT_FALSE(t.load(file, error));
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;
}
