// A run converted in parts into one data folder, each forecast hour or
// each parameter by a command of its own as it arrives: the second
// conversion adds its fields to the data file of the same run and grid, as
// converting both inputs in one command does; a file under the name that
// is not the run's, or cannot be read, is kept, and the fields go into a
// data file of another name. No field is lost without a word.
#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "core/io/binio.h"
#include "grib_test_support.h"
#include "gribmake.h"
#include "gridfile/pgdfile_v3.h"
#include "kit/runlog.h"

namespace fs = std::filesystem;
using namespace nimbo;
using namespace nimbo::converters;
using namespace nimbo::converters::testing;

namespace {

// A field of a made run: a pattern of its own on the grid of 16 x 31 points
// from 60N 0E (2 degrees), packed to tenths as NCEP packs (the version-2
// packing keeps them); `holes` leaves points without a value.
struct Part {
    long category, number, level, hour;
    bool holes = false;
};

std::vector<unsigned char> part_message(const Part& p) {
    LatLonMessage m;
    m.step = 2;
    m.lat1 = 60;
    m.category = p.category;
    m.number = p.number;
    m.level = p.level * 100;
    m.step_hours = p.hour;
    m.decimal_scale = 1;
    const double k = static_cast<double>(p.category * 7 + p.number * 3 + p.level / 100 + p.hour);
    m.value = [k, holes = p.holes](double lat, double lon) {
        if (holes && lat > 50 && lon < 6) return kUndefined;
        return 250 + k + 0.4 * lat + 3 * std::sin(lon * 0.2 + k);
    };
    return make_latlon_message(m);
}

fs::path write_parts(const fs::path& file, const std::vector<Part>& parts) {
    std::vector<unsigned char> all;
    for (const Part& p : parts) {
        const std::vector<unsigned char> one = part_message(p);
        EXPECT_FALSE(one.empty());
        all.insert(all.end(), one.begin(), one.end());
    }
    write_bytes(file, all);
    return file;
}

// Every file below a folder with its bytes, by its path there.
std::map<std::string, std::vector<unsigned char>> tree(const fs::path& dir) {
    std::map<std::string, std::vector<unsigned char>> out;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file())
            out[fs::relative(e.path(), dir).generic_string()] = read_bytes(e.path());
    return out;
}

struct LaterCase {
    const char* name;
    std::vector<Part> first, second;
    const char* version; // of the data file both make: "GRB" (2) or "RUN" (3)
};

const Part kTemp500{0, 0, 500, 0}, kTemp850{0, 0, 850, 0}, kUgrd500{2, 2, 500, 0},
    kVgrd500{2, 3, 500, 0}, kTemp500At6{0, 0, 500, 6}, kHght500At6{3, 5, 500, 6},
    kRelhHoles{1, 1, 700, 0, true}, kRelhHolesAt6{1, 1, 700, 6, true};

const std::vector<LaterCase>& later_cases() {
    static const std::vector<LaterCase> cases = {
        {"EachHourByItsOwnCommand", {kTemp500, kUgrd500}, {kTemp500At6, kHght500At6}, "GRB"},
        {"EachParameterByItsOwnCommand", {kTemp500, kTemp850}, {kUgrd500, kVgrd500}, "GRB"},
        {"FieldsWithHolesFirst", {kRelhHoles, kTemp500}, {kUgrd500, kHght500At6}, "RUN"},
        {"BothWithHoles", {kRelhHoles}, {kRelhHolesAt6, kTemp500At6}, "RUN"},
    };
    return cases;
}

class LaterConversion : public GribConverter {
  protected:
    // Converts into `dir`, as "-o DIR" does.
    ConvertResult convert_into(const fs::path& dir, std::vector<fs::path> inputs) {
        ConvertOptions o;
        o.inputs = std::move(inputs);
        o.output_dir = dir;
        o.table = resolve("DATA\\GRIBPARM.DAT");
        o.grid_table = resolve("GRIB\\GRID.DAT");
        return convert_grib(o, nullptr);
    }
};

class LaterConversions : public LaterConversion,
                         public ::testing::WithParamInterface<LaterCase> {};

} // namespace

// The second conversion's data file is the one both inputs make in one
// command, byte for byte, and the run says what it added to what.
TEST_P(LaterConversions, AddToTheRunsDataFile) {
    const LaterCase& c = GetParam();
    const fs::path a = write_parts(folder_.path() / "a.grib2", c.first);
    const fs::path b = write_parts(folder_.path() / "b.grib2", c.second);
    const fs::path one = folder_.path() / "ONE", two = folder_.path() / "TWO";
    ASSERT_EQ(convert_into(one, {a, b}).exit_code, 0);
    ASSERT_EQ(convert_into(two, {a}).exit_code, 0);
    runlog::clear_captured();
    const ConvertResult r = convert_into(two, {b});
    ASSERT_EQ(r.exit_code, 0) << r.reason;
    ASSERT_EQ(r.written.size(), 1u);
    EXPECT_EQ(r.written[0].filename().string().find(c.version) != std::string::npos, true)
        << r.written[0];
    EXPECT_TRUE(runlog::captured_contains(std::to_string(c.second.size()) + " added to the " +
                                          std::to_string(c.first.size()) + " of the earlier"));
    const auto expected = tree(one), got = tree(two);
    ASSERT_EQ(got.size(), expected.size());
    for (const auto& [path, bytes] : expected) {
        ASSERT_TRUE(got.count(path)) << path;
        EXPECT_TRUE(got.at(path) == bytes) << path << " differs";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LaterConversions, ::testing::ValuesIn(later_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Fields that pack first, then some that do not: the data file becomes of
// version 3 with every field, the first conversion's as its file held
// them (within half their packing's step of the values), and the earlier
// file of version 2 goes; converting the same input again changes
// nothing and says which fields it kept from the file.
TEST_F(LaterConversion, KeepsEveryFieldAcrossVersions) {
    const fs::path a = write_parts(folder_.path() / "a.grib2", {kTemp500, kUgrd500});
    const fs::path b = write_parts(folder_.path() / "b.grib2", {kRelhHoles});
    const ConvertResult first = convert({a});
    ASSERT_EQ(first.exit_code, 0) << first.reason;
    ASSERT_EQ(first.versions, std::vector<int>{2});
    const DataFile packed(first.written[0]);
    float half = 0;
    const std::vector<float> temp = packed.field("TEMP", " 500", 0, &half);

    const ConvertResult second = convert({b});
    ASSERT_EQ(second.exit_code, 0) << second.reason;
    ASSERT_EQ(second.versions, std::vector<int>{3});
    EXPECT_FALSE(fs::exists(first.written[0]));
    int32_t nx = 0, ny = 0;
    ASSERT_LE(open(second.written[0], nx, ny), 0) << OPNSTA.message.trimmed();
    const std::vector<float> t = read("TEMP", " 500", 0, nx, ny);
    ASSERT_EQ(t.size(), temp.size());
    for (std::size_t k = 0; k < t.size(); ++k)
        ASSERT_NEAR(t[k], temp[k], 1e-4) << k;
    EXPECT_FALSE(read("UGRD", " 500", 0, nx, ny).empty());
    EXPECT_FALSE(read("RELH", " 700", 0, nx, ny).empty());

    const auto before = read_bytes(second.written[0]);
    runlog::clear_captured();
    const ConvertResult again = convert({b});
    ASSERT_EQ(again.exit_code, 0) << again.reason;
    EXPECT_TRUE(read_bytes(second.written[0]) == before);
    EXPECT_TRUE(runlog::captured_contains("1 field of this conversion is in the earlier data file"));
    EXPECT_TRUE(runlog::captured_contains("RELH  700 hour 0"));
}

// A file under the run's name that holds another grid, or that cannot be
// read, is kept as it was; the run's fields go into the next name, said.
TEST_F(LaterConversion, KeepsAFileThatIsNotTheRunsAndSaysWhy) {
    const fs::path a = write_parts(folder_.path() / "a.grib2", {kTemp500});
    const ConvertResult first = convert({a});
    ASSERT_EQ(first.exit_code, 0) << first.reason;
    const fs::path name = first.written[0];
    const std::string stem = name.stem().string();

    // Another grid of the same model, run and kind.
    LatLonMessage m;
    m.lat1 = 50;
    m.step = 2;
    m.decimal_scale = 1;
    m.value = [](double lat, double) { return 260 + lat; };
    write_bytes(folder_.path() / "shifted.grib2", make_latlon_message(m));
    const auto kept = read_bytes(name);
    runlog::clear_captured();
    const ConvertResult other = convert({folder_.path() / "shifted.grib2"});
    ASSERT_EQ(other.exit_code, 0) << other.reason;
    EXPECT_TRUE(read_bytes(name) == kept);
    ASSERT_EQ(other.written.size(), 1u);
    EXPECT_EQ(other.written[0].filename().string(), stem + "_2.GRB");
    EXPECT_TRUE(runlog::captured_contains("it holds another run or grid"));

    // A damaged file under the name.
    write_bytes(name, std::vector<unsigned char>(100, 7));
    runlog::clear_captured();
    const ConvertResult again = convert({a});
    EXPECT_EQ(read_bytes(name), std::vector<unsigned char>(100, 7));
    ASSERT_EQ(again.written.size(), 1u);
    EXPECT_EQ(again.written[0].filename().string(), stem + "_3.GRB");
    EXPECT_TRUE(runlog::captured_contains("is kept as it is (it is shorter than a data file's"));
}

namespace {

// The fields of a version-3 data file, by parameter, level and hour, as
// its inventory lists them.
std::vector<std::tuple<std::string, std::string, int>> inventory(const fs::path& data_file,
                                                                 const PgdHeader& h) {
    std::vector<std::tuple<std::string, std::string, int>> out;
    DirectFile inv;
    const fs::path run = data_file.parent_path() / "MODEL" /
                         run_directory_name(h.year, h.month, h.day, h.hour);
    if (!inv.open(run / inventory_name(C45(data_file.filename().string())).trimmed(),
                  kInventoryRecordBytes, DirectFile::Mode::Read))
        return out;
    std::vector<unsigned char> rec(kInventoryRecordBytes);
    inv.read(1, rec);
    const int32_t m = inv_get_count(rec);
    for (int32_t index = 2; index <= m; ++index) {
        inv.read(static_cast<std::size_t>(index), rec);
        const InvHourRecord hr = inv_get_hour(rec);
        std::vector<unsigned char> entry(kInventoryRecordBytes);
        for (int32_t n = hr.first; n <= hr.last; ++n) {
            inv.read(static_cast<std::size_t>(n), entry);
            const InvEntry e = inv_get_entry(entry, false);
            out.emplace_back(e.param.trimmed(), e.level == "0000" ? " SFC" : e.level.str(),
                             e.hour);
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

PgdHeader header_of(const fs::path& file) {
    const std::vector<unsigned char> b = read_bytes(file);
    PgdHeader h;
    if (b.size() >= static_cast<std::size_t>(kPgdHeaderLead))
        pgd_get_header({b.data(), static_cast<std::size_t>(kPgdHeaderLead)}, h);
    return h;
}

} // namespace

// The shared GFS run with its winds converted first and the rest later, as
// they arrive: the data file holds every field both hold in one
// conversion, the winds as the first file packed them.
TEST_F(LaterConversion, TheRunsWindsFirstThenTheRest) {
    NIMBO_REQUIRE_SHARED_DATA("grib2");
    const fs::path gfs = nimbo::testing::shared_data("grib2") / "pygrib/gfs.grb";
    std::vector<unsigned char> winds, rest;
    std::FILE* f = std::fopen(gfs.c_str(), "rb");
    ASSERT_TRUE(f);
    int err = 0;
    while (codes_handle* h = codes_handle_new_from_file(nullptr, f, PRODUCT_GRIB, &err)) {
        char name[32] = {};
        size_t len = sizeof name;
        codes_get_string(h, "shortName", name, &len);
        const void* msg = nullptr;
        size_t size = 0;
        codes_get_message(h, &msg, &size);
        std::vector<unsigned char>& to =
            std::string(name) == "u" || std::string(name) == "v" ? winds : rest;
        to.insert(to.end(), static_cast<const unsigned char*>(msg),
                  static_cast<const unsigned char*>(msg) + size);
        codes_handle_delete(h);
    }
    std::fclose(f);
    write_bytes(folder_.path() / "winds.grb", winds);
    write_bytes(folder_.path() / "rest.grb", rest);
    const fs::path one = folder_.path() / "ONE";
    const ConvertResult whole =
        convert_into(one, {folder_.path() / "winds.grb", folder_.path() / "rest.grb"});
    ASSERT_EQ(whole.written.size(), 1u) << whole.reason;
    const ConvertResult first = convert({folder_.path() / "winds.grb"});
    ASSERT_EQ(first.written.size(), 1u) << first.reason;
    // The winds as the first data file holds them: packed (version 2), or
    // as they are.
    std::map<std::tuple<std::string, std::string, int16_t>, float> half_steps;
    std::size_t winds_kept = 0;
    if (first.versions[0] == 2) {
        const DataFile packed(first.written[0]);
        for (const auto& [field, pointer] : packed.pointers) {
            float half = 0;
            packed.field(std::get<0>(field), std::get<1>(field), std::get<2>(field), &half);
            half_steps[field] = half;
        }
        winds_kept = half_steps.size();
    } else {
        winds_kept = inventory(first.written[0], header_of(first.written[0])).size();
    }
    ASSERT_GE(winds_kept, 16u);
    runlog::clear_captured();
    const ConvertResult second = convert({folder_.path() / "rest.grb"});
    ASSERT_EQ(second.written.size(), 1u) << second.reason;
    EXPECT_EQ(second.written[0].filename(), whole.written[0].filename());
    EXPECT_TRUE(runlog::captured_contains("added to the " + std::to_string(winds_kept) +
                                          " of the earlier"));

    const auto fields = inventory(whole.written[0], header_of(whole.written[0]));
    ASSERT_GT(fields.size(), winds_kept);
    EXPECT_EQ(inventory(second.written[0], header_of(second.written[0])), fields);
    // Every field through the program's reader, from either file.
    const auto values = [&](const fs::path& file) {
        std::map<std::tuple<std::string, std::string, int>, std::vector<float>> out;
        nimbo::testing::reset_records();
        int32_t nx = 0, ny = 0;
        EXPECT_LE(open(file, nx, ny), 0) << OPNSTA.message.trimmed();
        for (const auto& [param, level, hour] : fields)
            out[{param, level, hour}] = read(param.c_str(), level.c_str(),
                                             static_cast<int16_t>(hour), nx, ny);
        return out;
    };
    const auto expected = values(whole.written[0]);
    fs::remove(folder_.path() / "GRIDRCTY.DAT");
    fs::remove(folder_.path() / "GRIDGDS.DAT");
    const auto got = values(second.written[0]);
    for (const auto& [field, v] : expected) {
        const auto& [param, level, hour] = field;
        const auto step = half_steps.find({param, level, static_cast<int16_t>(hour)});
        const float tolerance = step == half_steps.end() ? 0.0f : step->second * 1.001f + 1e-6f;
        const std::vector<float>& w = got.at(field);
        ASSERT_EQ(w.size(), v.size()) << param << level << hour;
        for (std::size_t k = 0; k < v.size(); ++k)
            ASSERT_NEAR(w[k], v[k], tolerance) << param << level << hour << " point " << k;
    }
}
