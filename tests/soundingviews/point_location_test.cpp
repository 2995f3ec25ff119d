/*
 * Runs one-line view commands through read_point_location and checks what comes back: a filled
 * PointRequest when the line names a place, or a refusal with a message. The options passed with
 * the line decide which words are accepted and which view name the message carries, so the tests
 * pick them per line before the call. Results also land in shared state: the captured log, the
 * outcome reasons and the parcel number in PCLBLK. The tests therefore clear or preset that state
 * before the calls whose effect they check. The last test goes one step up, to POINTPROFILE, with
 * a line whose location cannot be read.
 */
#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "core/console/run_outcome.h"
#include "core/state/request.h"
#include "kit/recorder.h"
#include "kit/runlog.h"
#include "sounding/records.h"
#include "soundingviews/point_location.h"
#include "soundingviews/point_profile.h"
#include "support/kit_state.h"

namespace {

using nimbo::PointRequest;

class PointLocation : public nimbo::testing::KitTest {};

// One typed line and its expected result. The defaults after the message are what a refused line
// needs, since the request is not compared after a refusal.
struct Case {
    const char* line;
    const char* message; // empty: read
    // 1 for a latitude and longitude, 2 for a four-character identifier (compared with stid), 3
    // for a five-digit station number (compared with stnum).
    int32_t kind = 0;
    // North and west are positive: LAT35.50S LON97.50E gives -35.5 and -97.5. A station line
    // leaves both at -9999.
    float lat = -9999, lon = -9999;
    // Kept at four characters for kind 2, so the tephigram's "STID BWI" is expected as " BWI" with
    // its leading blank.
    const char* id = "";
};

TEST_F(PointLocation, FormsChecksAndMessages) {
    // A latitude and longitude win over a station on the same line, as in the two rows that also
    // hold STIDKABC and still expect kind 1. Two decimals are kept, so 101.255 reads as 101.25. A
    // latitude of 95.5 gets the same message as one that is not a number.
    const Case cases[] = {
        {"SKEW LAT35.50N LON97.50W", "", 1, 35.5f, 97.5f},
        {"SKEW LAT35.50S LON97.50E", "", 1, -35.5f, -97.5f},
        {"SKEW LAT5.5S LON97.50W", "", 1, -5.5f, 97.5f},
        {"SKEW LAT35.50NLON97.50W", "", 1, 35.5f, 97.5f},
        {"SKEW LAT40.125N LON101.255W", "", 1, 40.12f, 101.25f},
        {"skew lat35.5n lon97.5w & STIDKABC", "", 1, 35.5f, 97.5f},
        {"SKEW MUSI LAT35.5N LON97.5W STIDKABC", "", 1, 35.5f, 97.5f},
        {"SKEW STIDKABC", "", 2, -9999, -9999, "KABC"},
        {"SKEW STID KXYZ", "", 2, -9999, -9999, "KXYZ"},
        {"SKEW STID12345", "", 3, -9999, -9999, "12345"},
        {"SKEW STIDABC", "UNABLE TO LOCATE 3-LETTER STATION ID"},
        {"SKEW STID ABC", "UNABLE TO LOCATE 3-LETTER STATION ID"},
        {"SKEW STID99999", "UNABLE TO LOCATE STATION ID 99999"},
        {"SKEW STID1234X", "MISSING PROPER STATION COMMAND"},
        {"SKEW LAT35.5N", "MISSING PROPER LONGITUDE"},
        {"SKEW LON97.5W", "MISSING PROPER LATITUDE"},
        {"SKEW LATAB.CN LON97.5W", "MISSING PROPER LATITUDE"},
        {"SKEW LAT35.5N LON9X.5W", "MISSING PROPER LONGITUDE"},
        {"SKEW LAT95.5N LON97.5W", "MISSING PROPER LATITUDE"},
        {"SKEW X123", "MISSING PROPER Y GRID POINT"},
        {"SKEW X12A3Y45", "MISSING PROPER X GRID POINT"},
        {"SKEW MUSI LAT35.5N LON97.5W", "MISSING PROPER STATION COMMAND"},
        {"SKEW MUSI", "MISSING PROPER STATION COMMAND"},
        {"SKEW", "SKEW - NO LOCATION INFORMATION ENTERED"},
        {"   STUV   ", "SKEW - NO LOCATION INFORMATION ENTERED"},
        {"HODO", "HODO - NO LOCATION INFORMATION ENTERED"},
        // The tephigram's set: the word and one character, the bare word,
        // a short identifier after a blank.
        {"TEPHX", "TEPH - NO LOCATION INFORMATION ENTERED"},
        {"TEPH", "MISSING PROPER STATION COMMAND"},
        {"TEPH STID KOAX", "", 2, -9999, -9999, "KOAX"},
        {"TEPH STIDKBWI", "", 2, -9999, -9999, "KBWI"},
        {"TEPH STID BWI", "", 2, -9999, -9999, " BWI"},
        {"TEPH STIDBWI", "UNABLE TO LOCATE 3-LETTER STATION ID"},
        {"TEPH STID BW", "UNABLE TO LOCATE 3-LETTER STATION ID"},
        {"TEPH STID 99999", "UNABLE TO LOCATE STATION ID 99999"},
        {"TEPH LAT40.125N LON101.255W", "", 1, 40.12f, 101.25f},
        // A file word before the view chose the file; the place follows
        // the view word as without it.
        {"FI02 SKEW LAT35.50N LON97.50W", "", 1, 35.5f, 97.5f},
        {"FIL2 HODO STID KXYZ", "", 2, -9999, -9999, "KXYZ"},
        {"FI+1 TEPH LAT40.125N LON101.255W", "", 1, 40.12f, 101.25f},
        {"FI02 TEPH STID BWI", "", 2, -9999, -9999, " BWI"},
        {"FI02 HODO", "HODO - NO LOCATION INFORMATION ENTERED"},
        {"FIRE SKEW LAT35.5N LON97.5W", "MISSING PROPER STATION COMMAND"},
    };
    for (const Case& c : cases) {
        const std::string line = c.line;
        // The word is looked for anywhere in the line, because a file word such as FI02 may stand
        // before it. For a TEPH line the result is not used: the tephigram has its own options
        // below.
        const std::string word = line.find("HODO") != std::string::npos   ? "HODO"
                                 : line.find("STUV") != std::string::npos ? "STUV"
                                                                          : "SKEW";
        // Emptied for each case, since the checks below count exact entries on a refusal and want
        // no entry at all on a successful read.
        nimbo::runlog::clear_captured();
        nimbo::Recorder rec;
        PointRequest r;
        // A marker text: finding it unchanged after a successful read shows that only a refusal
        // writes the message.
        nimbo::C90 message("untouched");
        const auto options = line.find("TEPH") != std::string::npos
                                 ? nimbo::tephigram_line_options()
                                 : nimbo::point_line_options(word);
        const bool read = nimbo::read_point_location(line, options, r, message);
        const auto& log = nimbo::runlog::captured();
        if (*c.message) {
            EXPECT_FALSE(read) << c.line;
            EXPECT_EQ(message, c.message) << c.line;
            // In the log, and drawn into text row 2.
            EXPECT_EQ(std::count(log.begin(), log.end(), c.message), 2) << c.line;
            bool drawn = false;
            for (const auto& call : rec.named("IGrCharOut"))
                drawn |= call.text.find(c.message) != std::string::npos;
            EXPECT_TRUE(drawn) << c.line;
            continue;
        }
        ASSERT_TRUE(read) << c.line;
        EXPECT_EQ(message, "untouched") << c.line;
        EXPECT_TRUE(log.empty()) << c.line;
        EXPECT_EQ(r.kind, c.kind) << c.line;
        EXPECT_FLOAT_EQ(r.lat, c.lat) << c.line;
        EXPECT_FLOAT_EQ(r.lon, c.lon) << c.line;
        if (c.kind == 2) {
            EXPECT_EQ(r.stid, c.id) << c.line;
        }
        if (c.kind == 3) {
            EXPECT_EQ(r.stnum, c.id) << c.line;
        }
    }
    // Messages pause on the kit's clock (no test sleeps).
    EXPECT_GT(clock_.slept().count(), 0);
}

// An hour word on a point view's line is refused naming it: the view shows
// the hour in use. A station named like one is a station.
TEST_F(PointLocation, AnHourWordIsRefusedNamingIt) {
    // This is the 12 that the first two expected reasons end or continue with; changing it means
    // changing those texts too.
    nimbo::SPCBLK.IFHR = 12;
    const struct {
        const char* line;
        // The start of the expected reason, or empty when the line must be read. F024 right after
        // STID is taken as the station, so that row expects no refusal.
        const char* reason;
    } cases[] = {
        {"SKEW LAT35.5N LON97.5W F024", "F024 IS NO WORD OF SKEW - IT SHOWS THE HOUR IN USE, 12; "
                                        "A LINE BEFORE IT CHOOSES THE HOUR, AS IN \"HGHT F024\""},
        {"HODO STID KOUN F006", "F006 IS NO WORD OF HODO - IT SHOWS THE HOUR IN USE, 12"},
        {"FI02 TEPH F012 STID KOAX", "F012 IS NO WORD OF TEPH"},
        {"SKEW STID F024", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // Without this, reasons left by the row before would break the count of exactly one below.
        nimbo::outcome::clear();
        PointRequest r;
        nimbo::C90 message;
        const std::string line = c.line;
        const auto options = line.find("TEPH") != std::string::npos
                                 ? nimbo::tephigram_line_options()
                                 : nimbo::point_line_options(
                                       line.find("HODO") != std::string::npos ? "HODO" : "SKEW");
        const bool read = nimbo::read_point_location(line, options, r, message);
        EXPECT_EQ(read, !*c.reason);
        if (!*c.reason) continue;
        ASSERT_EQ(nimbo::outcome::reasons().size(), 1u);
        // rfind with position 0 can match only at the start of the string, so this is a prefix
        // test. It lets the HODO and TEPH rows give just the opening of a longer reason.
        EXPECT_EQ(nimbo::outcome::reasons()[0].rfind(c.reason, 0), 0u)
            << nimbo::outcome::reasons()[0];
    }
}

// The reason of a line without a place names the view's own forms, also
// after a file word.
TEST_F(PointLocation, AMissingPlaceNamesTheViewsForms) {
    // Both lines use the SKEW options, so the file word in the second must not change the view
    // named in the reason.
    for (const char* line : {"SKEW MUSI", "FI02 SKEW MUSI"}) {
        nimbo::outcome::clear();
        PointRequest r;
        nimbo::C90 message;
        EXPECT_FALSE(
            nimbo::read_point_location(line, nimbo::point_line_options("SKEW"), r, message));
        const std::vector<std::string> reasons = nimbo::outcome::reasons();
        // Checked first because back() on an empty vector is undefined. The hint is looked for in
        // the last reason, so earlier ones may precede it.
        ASSERT_FALSE(reasons.empty()) << line;
        EXPECT_NE(reasons.back().find("THE PLACE FOLLOWS SKEW IN ONE OF ITS FORMS: \"SKEW STID"),
                  std::string::npos)
            << line << ": " << reasons.back();
    }
}

// A grid point shares kind 1 with a latitude and longitude; grid_point tells the two apart. Blanks
// after X and Y do not matter, and the typed text is kept beside the number.
TEST_F(PointLocation, GridPointParcelKeysAndTheTrajectorySet) {
    PointRequest r;
    nimbo::C90 message;
    const auto skew = nimbo::point_line_options("SKEW");
    for (const char* line : {"SKEW X123Y45", "SKEW X 123 Y 45", "SKEW X123 Y45 MUSI"}) {
        ASSERT_TRUE(nimbo::read_point_location(line, skew, r, message)) << line;
        EXPECT_TRUE(r.grid_point) << line;
        EXPECT_EQ(r.kind, 1) << line;
        EXPECT_EQ(r.grid_x, 123) << line;
        EXPECT_EQ(r.grid_y, 45) << line;
        EXPECT_EQ(r.typed_x, "123") << line;
    }

    // When several keys stand on the line, these rows expect the lowest of their numbers: USSI
    // MLSI gives 2, not 3. No key at all gives 0, the same as MUSI.
    struct Parcel {
        const char* keys;
        int32_t parcel;
    };
    for (const Parcel& p : {Parcel{"USSI MLSI SBSI MUSI", 0}, Parcel{"USSI MLSI SBSI", 1},
                            Parcel{"USSI MLSI", 2}, Parcel{"USSI", 3}, Parcel{"", 0}}) {
        // No row expects -1, so a 0 afterwards proves the call set the parcel, even for the line
        // without a key.
        nimbo::PCLBLK.parcel = -1;
        ASSERT_TRUE(
            nimbo::read_point_location(std::string("SKEW STIDKABC ") + p.keys, skew, r, message));
        EXPECT_EQ(nimbo::PCLBLK.parcel, p.parcel) << p.keys;
    }

    // The trajectory: no parcel keys, "BKW" noted, its own message (the log
    // without the gap).
    const auto traj = nimbo::trajectory_line_options();
    // No parcel key gives 7. MUSI would set 0 under the SKEW options, so an unchanged 7 shows that
    // the trajectory options leave the parcel alone.
    nimbo::PCLBLK.parcel = 7;
    ASSERT_TRUE(nimbo::read_point_location("TRAJ STIDKOAX MUSI BKW", traj, r, message));
    EXPECT_TRUE(r.backward);
    EXPECT_EQ(nimbo::PCLBLK.parcel, 7);
    // Needed so that front() below is the first entry written by the failing call.
    nimbo::runlog::clear_captured();
    EXPECT_FALSE(nimbo::read_point_location("TRAJ", traj, r, message));
    EXPECT_EQ(message, "PLOTTRAJECTORY - NO LOCATION INFORMATION      ENTERED");
    EXPECT_EQ(nimbo::runlog::captured().front(),
              "PLOTTRAJECTORY - NO LOCATION INFORMATION ENTERED");
}

// A location that cannot be read is reported through the message alone. The status comes back as
// it was handed in, so a caller that looks only at the status would not notice the refusal.
TEST_F(PointLocation, MessagesLeaveTheStatusAndTheLine) {
    const std::string line = "SKEW LAT35.5N";
    const std::string copy = line;
    nimbo::PointPlace place;
    nimbo::PointSounding sounding;
    int32_t nx = 30, ny = 20;
    // An arbitrary number, set beforehand so that a status overwritten with some other value would
    // show in the comparison.
    const nimbo::PointViewStatus handed = nimbo::PointViewStatus::from_number(77);
    nimbo::PointViewStatus status = handed;
    nimbo::C90 message;
    nimbo::POINTPROFILE(nimbo::skewt_profile_options("SKEW"), line, nx, ny, place, sounding, status,
                        message);
    EXPECT_EQ(status, handed);
    EXPECT_EQ(message, "MISSING PROPER LONGITUDE");
    EXPECT_EQ(line, copy);
    // No levels were stored: the refused location ends the work before a profile is filled.
    EXPECT_EQ(sounding.n, 0);
}

} // namespace
