// A run converted in parts into one data folder, each forecast hour or
// each parameter by a command of its own as it arrives: the second
// conversion adds its fields to the data file of the same run and grid, as
// converting both inputs in one command does; a file under the name that
// is not the run's, or cannot be read, is kept, and the fields go into a
// data file of another name. No field is lost without a word.
#include <algorithm>
#include <map>
#include <regex>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "core/io/binio.h"
#include "gridfile/pgdfile_v3.h"
#include "kit/runlog.h"
#include "made_runs.h"

namespace fs = std::filesystem;
using namespace nimbo;
using namespace nimbo::converters;
using namespace nimbo::converters::testing;

namespace {

// A field file's name with the letter a run's first conversion gives it: a
// later conversion names its field files apart from those of the run it
// replaces ("X.G6" beside "X.F6").
std::string first_letter(std::string name) {
    static const std::regex field_file(R"(\.G([0-9]+)( *)$)");
    return std::regex_replace(name, field_file, ".F$1$2");
}

// Every file below a folder with its bytes, by its path there; a version-3
// run's field files, and their names in its inventory, with the letter of
// a first conversion.
std::map<std::string, std::vector<unsigned char>> tree(const fs::path& dir) {
    std::map<std::string, std::vector<unsigned char>> out;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        if (!e.is_regular_file()) continue;
        std::vector<unsigned char> bytes = read_bytes(e.path());
        if (e.path().extension() == ".INV" &&
            bytes.size() >= static_cast<std::size_t>(kInventoryRecordBytes)) {
            const int32_t m = inv_get_count(bytes);
            for (int32_t index = 2; index <= m; ++index) {
                const std::span rec(bytes.data() + (index - 1) * kInventoryRecordBytes,
                                    kInventoryRecordBytes);
                InvHourRecord h = inv_get_hour(rec);
                h.file = FixedText<25>(first_letter(h.file.trimmed()));
                inv_put_hour(rec, h);
            }
        }
        out[first_letter(fs::relative(e.path(), dir).generic_string())] = std::move(bytes);
    }
    return out;
}

struct LaterCase {
    const char* name;
    std::vector<Part> first, second;
    const char* version; // of the data file both make: "GRB" (2) or "RUN" (3)
};

const std::vector<LaterCase>& later_cases() {
    static const std::vector<LaterCase> cases = {
        {"EachHourByItsOwnCommand", {kTemp500, kUgrd500}, {kTemp500At6, kHght500At6}, "GRB"},
        {"EachParameterByItsOwnCommand", {kTemp500, kTemp850}, {kUgrd500, kVgrd500}, "GRB"},
        {"FieldsWithHolesFirst", {kRelhHoles, kTemp500}, {kUgrd500, kHght500At6}, "RUN"},
        {"BothWithHoles", {kRelhHoles}, {kRelhHolesAt6, kTemp500At6}, "RUN"},
    };
    return cases;
}

class LaterConversion : public MadeRuns {};

class LaterConversions : public LaterConversion,
                         public ::testing::WithParamInterface<LaterCase> {};

} // namespace

// The second conversion's data file is the one both inputs make in one
// command, byte for byte (its field files named apart from the first's),
// and the run says what it added to what.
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
