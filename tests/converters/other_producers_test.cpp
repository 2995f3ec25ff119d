// Other producers' output through the default table, built from ecCodes'
// own samples in their real layout: ECMWF's table 128 and GRIB2 fields
// stored under their own names and in the table's units, a local table of
// another centre passed over and named, grids the program cannot carry
// refused by their kind, and a damaged message that costs only itself. Then an ECMWF-layout
// pressure-level run, made of the shared GFS run's values, drawn by the
// built program with the charts a forecaster draws on a GFS run.
#include "other_producers_support.h"

namespace other_producers_test {

namespace {

// Each row one file of other producers' messages: the name, level and unit
// the default table stores it under, its values those of ecCodes.
TEST_F(OtherProducers, EcmwfFieldsAreStoredUnderTheirOwnNamesInTheTablesUnits) {
    const auto sine = [](double base, double amplitude) {
        return [=](double lat, double lon) {
            return base + amplitude * std::sin((lat + 2 * lon) / 11);
        };
    };
    const struct {
        const char* what;
        const char* sample;
        Keys keys;
        Values value;
        const char* param;
        const char* level;
        double scale, offset;
        bool coriolis;
    } cases[] = {
        {"z: geopotential over g", kPressureLevels1, ecmwf1(129, 100, 500),
         [](double lat, double lon) { return kG * heights(lat, lon); }, "HGHT", " 500", 1 / kG, 0,
         false},
        {"t", kPressureLevels1, ecmwf1(130, 100, 850), temperature, "TEMP", " 850", 1, 0, false},
        {"u", kPressureLevels1, ecmwf1(131, 100, 250), sine(20, 30), "UGRD", " 250", 1, 0, false},
        {"v", kPressureLevels1, ecmwf1(132, 100, 250), sine(-5, 25), "VGRD", " 250", 1, 0, false},
        {"q", kPressureLevels1, ecmwf1(133, 100, 700), sine(0.004, 0.003), "SPFH", " 700", 1, 0,
         false},
        {"r", kPressureLevels1, ecmwf1(157, 100, 700), sine(60, 39), "RELH", " 700", 1, 0, false},
        {"vo: relative vorticity with the Coriolis parameter", kPressureLevels1,
         ecmwf1(138, 100, 500), sine(0, 8e-5), "AVOR", " 500", 1, 0, true},
        {"2t at the surface's level type", kSurface1, ecmwf1(167, 1, 0), temperature, "TEMP",
         "  2M", 1, 0, false},
        {"10u", kSurface1, ecmwf1(165, 1, 0), sine(3, 9), "UGRD", " 10M", 1, 0, false},
        {"msl", kSurface1, ecmwf1(151, 1, 0), sine(101300, 1800), "PMSL", " MSL", 1, 0, false},
        {"sp", kSurface1, ecmwf1(134, 1, 0), sine(95000, 5000), "PRES", " SFC", 1, 0, false},
        {"sst, kept in C", kSurface1, ecmwf1(34, 1, 0), temperature, "WTMP", " SFC", 1, -273.15,
         false},
        {"swvl1 of the soil from 0 to 7 cm",
         kSurface1,
         {{"table2Version", 128},
          {"indicatorOfParameter", 39},
          {"indicatorOfTypeOfLevel", 112},
          {"topLevel", 0},
          {"bottomLevel", 7}},
         sine(0.3, 0.1),
         "MSOL",
         "  4U",
         1,
         0,
         false},
        {"tp in m as mm", kSurface1, ecmwf1(228, 1, 0), sine(0.01, 0.009), "TPCP", " SFC", 1000, 0,
         false},
        {"tcc from 0 to 1 as %", kSurface1, ecmwf1(164, 1, 0), sine(0.5, 0.5), "TCDC", " SFC", 100,
         0, false},
        {"table 2 of ECMWF: WMO's numbers",
         kPressureLevels1,
         {{"table2Version", 2}, {"indicatorOfParameter", 11}, {"level", 300}},
         temperature,
         "TEMP",
         " 300",
         1,
         0,
         false},
        {"NCEP's table 130 below 128: WMO's numbers",
         kPressureLevels1,
         {{"centre", 7}, {"table2Version", 130}, {"indicatorOfParameter", 7}, {"level", 500}},
         heights,
         "HGHT",
         " 500",
         1,
         0,
         false},
        {"GRIB2 z: geopotential over g",
         "regular_ll_pl_grib2",
         {{"discipline", 0}, {"parameterCategory", 3}, {"parameterNumber", 4}, {"level", 500}},
         [](double lat, double lon) { return kG * heights(lat, lon); },
         "HGHT",
         " 500",
         1 / kG,
         0,
         false},
        {"GRIB2 vo",
         "regular_ll_pl_grib2",
         {{"discipline", 0}, {"parameterCategory", 2}, {"parameterNumber", 12}, {"level", 850}},
         sine(0, 1e-4),
         "AVOR",
         " 850",
         1,
         0,
         true},
        {"GRIB2 msl: pressure at mean sea level",
         "regular_ll_sfc_grib2",
         {{"discipline", 0},
          {"parameterCategory", 3},
          {"parameterNumber", 0},
          {"typeOfFirstFixedSurface", 101}},
         sine(101300, 1800),
         "PMSL",
         " MSL",
         1,
         0,
         false},
        {"GRIB2 cape of the column",
         "regular_ll_sfc_grib2",
         {{"discipline", 0},
          {"parameterCategory", 7},
          {"parameterNumber", 6},
          {"typeOfFirstFixedSurface", 1},
          {"typeOfSecondFixedSurface", 8}},
         sine(900, 850),
         "CAPE",
         " SFC",
         1,
         0,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes m = sample_message(c.sample, c.keys, c.value);
        ASSERT_FALSE(m.empty());
        const ConvertResult r = convert_bytes("one.grib", m);
        const fs::path in = folder_.path() / "one.grib";
        ASSERT_EQ(r.exit_code, 0) << r.reason;
        EXPECT_EQ(r.unmapped, 0);
        expect_stored(r, in, 1, c.param, c.level, 0, c.scale, c.offset, c.coriolis);
    }
}

// A parameter of a centre's own table is converted only by a line for that
// table: ECMWF's and another centre's numbers that mean other things in
// WMO's table are passed over and named with their table.
TEST_F(OtherProducers, LocalTablesWithoutALineArePassedOverAndNamed) {
    const struct {
        const char* what;
        Keys keys;
        const char* named;
        const char* wrong_param; // what WMO's meaning of the number would store
        const char* wrong_level;
    } cases[] = {
        {"ECMWF's streamfunction, WMO's pressure", ecmwf1(1, 100, 500),
         "(no line for the parameter of the local table 128 of centre 98 in GRIBPARM.DAT): 128.1 "
         "strf at level type 100",
         "PRES", " 500"},
        {"ECMWF's velocity potential, WMO's sea-level pressure", ecmwf1(2, 100, 500),
         "local table 128 of centre 98 in GRIBPARM.DAT): 128.2 ", "PMSL", " 500"},
        {"ECMWF's potential temperature, WMO's pressure tendency", ecmwf1(3, 100, 500),
         "local table 128 of centre 98 in GRIBPARM.DAT): 128.3 ", "PTND", " 500"},
        {"ECMWF's u-component of the Stokes drift, WMO's temperature", ecmwf1(11, 1, 0),
         "local table 128 of centre 98 in GRIBPARM.DAT): 128.11 ", "TSOL", " SFC"},
        {"DWD's table 201, WMO's temperature",
         {{"centre", 78}, {"table2Version", 201}, {"indicatorOfParameter", 11}, {"level", 850}},
         "local table 201 of centre 78 in GRIBPARM.DAT): 201.11",
         "TEMP",
         " 850"},
        {"another centre's table 128, which ECMWF's lines do not take",
         {{"centre", 74}, {"table2Version", 128}, {"indicatorOfParameter", 130}, {"level", 850}},
         "local table 128 of centre 74 in GRIBPARM.DAT): 128.130",
         "TEMP",
         " 850"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes t = sample_message(kPressureLevels1, ecmwf1(130, 100, 700), temperature);
        const Bytes local = sample_message(kPressureLevels1, c.keys, temperature);
        ASSERT_FALSE(t.empty() || local.empty());
        const ConvertResult r = convert_bytes("local.grib1", joined({&local, &t}));
        ASSERT_EQ(r.exit_code, 0) << r.reason;
        EXPECT_EQ(r.converted, 1);
        EXPECT_EQ(r.unmapped, 1);
        EXPECT_TRUE(runlog::captured_contains(c.named)) << log_text();
        ASSERT_EQ(r.written.size(), 1u);
        EXPECT_FALSE(stored(r.written[0], "TEMP", " 700", 0).empty());
        EXPECT_TRUE(stored(r.written[0], c.wrong_param, c.wrong_level, 0).empty());
    }
}

// A line's centres and its CORIOLIS offset are read or the line refused.
TEST_F(OtherProducers, TableLinesNameTheirCentres) {
    const struct {
        const char* line;
        bool read;
    } cases[] = {{"PARM 1 98:128.129 HGHT 0.1019716213", true},
                 {"PARM 2 7,8:0.1.192 CRAN", true},
                 {"FIELD 1 98:128.167 1 * TEMP \"  2M\" 1 CORIOLIS", true},
                 {"PARM 1 9x:128.129 HGHT", false},
                 {"PARM 1 :128.129 HGHT", false},
                 {"PARM 1 98,:128.129 HGHT", false},
                 {"PARM 2 0.2.12 AVOR 1 EARTH", false},
                 {"PARM 2 0.1.8:p PPRB", true},
                 {"PARM 1 *.11 TEMP", true},
                 // Keys that are no parameter of their edition.
                 {"PARM 1 98:128..129 HGHT", false},
                 {"PARM 1 98:128. HGHT", false},
                 {"PARM 1 98:0x80.1 HGHT", false},
                 {"PARM 1 98:128.-1 HGHT", false},
                 {"PARM 1 98:*128.151 PMSL", false},
                 {"PARM 1 98:9999999999990.0.0 HGHT", false},
                 {"PARM 2 98:9999999999990.0.0 HGHT", false},
                 {"PARM 1 98.128.138 HGHT", false},
                 {"PARM 1 98:98:128.201 TMAX", false},
                 {"PARM 1 98:128.1\xef\xbc\x92\xef\xbc\x99 HGHT", false},
                 {"PARM 1 1e2:128.129 HGHT", false},
                 {"PARM 1 98:128.256 HGHT", false},
                 {"FIELD 2 98:0.0.0.0 103 2 TEMP \"  2M\"", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const fs::path file = folder_.path() / "table.dat";
        // The line second, after a good one: its number is said.
        std::ofstream(file) << "PARM 1 98:128.130 TEMP\n" << c.line << "\n";
        GribTable t;
        std::string error;
        EXPECT_EQ(t.load(file, error), c.read) << error;
        if (!c.read) {
            EXPECT_NE(error.find(" line 2: "), std::string::npos) << error;
        }
    }
    GribTable t;
    std::string error;
    ASSERT_TRUE(t.load(resolve("DATA\\GRIBPARM.DAT"), error)) << error;
    GribLevel at;
    at.type = 1;
    // NCEP's and the NDFD's numbers of 192 or more are not ECMWF's.
    EXPECT_EQ(t.naming(2, "0.1.193", false, at, 7)->param.name, "CZRN");
    EXPECT_EQ(t.naming(2, "0.1.193", false, at, 98)->param.name, "TPCP");
    EXPECT_FALSE(t.naming(2, "0.1.193", false, at, 54));
}

// A layer whose bottom is given as missing (GRIB1 soil from 100 cm down)
// is named with its top and "missing", as no layer line takes it.
TEST_F(OtherProducers, ALayerWithoutItsBottomIsNamedSo) {
    const Bytes m = sample_message(kSurface1, {{"table2Version", 3},
                                               {"indicatorOfParameter", 11},
                                               {"indicatorOfTypeOfLevel", 112},
                                               {"topLevel", 100},
                                               {"bottomLevel", 255}});
    ASSERT_FALSE(m.empty());
    const ConvertResult r = convert_bytes("soil.grib1", m);
    EXPECT_EQ(r.exit_code, 3);
    EXPECT_TRUE(runlog::captured_contains("at level type 112 (depthBelowLandLayer): 100-missing"))
        << log_text();
    EXPECT_FALSE(runlog::captured_contains("e+")) << log_text();
}

// Grids the program cannot carry are refused by their kind before their
// parameter is looked up, in either edition, with or without a table line.
TEST_F(OtherProducers, GridsThatCannotBeCarriedAreRefusedByTheirKind) {
    const struct {
        const char* sample;
        Keys keys;
        const char* reason;
    } cases[] = {
        {"sh_pl_grib1", {}, "SPHERICAL HARMONICS: NOT A GRID OF POINTS"},
        {"sh_pl_grib2", {}, "SPHERICAL HARMONICS: NOT A GRID OF POINTS"},
        {"sh_pl_grib1", {{"indicatorOfParameter", 2}}, "SPHERICAL HARMONICS: NOT A GRID OF POINTS"},
        {"reduced_gg_pl_32_grib1", {}, "REDUCED GAUSSIAN GRID"},
        {"reduced_gg_pl_32_grib2", {}, "REDUCED GAUSSIAN GRID"},
        {"reduced_gg_sfc_grib1", {{"indicatorOfParameter", 200}}, "REDUCED GAUSSIAN GRID"},
        {"reduced_ll_sfc_grib1", {}, "REDUCED LATITUDE/LONGITUDE GRID"},
        {"regular_ll_sfc_grib1",
         {{"dataRepresentationType", 10}},
         "ROTATED LATITUDE/LONGITUDE GRID"},
        {"regular_ll_sfc_grib2",
         {{"gridDefinitionTemplateNumber", 1}},
         "ROTATED LATITUDE/LONGITUDE GRID"},
        // NCEP's staggered rotated grid of its native-level runs.
        {"regular_ll_sfc_grib2",
         {{"centre", 7}, {"gridDefinitionTemplateNumber", 32769}},
         "ROTATED LATITUDE/LONGITUDE GRID"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sample);
        const ConvertResult r = convert_bytes("refused.grib", sample_message(c.sample, c.keys));
        EXPECT_EQ(r.exit_code, 3) << r.reason;
        EXPECT_EQ(r.unmapped, 0);
        EXPECT_EQ(r.skipped, 1);
        EXPECT_TRUE(runlog::captured_contains("message 1 skipped: " + std::string(c.reason)))
            << log_text();
        EXPECT_FALSE(runlog::captured_contains("not converted"));
    }
}

// One damaged message among others: the whole messages around it are
// converted, the damaged one is named by its number and offset, and the
// run ends non-zero.
TEST_F(OtherProducers, ADamagedMessageCostsOnlyItself) {
    const Bytes t = sample_message(kPressureLevels1, ecmwf1(130, 100, 850), temperature);
    const Bytes z = sample_message(kPressureLevels1, ecmwf1(129, 100, 500),
                                   [](double lat, double lon) { return kG * heights(lat, lon); });
    const Bytes u = sample_message(
        "regular_ll_pl_grib2",
        {{"discipline", 0}, {"parameterCategory", 2}, {"parameterNumber", 2}, {"level", 250}},
        [](double lat, double) { return 20 + lat / 2; });
    ASSERT_FALSE(t.empty() || z.empty() || u.empty());
    // GRIB1's length in octets 5-7, 20 octets short of its "7777".
    Bytes short_length = z;
    const std::size_t length = z.size() - 20;
    for (int k = 0; k < 3; ++k)
        short_length[4 + static_cast<std::size_t>(k)] =
            static_cast<unsigned char>(length >> (8 * (2 - k)));
    Bytes cut_short(z.begin(), z.end() - 30);
    const struct {
        const char* what;
        Bytes file;
        const char* named;
        std::vector<std::pair<const char*, const char*>> kept;
    } cases[] = {
        {"a length that does not reach its 7777",
         joined({&t, &short_length, &u}),
         "does not end with \"7777\"",
         {{"TEMP", " 850"}, {"UGRD", " 250"}}},
        {"cut short before the next",
         joined({&t, &cut_short, &u}),
         "does not end with \"7777\"",
         {{"TEMP", " 850"}, {"UGRD", " 250"}}},
        {"cut short at the end",
         joined({&t, &u, &cut_short}),
         "are present",
         {{"TEMP", " 850"}, {"UGRD", " 250"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ConvertResult r = convert_bytes("damaged.grib", c.file);
        EXPECT_EQ(r.exit_code, 1);
        const bool at_end = std::string(c.what) == "cut short at the end";
        const std::string where = at_end
                                      ? "message 3 at offset " + std::to_string(t.size() + u.size())
                                      : "message 2 at offset " + std::to_string(t.size());
        EXPECT_NE(r.reason.find(where + " is truncated or corrupt"), std::string::npos) << r.reason;
        EXPECT_NE(r.reason.find(c.named), std::string::npos) << r.reason;
        EXPECT_EQ(r.converted, 2);
        ASSERT_FALSE(r.written.empty());
        std::size_t found = 0;
        for (const fs::path& w : r.written)
            for (const auto& [param, level] : c.kept)
                found += !stored(w, param, level, 0).empty();
        EXPECT_EQ(found, c.kept.size());
    }
}

// The shared GFS run's fields at hour 72, as ecCodes decodes them, by
// short name and level (hPa; 0 for sea level), on its 2.5-degree global
// grid from 90N 0E (rows from the north).
std::map<std::pair<std::string, long>, std::vector<double>> gfs_fields(const fs::path& file) {
    std::map<std::pair<std::string, long>, std::vector<double>> out;
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) return out;
    int err = 0;
    codes_grib_multi_support_on(nullptr); // u and v share a message
    while (codes_handle* h = codes_handle_new_from_file(nullptr, f, PRODUCT_GRIB, &err)) {
        char name[64] = {}, level_type[64] = {};
        size_t a = sizeof name, b = sizeof level_type;
        long level = 0;
        codes_get_string(h, "shortName", name, &a);
        codes_get_string(h, "typeOfLevel", level_type, &b);
        codes_get_long(h, "level", &level);
        const std::string kind = level_type;
        if (kind == "isobaricInhPa" || kind == "meanSea") {
            size_t n = 0;
            codes_get_size(h, "values", &n);
            std::vector<double> v(n);
            if (codes_get_double_array(h, "values", v.data(), &n) == 0)
                out.emplace(std::make_pair(std::string(name), kind == "meanSea" ? 0 : level),
                            std::move(v));
        }
        codes_handle_delete(h);
    }
    codes_grib_multi_support_off(nullptr);
    std::fclose(f);
    return out;
}

// An ECMWF pressure-level run in GRIB1 (table 128 on the GFS run's grid):
// geopotential, temperature, winds, relative humidity and relative
// vorticity at six levels and the sea-level pressure at the surface's
// level type, of the GFS run's values. Without `with_1000`, no field of
// 1000 hPa (and the run a day later).
Bytes ecmwf_run(const std::map<std::pair<std::string, long>, std::vector<double>>& gfs,
                bool with_1000) {
    const Keys grid = {{"Ni", 144},
                       {"Nj", 73},
                       {"latitudeOfFirstGridPoint", 90000},
                       {"longitudeOfFirstGridPoint", 0},
                       {"latitudeOfLastGridPoint", -90000},
                       {"longitudeOfLastGridPoint", 357500},
                       {"iDirectionIncrement", 2500},
                       {"jDirectionIncrement", 2500},
                       {"dataDate", with_1000 ? 20111011 : 20111012},
                       {"dataTime", 0}};
    const auto at = [](const std::vector<double>& v, double scale, bool less_coriolis) {
        return [&v, scale, less_coriolis](double lat, double lon) {
            const auto j = static_cast<std::size_t>(std::lround((90 - lat) / 2.5));
            const auto i = static_cast<std::size_t>(std::lround(lon / 2.5)) % 144;
            return v[j * 144 + i] * scale -
                   (less_coriolis ? kTwoOmega * std::sin(lat * std::numbers::pi / 180) : 0.0);
        };
    };
    Bytes run;
    const struct {
        const char* gfs;
        long parameter;
        double scale;
        bool less_coriolis;
    } fields[] = {{"gh", 129, kG, false}, {"t", 130, 1, false}, {"u", 131, 1, false},
                  {"v", 132, 1, false},   {"r", 157, 1, false}, {"absv", 138, 1, true}};
    for (const long level : {1000L, 850L, 700L, 500L, 300L, 250L})
        for (const auto& f : fields) {
            const auto v = gfs.find({f.gfs, level});
            if (v == gfs.end() || (level == 1000 && !with_1000)) continue;
            Keys keys = grid;
            for (const Key& k : ecmwf1(f.parameter, 100, level))
                keys.push_back(k);
            const Bytes m =
                sample_message(kPressureLevels1, keys, at(v->second, f.scale, f.less_coriolis));
            run.insert(run.end(), m.begin(), m.end());
        }
    if (const auto msl = gfs.find({"prmsl", 0}); msl != gfs.end()) {
        Keys keys = grid;
        for (const Key& k : ecmwf1(151, 1, 0))
            keys.push_back(k);
        const Bytes m = sample_message(kSurface1, keys, at(msl->second, 1, false));
        run.insert(run.end(), m.begin(), m.end());
    }
    return run;
}

// An ECMWF pressure-level run converted by the default table and drawn by
// the built program with the daily charts of a GFS run: heights, thickness,
// vorticity, temperature with winds, sea-level pressure and humidity. Its
// heights are ecCodes' geopotential over g within 0.1 m; a chart of a level
// the run lacks fails naming the field.
TEST_F(OtherProducers, AnEcmwfPressureLevelRunDrawsTheDailyChartsOfAGfsRun) {
    NIMBO_REQUIRE_SHARED_DATA("grib2");
    const fs::path program = nimbo::testing::built_program();
    if (program.empty()) GTEST_SKIP() << "NIMBO_BIN_DIR is not set";
    ASSERT_TRUE(setup::write_sample_folder(folder_.path()));
    const auto gfs = gfs_fields(nimbo::testing::shared_data("grib2") / "pygrib" / "gfs.grb");
    ASSERT_TRUE(gfs.count({"gh", 500}) && gfs.count({"prmsl", 0}));

    const Bytes whole = ecmwf_run(gfs, true);
    const fs::path in = folder_.path() / "ecmwf-pl.grib1";
    write_bytes(in, whole);
    ConvertResult r = convert({in});
    ASSERT_EQ(r.exit_code, 0) << r.reason;
    EXPECT_EQ(r.unmapped, 0);
    ASSERT_EQ(r.written.size(), 1u);
    const std::string name = r.written[0].filename().string();

    // The 500 hPa heights: the first of the fourth level's six fields.
    const int z500 = 3 * 6 + 1;
    const Message z = eccodes_message(in, z500);
    ASSERT_TRUE(z.ok);
    const std::vector<float> hght = stored(r.written[0], "HGHT", " 500", 0);
    ASSERT_EQ(hght.size(), z.value.size());
    double worst = 0;
    for (long j = 0; j < z.nj; ++j)
        for (long i = 0; i < z.ni; ++i)
            worst = std::max(worst, std::fabs(hght[static_cast<std::size_t>(j * z.ni + i)] -
                                              z.value[z.at(i, j)] / kG));
    EXPECT_LT(worst, 0.1) << "m from ecCodes' z / g";

    const fs::path keep = program.parent_path() / "keep-picture";
    for (const char* line :
         {"HGHT 500", "HGHT LDIF LAYR 1000 500", "AVOR 500", "TEMP 850 & BARB WIND 850", "PMSL",
          "HGHT 500 C060 & AVOR 500 CTFC NULL", "PMSL MSL C004 & HGHT LDIF LAYR 1000 500 C060",
          "UGRD VGRD BARB 850 & TEMP 850 CTFC NULL", "RELH 700"}) {
        SCOPED_TRACE(line);
        const fs::path png = folder_.path() / "chart.png";
        fs::remove(png);
        const auto run =
            nimbo::testing::run_program(keep, folder_.path(), {png.string(), name, line});
        EXPECT_EQ(run.exit_status, 0) << run.err;
        EXPECT_TRUE(fs::exists(png));
    }

    // Without 1000 hPa the thickness names what it lacks.
    write_bytes(in, ecmwf_run(gfs, false));
    r = convert({in});
    ASSERT_EQ(r.written.size(), 1u) << r.reason;
    const auto lacking = nimbo::testing::run_program(
        program, folder_.path(), {r.written[0].filename().string(), "HGHT LDIF LAYR 1000 500"});
    EXPECT_NE(lacking.exit_status, 0);
    EXPECT_NE(lacking.err.find("HGHT"), std::string::npos) << lacking.err;
}

} // namespace

} // namespace other_producers_test
