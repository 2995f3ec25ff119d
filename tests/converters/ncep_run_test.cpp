// A real NCEP run (the shared GFS file) through the default table: what is
// not converted is named, once per parameter and kind of level; what
// forecasters use is kept; and every field the program shows comes in the
// unit that the table's line gives it.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include <eccodes.h>

#include "core/grid/gridstack.h"
#include "core/state/request.h"
#include "fields/grdget.h"
#include "grib_test_support.h"
#include "gribtable.h"

namespace fs = std::filesystem;
using namespace nimbo;
using namespace nimbo::converters;
using namespace nimbo::converters::testing;

namespace {

// The parameter key, its names and the level of every field of a file, as
// ecCodes reads them.
struct Field {
    std::string key, short_name;
    GribLevel at;
    long centre = -1;
};
std::vector<Field> fields_of(const fs::path& file) {
    std::vector<Field> out;
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) return out;
    int err = 0;
    codes_grib_multi_support_on(nullptr);
    while (codes_handle* h = codes_handle_new_from_file(nullptr, f, PRODUCT_GRIB, &err)) {
        long d = 0, c = 0, n = 0, t2 = 255, s1 = 0, f1 = 0, s2 = 0, f2 = 0;
        codes_get_long(h, "discipline", &d);
        codes_get_long(h, "parameterCategory", &c);
        codes_get_long(h, "parameterNumber", &n);
        Field x;
        codes_get_long(h, "centre", &x.centre);
        x.key = std::to_string(d) + "." + std::to_string(c) + "." + std::to_string(n);
        char name[64] = {};
        std::size_t len = sizeof name;
        codes_get_string(h, "shortName", name, &len);
        x.short_name = name;
        codes_get_long(h, "typeOfFirstFixedSurface", &x.at.type);
        codes_get_long(h, "scaledValueOfFirstFixedSurface", &s1);
        codes_get_long(h, "scaleFactorOfFirstFixedSurface", &f1);
        codes_get_long(h, "typeOfSecondFixedSurface", &t2);
        x.at.value = static_cast<double>(s1) * std::pow(10.0, -static_cast<double>(f1));
        if (t2 != 255) {
            codes_get_long(h, "scaledValueOfSecondFixedSurface", &s2);
            codes_get_long(h, "scaleFactorOfSecondFixedSurface", &f2);
            x.at.second = static_cast<double>(s2) * std::pow(10.0, -static_cast<double>(f2));
            x.at.other_second = t2 != x.at.type;
        }
        out.push_back(x);
        codes_handle_delete(h);
    }
    codes_grib_multi_support_off(nullptr);
    std::fclose(f);
    return out;
}

// The unit that the table's PARM and FIELD lines give each name (the text
// after "#"); a name given two units is reported.
std::map<std::string, std::string> table_units(const fs::path& table) {
    std::map<std::string, std::string> out;
    std::ifstream in(table);
    const std::regex line(R"(^(PARM|FIELD)\s.*?\s([A-Z0-9]{4})\s.*#\s*(.+?)\s*$)");
    for (std::string text; std::getline(in, text);) {
        std::smatch m;
        if (!std::regex_match(text, m, line)) continue;
        const auto [it, added] = out.emplace(m[2], m[3]);
        EXPECT_TRUE(added || it->second == m[3].str())
            << m[2] << " is given " << it->second << " and " << m[3];
    }
    return out;
}

// Where the values of a field in a unit may lie.
struct Range {
    double lo, hi;
};
const std::map<std::string, Range> kUnitRanges = {
    {"C", {-100, 60}},     {"K", {-40, 60}},        {"hPa", {1, 1100}},
    {"m", {-500, 40000}},  {"%", {0, 100.5}},       {"kg/kg", {0, 0.05}},
    {"mm", {-1e-6, 500}},  {"mm/s", {0, 0.1}},      {"m/s", {-150, 150}},
    {"Pa/s", {-50, 50}},   {"1/s", {-0.01, 0.01}},  {"J/kg", {-3000, 10000}},
    {"m2/s2", {-3000, 3000}}, {"0 or 1", {0, 1}},   {"fraction", {0, 1}},
};

class NcepRun : public GribConverter {
  protected:
    void TearDown() override { GRDSTK.release(); }
};

} // namespace

TEST_F(NcepRun, DroppedFieldsAreNamedOnceAndKeptFieldsComeInTheTablesUnits) {
    NIMBO_REQUIRE_SHARED_DATA("grib2");
    const fs::path gfs = nimbo::testing::shared_data("grib2") / "pygrib" / "gfs.grb";
    std::FILE* progress = std::tmpfile();
    const ConvertResult r = convert({gfs}, Converter::Grib, "", progress);
    ASSERT_EQ(r.exit_code, 0) << r.reason;
    ASSERT_EQ(r.written.size(), 1u);
    std::rewind(progress);
    std::vector<std::string> lines;
    for (char buf[4096]; std::fgets(buf, sizeof buf, progress);)
        lines.emplace_back(buf);
    std::fclose(progress);

    // Every field without a table entry is named by exactly one line, of
    // its parameter and kind of level.
    GribTable table;
    std::string error;
    ASSERT_TRUE(table.load(resolve("DATA\\GRIBPARM.DAT"), error)) << error;
    std::set<std::pair<std::string, long>> dropped;
    std::set<std::pair<std::string, std::string>> kept;
    for (const Field& f : fields_of(gfs)) {
        const auto naming = table.naming(2, f.key, false, f.at, f.centre);
        if (naming)
            kept.emplace(naming->param.name, naming->level);
        else
            dropped.emplace(f.key + " " + f.short_name, f.at.type);
    }
    long named = 0;
    for (const std::string& l : lines)
        named += l.find("not converted") != std::string::npos;
    EXPECT_EQ(named, static_cast<long>(dropped.size()));
    for (const auto& [param, type] : dropped) {
        // ecCodes has no name for some local parameters.
        const bool unnamed = param.ends_with(" unknown");
        const std::string words =
            ": " + (unnamed ? param.substr(0, param.find(' ')) : param) + " at level type " +
            std::to_string(type) + " ";
        const std::string& level = words;
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [&](const std::string& l) {
                                    return l.find("not converted") != std::string::npos &&
                                           l.find(words) != std::string::npos &&
                                           l.find(level) != std::string::npos;
                                }),
                  1)
            << param << level;
    }

    // What forecasters use from such a run is kept: absolute vorticity,
    // the lifted indices, layer CAPE and CIN, helicity, the land mask, the
    // snow and the soil.
    for (const auto& [name, level] : std::vector<std::pair<const char*, const char*>>{
             {"AVOR", " 500"},
             {"LFTX", " SFC"},
             {"LFT4", " SFC"},
             {"CAPE", "B090"},
             {"CINH", "B090"},
             {"HLCY", "M015"},
             {"LAND", " SFC"},
             {"WEAS", " SFC"},
             {"TEMP", "  5U"},
             {"TMAX", "  2M"},
             {"EMSL", " MSL"}})
        EXPECT_TRUE(kept.count({name, level})) << name << " at " << level;

    // Through the program's field evaluation, each kept field in the unit
    // of its table line.
    const std::map<std::string, std::string> units = table_units(resolve("DATA\\GRIBPARM.DAT"));
    int32_t nx = 0, ny = 0;
    ASSERT_LE(open(r.written[0], nx, ny), 0) << OPNSTA.message.trimmed();
    GRDSTK.allocate(nx, ny);
    SPCBLK.IFHR = 72;
    for (const auto& [name, level] : kept) {
        SCOPED_TRACE(name + " at " + level);
        const auto unit = units.find(name.substr(0, name.find(' ')));
        ASSERT_NE(unit, units.end()) << "the table gives no unit";
        const auto range = kUnitRanges.find(unit->second);
        ASSERT_NE(range, kUnitRanges.end()) << unit->second;
        SPCBLK.LVL = C4(level);
        C10 word(name);
        int32_t gx = nx, gy = ny;
        FieldStatus status;
        GRDGET(word, GRDSTK.slot(1), gx, gy, status);
        ASSERT_EQ(status, kNoFailure);
        const float* v = GRDSTK.slot(1);
        float lo = 1e30f, hi = -1e30f;
        for (int32_t k = 0; k < nx * ny; ++k)
            if (v[k] < 1e25f) {
                lo = std::min(lo, v[k]);
                hi = std::max(hi, v[k]);
            }
        ASSERT_LE(lo, hi) << "no value";
        EXPECT_GE(lo, range->second.lo) << unit->second;
        EXPECT_LE(hi, range->second.hi) << unit->second;
    }
}
