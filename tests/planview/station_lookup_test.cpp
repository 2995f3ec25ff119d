#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "command/followup.h"
#include "core/console/messages.h"
#include "kit/dialogs.h"
#include "kit/paths.h"
#include "kit/runlog.h"
#include "planview/label_files.h"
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
    // About a dozen stations: " DEN" and "KDEN" apart, a US identifier
    // with a digit, stations outside the US; `without` leaves identifiers
    // out.
    void write_table(std::initializer_list<const char*> without = {}) {
        const std::string rows[] = {
            row("KOAX", 41.32f, -96.37f, 350, "725580", "OMAHA/VALLEY", "NE", "US"),
            row(" DEN", 39.77f, -104.87f, 1611, "724690", "DENVER", "CO", "US"),
            row("KDEN", 39.85f, -104.65f, 1640, "725650", "DENVER (DIA)", "CO", "US"),
            row("KABC", 35.50f, -97.50f, 380, "723570", "OKLAHOMA CITY", "OK", "US"),
            row("EGLL", 51.48f, -0.45f, 24, "037720", "LONDON HEATHROW", "  ", "UK"),
            row(" LBF", 41.13f, -100.68f, 847, "725620", "NORTH PLATTE", "NE", "US"),
            row("S2P1", 40.10f, -98.10f, 600, "", "SOMEWHERE FIELD", "NE", "US"),
            row("KTOP", 39.07f, -95.63f, 270, "724560", "TOPEKA", "KS", "US"),
            row("CYYC", 51.12f, -114.02f, 1084, "718770", "CALGARY", "AB", "CA"),
            row("KBIS", 46.77f, -100.75f, 503, "727640", "BISMARCK", "ND", "US"),
            row("KGJT", 39.12f, -108.53f, 1475, "724760", "GRAND JUNCTION", "CO", "US"),
            row("PANC", 61.17f, -150.02f, 38, "702730", "ANCHORAGE", "AK", "US"),
        };
        std::string text;
        for (const std::string& r : rows)
            if (std::none_of(without.begin(), without.end(),
                             [&](const char* id) { return *id && r.rfind(id, 0) == 0; }))
                text += r + "\n";
        folder_.write("DATA/STNID.DAT", text);
    }
};

struct Found {
    nimbo::StationLookupStatus iret = nimbo::StationLookupStatus::from_number(-1);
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
    write_table({"KDEN"});
    // By identifier: the position with its longitude positive west.
    Found f = info(2, "KABC ", "");
    EXPECT_EQ(f.iret, nimbo::kNoFailure);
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
    EXPECT_EQ(f.iret, nimbo::kNoFailure);
    EXPECT_EQ(f.key, " DEN");
    EXPECT_EQ(f.id, " DEN");
    EXPECT_FLOAT_EQ(f.lon, 104.87f);

    // Three letters after a blank find the K identifier on the third pass,
    // which the caller takes (the profile file's STID KTOP).
    f = info(2, " TOP ", "");
    EXPECT_EQ(f.iret, nimbo::kNoFailure);
    EXPECT_EQ(f.key, "KTOP");
    EXPECT_EQ(f.id, "KTOP");
    EXPECT_FLOAT_EQ(f.lat, 39.07f);

    // A five-digit WMO number is the station number ending in 0.
    f = info(3, "", "72357");
    EXPECT_EQ(f.iret, nimbo::kNoFailure);
    EXPECT_EQ(f.id, "KABC");
    EXPECT_EQ(f.number, "723570");

    // By number: the record's identifier.
    f = info(3, "", "037720");
    EXPECT_EQ(f.iret, nimbo::kNoFailure);
    EXPECT_EQ(f.id, "EGLL");
    EXPECT_FLOAT_EQ(f.lon, 0.45f);

    // By position: exact only.
    f = info(1, "", "", 41.32f, 96.37f);
    EXPECT_EQ(f.iret, nimbo::kNoFailure);
    EXPECT_EQ(f.id, "KOAX");
    EXPECT_EQ(f.name, "OMAHA/VALLEY");
    f = info(1, "", "", 41.321f, 96.37f);
    EXPECT_EQ(f.iret, nimbo::kNoSuchStation);
}

TEST_F(StationLookup, StationRecordNotFoundLeavesEveryArgument) {
    write_table();
    for (const Found& f : {info(2, "KXYZ ", ""), info(3, "", "999990"), info(1, "", "", 1, 2)}) {
        EXPECT_EQ(f.iret, nimbo::kNoSuchStation);
        EXPECT_EQ(f.id, "x");
        EXPECT_EQ(f.number, "x");
        EXPECT_EQ(f.name, "x");
        EXPECT_EQ(f.country, "x");
        EXPECT_EQ(f.elevation, -1);
    }
    EXPECT_EQ(info(2, "KXYZ ", "").key, "KXYZ");
    EXPECT_EQ(info(2, "KXYZ ", "").lat, -1);

    // No table: kStationTableUnreadable, its line in the log, and no table
    // created.
    std::filesystem::remove(nimbo::resolve("DATA\\STNID.DAT"));
    nimbo::runlog::clear_captured();
    EXPECT_EQ(info(2, "KABC ", "").iret, nimbo::kStationTableUnreadable);
    ASSERT_FALSE(nimbo::runlog::captured().empty());
    EXPECT_NE(nimbo::runlog::captured().front().find(" ****ERROR OPENING DATA\\STNID.DAT"),
              std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(nimbo::resolve("DATA\\STNID.DAT")));
}

TEST_F(StationLookup, PositionOfAnIdentifierOverThreePasses) {
    struct Case {
        const char* stn;
        const char* without; // left out of the table
        nimbo::StationLookupStatus iret;
        float lat, lon;
    };
    const Case cases[] = {
        {"KABC", "", nimbo::kNoFailure, 35.5f, 97.5f},
        {"den", "", nimbo::kNoFailure, 39.77f, 104.87f},      // case ignored, " DEN" before "KDEN"
        {"KDEN", "", nimbo::kNoFailure, 39.85f, 104.65f},     // its own record
        {"KDEN", "KDEN", nimbo::kNoFailure, 39.77f, 104.87f}, // " DEN" on the second pass
        {"DEN", " DEN", nimbo::kNoFailure, 39.85f, 104.65f},  // "KDEN" on the third
        {"OAX", "", nimbo::kNoFailure, 41.32f, 96.37f},
        {"    koax", "", nimbo::kNoFailure, 41.32f, 96.37f},
        {"XYZ", "", nimbo::kNoSuchStation, 0, 0},
    };
    for (const Case& c : cases) {
        write_table({c.without});
        float lat = -1, lon = -1;
        nimbo::StationLookupStatus iret = nimbo::StationLookupStatus::from_number(-1);
        STLTLN(nimbo::C8(c.stn), lat, lon, iret);
        EXPECT_EQ(iret, c.iret) << c.stn;
        EXPECT_FLOAT_EQ(lat, c.lat) << c.stn;
        EXPECT_FLOAT_EQ(lon, c.lon) << c.stn;
    }
    // A record that does not read, or no table at all:
    // kStationTableUnreadable, no table created.
    folder_.write("DATA/STNID.DAT", "KAAA  **.** -97.00\n");
    float lat = -1, lon = -1;
    nimbo::StationLookupStatus iret = nimbo::StationLookupStatus::from_number(-1);
    STLTLN(nimbo::C8("KABC"), lat, lon, iret);
    EXPECT_EQ(iret, nimbo::kStationTableUnreadable);
    std::filesystem::remove(nimbo::resolve("DATA\\STNID.DAT"));
    STLTLN(nimbo::C8("KABC"), lat, lon, iret);
    EXPECT_EQ(iret, nimbo::kStationTableUnreadable);
    EXPECT_EQ(lat, 0);
    EXPECT_FALSE(std::filesystem::exists(nimbo::resolve("DATA\\STNID.DAT")));
}

// Dialog answers: field values, then a button.
nimbo::DialogAnswer answer(std::vector<std::pair<int32_t, std::string>> fields, int32_t button) {
    nimbo::DialogAnswer a;
    for (auto& [id, text] : fields)
        a.values.emplace_back(id, text);
    a.button = button;
    return a;
}

std::vector<std::string> texts(const StationTexts& t) {
    std::vector<std::string> out;
    for (const auto& x : t)
        out.push_back(x.trimmed());
    return out;
}

TEST_F(StationLookup, EntryDialogFindsIdentifiersAndNumbersOverFivePasses) {
    write_table();
    LBINIT(); // the hemisphere letters
    StationTexts text;
    nimbo::StationLookupStatus iret = nimbo::StationLookupStatus::from_number(-1);
    // A five-digit WMO number: the six-digit station number on pass 5.
    nimbo::script_dialog(110, answer({{1041, "72558"}}, 1042));
    STNIDLKUP(1, text, iret);
    EXPECT_EQ(iret, nimbo::kNoFailure);
    EXPECT_EQ(texts(text), (std::vector<std::string>{"41.32", "N", " 96.37", "W", "", "", "", ""}));
    // Two stations, the right one before the left one in the table; "lbf"
    // as " LBF" on the second pass.
    nimbo::script_dialog(111, answer({{1045, "ktop"}, {1044, "KLBF"}}, 1046));
    STNIDLKUP(2, text, iret);
    EXPECT_EQ(iret, nimbo::kNoFailure);
    EXPECT_EQ(texts(text),
              (std::vector<std::string>{"39.07", "N", " 95.63", "W", "41.13", "N", "100.68", "W"}));
    // Unknown: a beep and the dialog again; Cancel then.
    nimbo::runlog::clear_captured();
    nimbo::script_dialog(110, answer({{1041, "ZZZZ"}}, 1042));
    nimbo::script_dialog(110, answer({}, 1043));
    STNIDLKUP(1, text, iret);
    EXPECT_EQ(iret, nimbo::kStationDialogCancelled);
    EXPECT_TRUE(nimbo::runlog::captured_contains("BEEP"));
    EXPECT_EQ(
        std::count_if(nimbo::runlog::captured().begin(), nimbo::runlog::captured().end(),
                      [](const std::string& l) { return l == "DIALOG 110 Station ID Entry"; }),
        2);
    // Two equal keys never count as found; unscripted, the dialog answers
    // Cancel.
    nimbo::script_dialog(111, answer({{1045, "KTOP"}, {1044, "KTOP"}}, 1046));
    STNIDLKUP(2, text, iret);
    EXPECT_EQ(iret, nimbo::kStationDialogCancelled);
    EXPECT_TRUE(nimbo::shown_dialogs().empty());
    // No table: message 2, kStationTableUnreadable, no table created.
    std::filesystem::remove(nimbo::resolve("DATA\\STNID.DAT"));
    nimbo::script_dialog(110, answer({{1041, "KOAX"}}, 1042));
    STNIDLKUP(1, text, iret);
    EXPECT_EQ(iret, nimbo::kStationTableUnreadable);
    EXPECT_NE(nimbo::last_message_line().find("DATA\\STNID.DAT STNIDLKUP"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(nimbo::resolve("DATA\\STNID.DAT")));
}

TEST_F(StationLookup, TextRowFormAsksAndLooksUp) {
    write_table();
    nimbo::script_followup_answer("den KTOP");
    float lat1 = 0, lon1 = 0, lat2 = 0, lon2 = 0;
    nimbo::StationLookupStatus iret = nimbo::StationLookupStatus::from_number(-1);
    STNLTLN(2, lat1, lon1, lat2, lon2, iret);
    EXPECT_EQ(iret, nimbo::kNoFailure);
    EXPECT_FLOAT_EQ(lat1, 39.77f);
    EXPECT_FLOAT_EQ(lon2, 95.63f);
    EXPECT_TRUE(nimbo::runlog::captured_contains("Type left and right station id:"));
    nimbo::script_followup_answer("QQQQ");
    STNLTLN(1, lat1, lon1, lat2, lon2, iret);
    EXPECT_EQ(iret, nimbo::kNoSuchStation);
    // A section's look-up needs two identifiers.
    nimbo::script_followup_answer("KTOP");
    STNLTLN(2, lat1, lon1, lat2, lon2, iret);
    EXPECT_EQ(iret, nimbo::kTooFewStationIds);
}

// The shipped table, made from the public station list.
TEST_F(StationLookup, ConvertedTableHoldsTheRealStations) {
    NIMBO_REQUIRE_SHARED_DATA("stations");
    Found f = info(2, "KDEN ", "");
    ASSERT_EQ(f.iret, nimbo::kNoFailure);
    EXPECT_FLOAT_EQ(f.lat, 39.85f);
    EXPECT_FLOAT_EQ(f.lon, 104.65f);
    EXPECT_FLOAT_EQ(f.elevation, 1640);
    EXPECT_EQ(f.number, "725650");
    f = info(3, "", "725580");
    ASSERT_EQ(f.iret, nimbo::kNoFailure);
    EXPECT_EQ(f.id, "KOAX");
}

} // namespace
