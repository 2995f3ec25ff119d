// DATA\GRIBPARM.DAT as the converters read it: a line that is not well
// formed (a quote left open, a number out of its range, a name the program
// could not ask for or that would leave the data folder) is refused with
// its number and its fault, and the converter stops before it converts
// anything; the shipped table is taken whole.
#include <fstream>
#include <string>
#include <vector>

#include "grib_set_support.h"
#include "grib_test_support.h"
#include "gribtable.h"

// Its own namespace: compiled together with other test files.
namespace table_lines_test {

namespace fs = std::filesystem;
using namespace nimbo;
using namespace nimbo::converters;
using namespace nimbo::converters::testing;

namespace {

TEST_F(GribConverter, EveryMalformedTableLineIsRefusedWithItsNumber) {
    const struct {
        std::string line;
        const char* fault;
    } cases[] = {
        // Quotes left open: the line is no blank line.
        {"LEVEL 2 100 * \"____ 100", "a quote is not closed"},
        {"FIELD 1 74:128.167 1 * TEMP \"  2M", "a quote is not closed"},
        // Numbers beyond what their words hold.
        {"LEVEL 2 -5 * \"____\"", "the level type \"-5\" is not a whole number from 0 to 255"},
        {"LEVEL 2 1e19 * \"____\"", "the level type \"1e19\" is not a whole number"},
        {"LAYER 1 300 * \"B###\"", "the level type \"300\" is not a whole number"},
        {"FIELD 2 0.0.0 103 nan TEMP \"  2M\"", "the level value \"nan\" is neither"},
        {"LEVEL 2 100 * \"____\" 0", "the divisor \"0\" is no number from 1E-9 to 1E9"},
        {"LEVEL 2 100 * \"____\" -100", "the divisor \"-100\""},
        {"FIELD 2 0.0.0 103 2 TEMP \"  2M\" 1e300", "the scale \"1e300\" is no number of 1E-9"},
        {"PARM 2 0.0.0 TEMP 0", "the scale \"0\""},
        {"PARM 2 0.0.0 TEMP 1 1e300", "the offset \"1e300\" is neither CORIOLIS nor a number"},
        {"MODEL -7 * GFS", "the centre \"-7\" is not a whole number from 0 to 65535"},
        {"MODEL 70000 * GFS", "the centre \"70000\""},
        {"MODEL 1e300 * GFS", "the centre \"1e300\""},
        {"MODEL 7 -3 GFS", "the process \"-3\" is neither \"*\" nor a whole number"},
        {"PARM 3 0.0.0 TEMP", "the edition \"3\" is not 1 or 2"},
        // Names and codes the program could not ask for, or that would
        // lead out of the data folder.
        {"MODEL 7 * ../", "the model \"../\" is not three letters and digits"},
        {"PARM 2 0.0.0 ../x", "the name \"../x\" is not one to four capital letters and digits"},
        {"FIELD 2 0.0.0 103 2 \"TE P\" \"  2M\"", "the name \"TE P\" is not"},
        {std::string("PARM 2 0.0.0 TE") + '\0' + "P", "the name \"TE\\x00P\" is not"},
        {"PARM 2 0.0.0 T\xffP", "the name \"T\\xFFP\" is not"},
        {"PARM 2 0.0.0 temp", "the name \"temp\" is not"},
        {"MOSPARM 2 0.1.8:p FI01", "the name FI01 begins \"FI\", which names a data file"},
        {"LEVEL 2 100 * \"8./.\"", "the level code \"8./.\" is not four capital letters"},
        {"LAYER 2 108 * \"    \" 100", "the level code \"    \" is not four capital letters"},
        // Words of no line.
        {"PARAM 2 0.0.0 TEMP", "\"PARAM\" is not PARM, MOSPARM, LEVEL, LAYER, FIELD or MODEL"},
        {"PARM 2 0.0.0", "PARM takes an edition, a key, a name"},
    };
    const fs::path file = folder_.path() / "table.dat";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        // Third, between sound lines: its number is said, and its text.
        std::ofstream(file, std::ios::binary) << "# a table\nPARM 1 98:128.130 TEMP\n"
                                              << c.line << "\nLEVEL 2 100 * \"____\" 100\n";
        GribTable t;
        std::string error;
        EXPECT_FALSE(t.load(file, error));
        EXPECT_NE(error.find(" line 3: " + std::string(c.fault)), std::string::npos) << error;
    }
    // The shipped table is taken whole.
    GribTable t;
    std::string error;
    EXPECT_TRUE(t.load(resolve("DATA\\GRIBPARM.DAT"), error)) << error;
}

// The converter refuses the table before it decodes a message, naming the
// line, and writes nothing.
TEST_F(GribConverter, AMalformedTableLineStopsTheConversion) {
    int lines = 0;
    {
        std::ifstream in(resolve("DATA\\GRIBPARM.DAT"));
        for (std::string l; std::getline(in, l);)
            ++lines;
    }
    add_table_line("PARM 2 0.0.0 ../x");
    const fs::path in = folder_.path() / "t.grib2";
    write_bytes(in, sample_message("regular_ll_pl_grib2", {}, [](double, double) { return 280; }));
    const ConvertResult r = convert({in});
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_NE(r.reason.find("GRIBPARM.DAT line " + std::to_string(lines + 1) + ": the name"),
              std::string::npos)
        << r.reason;
    EXPECT_TRUE(data_files().empty());
}

} // namespace

} // namespace table_lines_test
