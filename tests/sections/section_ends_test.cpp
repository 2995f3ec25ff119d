/*
 * Checks how a section's two end points are found, from the words of a command or from a typed
 * answer, and how they are judged afterwards. Each reading step fills a SectionEnds and reports
 * whether the values were read, must be asked for, or the user wants to leave. Longitudes are then
 * shifted by whole circles towards a centre, and the ends are checked for range and for being two
 * different places. The last test covers runs with nobody to ask, where the refusal has to explain
 * itself in text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/runlog.h"
#include "sections/section_ends.h"
#include "station_table.h"
#include "support/fixtures.h"

using namespace nimbo;

namespace {

class SectionEndPoints : public nimbo::testing::NimboTest {
  protected:
    // The station lookups need this data in place first: OMA and DEN resolve from it, while XYZ
    // stays unknown.
    void SetUp() override { nimbo::testing::write_two_stations(folder_); }
    static std::vector<C10> words(const std::vector<const char*>& w) {
        std::vector<C10> out;
        for (const char* s : w)
            out.emplace_back(s);
        return out;
    }
};

} // namespace

TEST_F(SectionEndPoints, SectionWordsAndTheirLevelSources) {
    struct Case {
        const char* word;
        EndsFrom from;
        // The second source applies when level_source_of is asked for all levels: XSCT then moves
        // from 1 to 2, while XSCI stays at 3 and CRSH at 4 either way.
        int16_t source, all_levels_source;
    };
    const Case cases[] = {
        {"XSCT", EndsFrom::kPairs, 1, 2},       {"XSTN", EndsFrom::kStations, 1, 2},
        {"CROS", EndsFrom::kLastSection, 1, 2}, {"XSCI", EndsFrom::kPairs, 3, 3},
        {"CRSH", EndsFrom::kLastSection, 4, 4}, {"TEMP", EndsFrom::kNone, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ends_from(C10(c.word)), c.from) << c.word;
        EXPECT_EQ(level_source_of(C10(c.word), false), c.source) << c.word;
        EXPECT_EQ(level_source_of(C10(c.word), true), c.all_levels_source) << c.word;
    }
}

TEST_F(SectionEndPoints, PairsAndStationsFromTheCommand) {
    SectionEnds ends;
    const std::vector<char> delims(10, ' ');
    // Capture has to be on before the read, because the line looked for below is logged while the
    // words are parsed.
    runlog::capture(true);
    ASSERT_EQ(
        ends_from_words(EndsFrom::kPairs, words({"XSCT", "40", "100", "35", "80"}), delims, ends),
        EndsRead::kRead);
    EXPECT_EQ(ends.lat1, 40);
    EXPECT_EQ(ends.lon1, 100);
    EXPECT_EQ(ends.lat2, 35);
    EXPECT_EQ(ends.lon2, 80);
    EXPECT_TRUE(runlog::captured_contains("XSCT LT/LN="));
    // One unreadable number spoils the whole command: 1X0 is not cut down to 1, the user is asked
    // instead.
    EXPECT_EQ(
        ends_from_words(EndsFrom::kPairs, words({"XSCT", "40", "1X0", "35", "80"}), delims, ends),
        EndsRead::kAsk);
    // 9999 in the first place means leave, and it counts even though the other three numbers are
    // lacking.
    EXPECT_EQ(ends_from_words(EndsFrom::kPairs, words({"XSCT", "9999"}), delims, ends),
              EndsRead::kLeave);

    ASSERT_EQ(ends_from_words(EndsFrom::kStations, words({"XSTN", "OMA", "DEN"}), delims, ends),
              EndsRead::kRead);
    EXPECT_NEAR(ends.lat1, 41.30f, 1e-4);
    EXPECT_NEAR(ends.lon1, 95.90f, 1e-4);
    EXPECT_NEAR(ends.lat2, 39.77f, 1e-4);
    EXPECT_NEAR(ends.lon2, 104.87f, 1e-4);
    // Station names are held padded to four characters, hence the trailing blank in the
    // comparison.
    EXPECT_EQ(ends.left_station.str(), "OMA ");
    EXPECT_EQ(ends.right_station.str(), "DEN ");
    // A missing second station, an unknown one and an empty first one all lead to the question;
    // none is filled in from the ends read just before.
    for (const auto& w :
         {words({"XSTN", "OMA"}), words({"XSTN", "OMA", "XYZ"}), words({"XSTN", "", "DEN"})})
        EXPECT_EQ(ends_from_words(EndsFrom::kStations, w, delims, ends), EndsRead::kAsk);
}

TEST_F(SectionEndPoints, TypedAnswers) {
    struct Case {
        EndsFrom from;
        const char* answer;
        EndsRead want;
    };
    // An answer has no command word in front, so its first item is already a latitude or a
    // station. Lower-case names are accepted.
    const Case cases[] = {
        {EndsFrom::kPairs, "35 80 40 100", EndsRead::kRead},
        {EndsFrom::kPairs, "", EndsRead::kAsk},
        {EndsFrom::kPairs, "35 80 40", EndsRead::kAsk},
        {EndsFrom::kStations, "oma den", EndsRead::kRead},
        {EndsFrom::kStations, "9999", EndsRead::kLeave},
        {EndsFrom::kStations, "", EndsRead::kAsk},
        {EndsFrom::kStations, "OMA", EndsRead::kAsk},
        {EndsFrom::kStations, "OMA XYZ", EndsRead::kAsk},
    };
    for (const auto& c : cases) {
        SectionEnds ends;
        EXPECT_EQ(ends_from_answer(c.from, c.answer, ends), c.want) << "'" << c.answer << "'";
    }
}

TEST_F(SectionEndPoints, CentringAndChecks) {
    SectionEnds ends{40, 300, 35, -250, C4(), C4()};
    // Each longitude ends up within 180 degrees of the centre: 300 lies 200 from 100 and becomes
    // -60, which is 160 away; -250 lies 350 away and becomes 110.
    bring_near_centre(ends, 100);
    EXPECT_EQ(ends.lon1, -60);
    EXPECT_EQ(ends.lon2, 110);

    struct Case {
        SectionEnds ends;
        EndsRead want;
    };
    // Each refused row has a single fault: a latitude of 91, one of -95, a longitude of 721, or
    // two identical ends. The last row has identical ends and latitudes above 90 as well, yet the
    // mark 99.99 is recognised first.
    const Case cases[] = {
        {{40, 100, 35, 80, {}, {}}, EndsRead::kRead},
        {{91, 100, 35, 80, {}, {}}, EndsRead::kAsk},
        {{40, 100, -95, 80, {}, {}}, EndsRead::kAsk},
        {{40, 721, 35, 80, {}, {}}, EndsRead::kAsk},
        {{40, 100, 40, 100, {}, {}}, EndsRead::kAsk},
        {{99.99f, 100, 99.99f, 100, {}, {}}, EndsRead::kLeave}, // no checks for the mark
    };
    for (const auto& c : cases)
        EXPECT_EQ(check_ends(c.ends), c.want) << c.ends.lat1 << " " << c.ends.lon1;
}

TEST_F(SectionEndPoints, AnUnattendedRunNamesTheNumberThatIsNoPlace) {
    struct Case {
        const char* word;
        int points;
        bool stations, off_grid;
        const char* typed;
        const char* reason; // its start
    };
    // The reason repeats the typed numbers with runs of blanks squeezed to one, and names the bad
    // one as it was typed, so 95N keeps its letter. A number is blamed only when the count is
    // right and all are readable: 91 100 35 8X gets the form message despite its 91. Being off the
    // grid takes precedence over both.
    const Case cases[] = {
        {"XSCT", 2, false, false, "91        100 35 80",
         "XSCT 91 100 35 80 REFUSED - 91 IS NO LATITUDE - A LATITUDE LIES FROM -90 (90S) TO 90"},
        {"XSCT", 2, false, false, "40N 100W 95N 80W", "XSCT 40N 100W 95N 80W REFUSED - 95N IS NO"},
        {"XSCT", 2, false, false, "40 100 35 -400",
         "XSCT 40 100 35 -400 REFUSED - -400 IS NO "
         "LONGITUDE - A LONGITUDE LIES FROM -360 TO"},
        {"TSCT", 1, false, false, "-91.5 100", "TSCT -91.5 100 REFUSED - -91.5 IS NO LATITUDE"},
        {"TSCT", 1, false, false, "40 400", "TSCT 40 400 REFUSED - 400 IS NO LONGITUDE"},
        // Numbers of a place, too few or too many, or no number: the form.
        {"XSCT", 2, false, false, "91 100 35", "XSCT TAKES TWO LATITUDE/LONGITUDE PAIRS AND"},
        {"XSCT", 2, false, false, "91 100 35 8X", "XSCT TAKES TWO LATITUDE/LONGITUDE PAIRS AND"},
        {"TSCT", 1, false, false, "95 100 12", "TSCT TAKES ONE LATITUDE/LONGITUDE POINT AND"},
        {"XSTN", 2, true, false, "91 100", "XSTN TAKES TWO KNOWN STATIONS AND"},
        {"XSCT", 2, false, true, "91 100 35 80", "XSCT: THE SECTION'S ENDS ARE OFF THE GRID"},
    };
    for (const Case& c : cases) {
        const std::string reason =
            unattended_place_reason(C10(c.word), c.points, c.stations, c.off_grid, c.typed);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test and the rest of the message is left open.
        EXPECT_EQ(reason.rfind(c.reason, 0), 0u) << reason;
    }
}
