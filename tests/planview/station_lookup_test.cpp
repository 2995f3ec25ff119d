#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

#include "kit/paths.h"
#include "kit/runlog.h"
#include "planview/station_lookup.h"
#include "support/fixtures.h"

namespace {

class StationLookup : public nimbo::testing::NimboTest {
  protected:
    // One table line in the table's columns.
    static std::string row(const char* id, float lat, float lon, int elevation, const char* number,
                           const char* name, const char* state, const char* country) {
        char buf[128];
        std::snprintf(buf, sizeof buf, "%-5s%6.2f%7.2f%5d  %-6s %-30s %-2s %-2s", id, lat, lon,
                      elevation, number, name, state, country);
        return buf;
    }
    void write_table() {
        folder_.write(
            "DATA/STNID.DAT",
            row("KOAX", 41.32f, -96.37f, 350, "725580", "OMAHA/VALLEY", "NE", "US") + "\n" +
                row(" DEN", 39.77f, -104.87f, 1611, "724690", "DENVER", "CO", "US") + "\n" +
                row("KABC", 35.50f, -97.50f, 380, "723570", "OKLAHOMA CITY", "OK", "US") + "\n" +
                row("EGLL", 51.48f, -0.45f, 24, "037720", "LONDON HEATHROW", "  ", "UK") + "\n");
    }
};

struct Found {
    int32_t iret = -1;
    nimbo::FixedText<5> key, id{"x"};
    nimbo::FixedText<6> number{"x"};
    nimbo::FixedText<30> name{"x"};
    nimbo::C2 state{"x"}, country{"x"};
    float lat = -1, lon = -1, elevation = -1;
};

Found info(int32_t mode, const char* id, const char* number, float lat = -1, float lon = -1) {
    Found f;
    f.key = id;
    f.lat = lat;
    f.lon = lon;
    STNIDINFO(mode, f.key, f.id, nimbo::FixedText<6>(number), f.number, f.name, f.state, f.country,
              f.lat, f.lon, f.elevation, f.iret);
    return f;
}

TEST_F(StationLookup, StationRecordByIdentifierNumberOrExactPosition) {
    write_table();
    // By identifier: the position with its longitude positive west.
    Found f = info(2, "KABC ", "");
    EXPECT_EQ(f.iret, 0);
    EXPECT_EQ(f.id, "KABC");
    EXPECT_EQ(f.number, "723570");
    EXPECT_EQ(f.name, "OKLAHOMA CITY");
    EXPECT_EQ(f.state, "OK");
    EXPECT_EQ(f.country, "US");
    EXPECT_FLOAT_EQ(f.lat, 35.5f);
    EXPECT_FLOAT_EQ(f.lon, 97.5f);
    EXPECT_FLOAT_EQ(f.elevation, 380);

    // KDEN finds the three-letter DEN on the second pass and leaves the
    // blank-led key in the caller's identifier.
    f = info(2, "KDEN ", "");
    EXPECT_EQ(f.iret, 0);
    EXPECT_EQ(f.key, " DEN");
    EXPECT_EQ(f.id, " DEN");
    EXPECT_FLOAT_EQ(f.lon, 104.87f);

    // By number: the record's identifier.
    f = info(3, "", "037720");
    EXPECT_EQ(f.iret, 0);
    EXPECT_EQ(f.id, "EGLL");
    EXPECT_FLOAT_EQ(f.lon, 0.45f);

    // By position: exact only.
    f = info(1, "", "", 41.32f, 96.37f);
    EXPECT_EQ(f.iret, 0);
    EXPECT_EQ(f.id, "KOAX");
    EXPECT_EQ(f.name, "OMAHA/VALLEY");
    f = info(1, "", "", 41.321f, 96.37f);
    EXPECT_EQ(f.iret, 999);
}

TEST_F(StationLookup, StationRecordNotFoundLeavesEveryArgument) {
    write_table();
    for (const Found& f : {info(2, "KXYZ ", ""), info(3, "", "999990"), info(1, "", "", 1, 2)}) {
        EXPECT_EQ(f.iret, 999);
        EXPECT_EQ(f.id, "x");
        EXPECT_EQ(f.number, "x");
        EXPECT_EQ(f.name, "x");
        EXPECT_EQ(f.country, "x");
        EXPECT_EQ(f.elevation, -1);
    }
    EXPECT_EQ(info(2, "KXYZ ", "").key, "KXYZ");
    EXPECT_EQ(info(2, "KXYZ ", "").lat, -1);

    // No table: status 1, its line in the log, and no table created.
    std::filesystem::remove(nimbo::resolve("DATA\\STNID.DAT"));
    nimbo::runlog::clear_captured();
    EXPECT_EQ(info(2, "KABC ", "").iret, 1);
    ASSERT_FALSE(nimbo::runlog::captured().empty());
    EXPECT_NE(nimbo::runlog::captured().front().find(" ****ERROR OPENING DATA\\STNID.DAT"),
              std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(nimbo::resolve("DATA\\STNID.DAT")));
}

TEST_F(StationLookup, PositionOfAnIdentifierOverThreePasses) {
    write_table();
    struct Case {
        const char* stn;
        int32_t iret;
        float lat, lon;
    };
    const Case cases[] = {
        {"KABC", 0, 35.5f, 97.5f},       {"den", 0, 39.77f, 104.87f}, // case ignored
        {"KDEN", 0, 39.77f, 104.87f},                                 // second pass
        {"OAX", 0, 41.32f, 96.37f},                                   // third pass
        {"    koax", 0, 41.32f, 96.37f}, {"XYZ", 999, 0, 0},
    };
    for (const Case& c : cases) {
        float lat = -1, lon = -1;
        int32_t iret = -1;
        STLTLN(nimbo::C8(c.stn), lat, lon, iret);
        EXPECT_EQ(iret, c.iret) << c.stn;
        EXPECT_FLOAT_EQ(lat, c.lat) << c.stn;
        EXPECT_FLOAT_EQ(lon, c.lon) << c.stn;
    }
    // A record that does not read, or no table at all: status 1, no table
    // created.
    folder_.write("DATA/STNID.DAT", "KAAA  **.** -97.00\n");
    float lat = -1, lon = -1;
    int32_t iret = -1;
    STLTLN(nimbo::C8("KABC"), lat, lon, iret);
    EXPECT_EQ(iret, 1);
    std::filesystem::remove(nimbo::resolve("DATA\\STNID.DAT"));
    STLTLN(nimbo::C8("KABC"), lat, lon, iret);
    EXPECT_EQ(iret, 1);
    EXPECT_EQ(lat, 0);
    EXPECT_FALSE(std::filesystem::exists(nimbo::resolve("DATA\\STNID.DAT")));
}

} // namespace
