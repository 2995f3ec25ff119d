// Every number under the name asked: a field the data file stores is
// shown under its own name, at its own level, before any other it could
// stand in for; a field shown in place of one the file lacks is named in
// the dump and a notice. And the smaller words around them: a level the
// file lacks, operands in the wrong order, a layer's frequency, a
// section's longitudes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "app/unattended_run.h"
#include "pgdwriter/sample.h"
#include "support/program_run.h"

namespace fs = std::filesystem;

namespace {

using StoredNamesRunTest = nimbo::testing::UnattendedRunTest;
namespace pw = nimbo::pgdwriter;

struct Stored {
    const char* param;
    const char* level;
    float value;
};

// The sample with `add` at hour 12 (each a constant field), less the
// fields named in `drop`.
pw::FileSpec sample_with(const std::vector<Stored>& add, const std::vector<std::string>& drop) {
    pw::FileSpec spec = pw::sample_spec();
    std::erase_if(spec.fields, [&](const pw::Field& f) {
        return std::find(drop.begin(), drop.end(), f.param) != drop.end();
    });
    for (const Stored& s : add) {
        const float v = s.value;
        spec.fields.push_back(
            pw::formula_field(s.param, s.level, 12, [v](const pw::Point&) { return v; }));
    }
    return spec;
}

// A run that stores the name asked gives its values; a run that lacks it
// gives the field that stands in for it, named in the dump's header and a
// notice. Every alternate of the field evaluation, the diagnostic words'
// and the level fetch's.
TEST_F(StoredNamesRunTest, AStoredNameIsShownAndAnAlternateNamed) {
    const struct Case {
        std::vector<Stored> stored;
        std::vector<std::string> dropped;
        const char* line;
        double value;          // at every point
        const char* dumped_as; // the dump's name of the field
        const char* notice;    // on stderr ("" for none)
    } cases[] = {
        // The lifted indices: the name asked where the file stores it,
        // before the others of the ground.
        {{{"LFTX", " SFC", -5}, {"LFT4", " SFC", 7}}, {}, "DUMP LFTX", -5, "LFTX", ""},
        {{{"LFTX", " SFC", -5}, {"LFT4", " SFC", 7}}, {}, "DUMP LFTX 500", -5, "LFTX", ""},
        {{{"LFT4", " SFC", 7}},
         {},
         "DUMP LFTX",
         7,
         "LFT4",
         "LFTX IS NOT IN THE DATA FILE - ITS LFT4 AT SFC IS SHOWN IN ITS PLACE"},
        {{{"LIFT", " SFC", 3}, {"LFT4", " SFC", 7}}, {}, "DUMP LIFT", 3, "LIFT", ""},
        {{{"LIFT", "B015", 4}, {"LFT4", " SFC", 7}}, {}, "DUMP LIFT", 4, "LIFT", ""},
        {{{"LFTX", " SFC", -5}},
         {},
         "DUMP LIFT 850",
         -5,
         "LFTX",
         "LIFT IS NOT IN THE DATA FILE - ITS LFTX AT SFC IS SHOWN IN ITS PLACE"},
        {{{"LFT4", " SFC", 7}},
         {},
         "DUMP LFTB",
         7,
         "LFT4",
         "LFTB IS NOT IN THE DATA FILE - ITS LFT4 AT SFC IS SHOWN IN ITS PLACE"},
        // Precipitation under an older name.
        {{{"TPCP", " SFC", 3}, {"TPC6", " SFC", 2}}, {}, "DUMP TPCP", 3, "TPCP", ""},
        {{{"TPC6", " SFC", 2}},
         {},
         "DUMP TPCP",
         2,
         "TPC6",
         "TPCP IS NOT IN THE DATA FILE - ITS TPC6 AT SFC IS SHOWN IN ITS PLACE"},
        // The inhibition and the sea-level pressure under their other names.
        {{{"CINH", " SFC", -40}, {"CIN", " SFC", -30}}, {}, "DUMP CINH", -40, "CINH", ""},
        {{{"CIN", " SFC", -30}},
         {},
         "DUMP CINH",
         -30,
         "CIN",
         "CINH IS NOT IN THE DATA FILE - ITS CIN AT SFC IS SHOWN IN ITS PLACE"},
        {{{"PRES", " MSL", 1008}}, {"PMSL"}, "DUMP PMSL 500", 1008, "PRES", "ITS PRES AT MSL"},
    };
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line + (" on case " + std::to_string(k)));
        const std::string file = "NAMES" + std::to_string(k++) + ".PGD";
        ASSERT_TRUE(
            pw::write_pgd2(folder_.path() / "DATA" / file, sample_with(c.stored, c.dropped)).ok);
        fs::remove(folder_.path() / "GRIDS.OUT");
        const nimbo::testing::ProgramOutcome r = run({file, c.line});
        ASSERT_EQ(r.exit_status, 0) << r.err;
        const auto grids = nimbo::testing::dumped_grids(folder_.path() / "GRIDS.OUT");
        ASSERT_EQ(grids.size(), 1u);
        EXPECT_EQ(grids[0].param, c.dumped_as);
        for (const double v : grids[0].values)
            ASSERT_NEAR(v, c.value, 1e-3);
        if (*c.notice == '\0')
            EXPECT_EQ(r.err.find("SHOWN IN ITS PLACE"), std::string::npos) << r.err;
        else
            EXPECT_NE(r.err.find(c.notice), std::string::npos) << r.err;
    }
    // Vertical motion: the sample stores OMEG only; it stands in for
    // VVEL, its sign turned.
    fs::remove(folder_.path() / "GRIDS.OUT");
    auto r = run({"SAMPLE.PGD", "DUMP OMEG 500"});
    ASSERT_EQ(r.exit_status, 0) << r.err;
    const std::vector<double> omeg = nimbo::testing::dumped_grid(folder_.path() / "GRIDS.OUT");
    r = run({"SAMPLE.PGD", "DUMP VVEL 500"});
    ASSERT_EQ(r.exit_status, 0) << r.err;
    EXPECT_NE(r.err.find("VVEL IS NOT IN THE DATA FILE - ITS OMEG AT 500"), std::string::npos);
    const auto vvel = nimbo::testing::dumped_grids(folder_.path() / "GRIDS.OUT");
    ASSERT_EQ(vvel.size(), 1u);
    EXPECT_EQ(vvel[0].param, "OMEG");
    ASSERT_EQ(vvel[0].values.size(), omeg.size());
    for (std::size_t p = 0; p < omeg.size(); p += 97)
        EXPECT_LE(vvel[0].values[p] * omeg[p], 0.0) << p;
    EXPECT_NE(vvel[0].values, omeg);
}

// The title names the field shown where it stands in for the one asked.
TEST_F(StoredNamesRunTest, TheTitleNamesTheFieldShown) {
    ASSERT_TRUE(
        pw::write_pgd2(folder_.path() / "DATA" / "LFT4.PGD", sample_with({{"LFT4", " SFC", 7}}, {}))
            .ok);
    write("MACROS/LIFTS.CMD", "EMAC\r\nLFTX\r\nSAVS LFTX\r\nLFT4\r\nSAVS LFT4\r\n");
    const nimbo::testing::ProgramOutcome r = run({"LFT4.PGD", "LIFTS."});
    ASSERT_EQ(r.exit_status, 0) << r.err;
    const std::string log = nimbo::testing::read_text(folder_.path() / "NIMBOSCAN.LOG");
    EXPECT_NE(log.find("(LFT4 SHOWN FOR LFTX) LFTX"), std::string::npos);
    EXPECT_EQ(log.find("SHOWN FOR LFT4"), std::string::npos);
}

// A level the file lacks is refused naming it, whatever field of one
// level is asked there; a level it has reads the field where it is
// stored. ADVT and FLUX take the field, then the wind: the other order is
// refused. A plan view's frequency is dumped under the layer it is of.
TEST_F(StoredNamesRunTest, LevelsOperandsAndLayersAsComputed) {
    ASSERT_TRUE(
        pw::write_pgd2(folder_.path() / "DATA" / "CAPE.PGD", sample_with({{"CAPE", " SFC", 900},
                                                                          {"CINH", " SFC", -20},
                                                                          {"LFTX", " SFC", -2},
                                                                          {"LFT4", " SFC", -3},
                                                                          {"PWAT", " SFC", 30}},
                                                                         {}))
            .ok);
    const struct {
        const char* line;
        int exit_status;
        const char* said;   // on stderr ("" for nothing to check)
        const char* header; // in GRIDS.OUT ("" for none written)
    } cases[] = {
        {"DUMP CAPE B999", 1,
         "CAPE NOT FOUND AT LEVEL B999 HOUR 12 - THE DATA FILE HAS NO LEVEL B999", ""},
        {"DUMP CINH B999", 1, "THE DATA FILE HAS NO LEVEL B999", ""},
        {"DUMP LFTX B999", 1, "THE DATA FILE HAS NO LEVEL B999", ""},
        {"DUMP LFT4 B999", 1, "THE DATA FILE HAS NO LEVEL B999", ""},
        {"DUMP PWAT B999", 1, "THE DATA FILE HAS NO LEVEL B999", ""},
        {"DUMP PMSL 400", 1, "THE DATA FILE HAS NO LEVEL 400", ""},
        {"DUMP CAPE 500", 0, "", ":LVL= SFC:"},
        {"DUMP PWAT 850", 0, "", ":LVL= SFC:"},
        {"DUMP ADVT TEMP WIND 850", 0, "", "ADVT  850"},
        {"DUMP ADVT WIND TEMP 850", 1,
         "ADVT TAKES A FIELD AND THEN A WIND ON ITS RIGHT, AS IN \"ADVT TEMP WIND 850\"", ""},
        {"DUMP ADVT WIND 850 TEMP 700", 1, "ADVT TAKES A FIELD AND THEN A WIND", ""},
        {"DUMP ADVT TEMP 850 UGRD 850 VGRD 850", 0, "", "ADVT  850"},
        {"DUMP FLUX RELH WIND 850", 0, "", "FLUX  850"},
        {"DUMP FLUX WIND RELH 850", 1, "FLUX TAKES A FIELD AND THEN A WIND", ""},
        {"DUMP BVFS 700", 0, "", ":LVL= 500:LYR= 500/ 300"},
        {"DUMP BVFS 700", 0, "", "BVFS  500  300"},
        {"DUMP BVFQ SLYR 850 700", 0, "", "BVFQ  850  700"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        fs::remove(folder_.path() / "GRIDS.OUT");
        const nimbo::testing::ProgramOutcome r = run({"CAPE.PGD", c.line});
        EXPECT_EQ(r.exit_status, c.exit_status) << r.err;
        EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
        if (*c.header == '\0') {
            EXPECT_FALSE(fs::exists(folder_.path() / "GRIDS.OUT"));
            continue;
        }
        const std::string dump = nimbo::testing::read_text(folder_.path() / "GRIDS.OUT");
        EXPECT_NE(dump.find(c.header), std::string::npos) << dump.substr(0, 300);
    }
}

// A section's XLTN, where it runs along the longitudes, holds them
// positive west in one convention whatever longitudes the grid keeps: on
// the global run as on the sample's regional grid, across 0 and across
// 180 degrees without a jump.
TEST_F(StoredNamesRunTest, ASectionsLongitudesHaveOneConvention) {
    const auto along = [&](const std::string& file, const std::string& ends) {
        write("MACROS/XLTN.CMD", "EMAC\r\nXSCT " + ends + "\r\nDUMP XLTN\r\n");
        fs::remove(folder_.path() / "GRIDS.OUT");
        const nimbo::testing::ProgramOutcome r = run({file, "XLTN."});
        EXPECT_EQ(r.exit_status, 0) << r.err;
        std::vector<double> v = nimbo::testing::dumped_grid(folder_.path() / "GRIDS.OUT");
        std::erase_if(v, [](double x) { return x > 1e25; });
        return v;
    };
    const auto within = [](const std::vector<double>& v, double lo, double hi) {
        ASSERT_FALSE(v.empty());
        EXPECT_GE(*std::min_element(v.begin(), v.end()), lo);
        EXPECT_LE(*std::max_element(v.begin(), v.end()), hi);
    };
    within(along("SAMPLE.PGD", "30 130 35 80"), 79.9, 130.1);
    const std::string gfs =
        nimbo::testing::converted_shared_gfs(tool("NGRB2VLM32"), folder_.path());
    if (gfs.empty()) GTEST_SKIP() << "the shared GFS run is absent";
    const struct {
        const char* ends;
        double lo, hi;
    } sections[] = {
        {"30 130 35 80", 79.9, 130.1},
        {"30 155 30 80", 79.9, 155.1},
        {"30 170 30 190", 169.9, 190.1},
        {"30 10 30 -10", -10.1, 10.1},
    };
    for (const auto& s : sections) {
        SCOPED_TRACE(s.ends);
        within(along(gfs, s.ends), s.lo, s.hi);
    }
}

} // namespace
