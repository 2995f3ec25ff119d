// The station tables made from the public station list: the line layout,
// and the committed tables equal what the tool makes of the list.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "stations/station_table.h"
#include "support/fixtures.h"

namespace {

using namespace nimbo::stations;

// The file's lines without their newlines. A file that cannot be opened gives an empty vector,
// which fails the comparison with a table that has lines.
std::vector<std::string> file_lines(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);)
        lines.push_back(l);
    return lines;
}

TEST(StationTables, ListLinesBecomeTableLines) {
    std::istringstream list(
        "! comment\n"
        "NEBRASKA           19-DEC-18\n"
        "CD  STATION         ICAO  IATA  SYNOP   LAT     LONG   ELEV   M  N  V  U  A  C\n"
        "CO DENVER (DIA)     KDEN  DEN   72565  39 51N  104 39W 1640   X     U     A    0 US\n"
        "NE OMAHA/VALLEY/88D KOAX        72558  41 19N  096 22W  350      X     X     F 8 US\n"
        "NE SOMEWHERE              SMW          41 00N  096 00W  350                    6 US\n"
        "   NOWHERE                             10 00S  010 30E    5                    2 ZZ\n"
        "   SYDNEY           YSSY  SYD   94767  33 57S  151 11E    6   X     T          1 AU\n"
        "\n");
    const Tables t = convert_station_list(list);
    // Of the five station lines NOWHERE drops out; the comment, the two heading lines and the
    // blank line give no entry.
    ASSERT_EQ(t.all.size(), 4u); // no identifier: left out
    // Degrees and minutes become signed decimal degrees: 39 51N is 39 + 51/60 = 39.85, and 104 39W
    // is -104.65. The synoptic number 72565 gains a final zero.
    EXPECT_EQ(t.all[0], "KDEN  39.85-104.65 1640  725650 DENVER (DIA)                   CO US");
    EXPECT_EQ(t.all[1].substr(0, 31), "KOAX  41.32 -96.37  350  725580");
    // Without an ICAO identifier the three-letter one stands in, set right in the four columns;
    // the missing synoptic number leaves blanks.
    EXPECT_EQ(t.all[2].substr(0, 31), " SMW  41.00 -96.00  350        ");
    EXPECT_EQ(t.all[3].substr(0, 18), "YSSY -33.95 151.18");
    for (const std::string& l : t.all)
        EXPECT_EQ(l.size(), 68u);
    // Denver has 0 and Sydney 1; Omaha's 8 and SOMEWHERE's 6 keep them out.
    ASSERT_EQ(t.prime.size(), 2u); // priorities 0 to 4
    EXPECT_EQ(t.prime[1], t.all[3]);
}

TEST(StationTables, CommittedTablesAreTheToolsOutput) {
    NIMBO_REQUIRE_SHARED_DATA("stations");
    std::ifstream list(nimbo::testing::shared_data("stations") / "stations.txt");
    const Tables t = convert_station_list(list);
    const std::filesystem::path data = std::filesystem::path(NIMBO_RESOURCE_DIR) / "DATA";
    // Compared line by line and in order, so a change to the list or the conversion that alters
    // the output needs both tables made again.
    EXPECT_EQ(file_lines(data / "STNID.DAT"), t.all);
    EXPECT_EQ(file_lines(data / "STNID-PRIME.DAT"), t.prime);
    EXPECT_EQ(t.prime.size(), 325u);
}

} // namespace
