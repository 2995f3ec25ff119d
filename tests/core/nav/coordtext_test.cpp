/*
 * Checks the routines that read typed latitude/longitude text into numbers, write numbers back as
 * text and fold longitudes by whole turns. Coordinates with a letter come out west-positive, so
 * 97W reads as 97 and 20E as -20. Much of the input travels through globals: the text in TXTBUF,
 * the hemisphere letters in LBLCOM, the projection in NAVBLK and KGDBLK. The letters must be set
 * by LBINIT before a coordinate with a letter can be read, which the fixture sees to. The reading
 * routines answer with a status character, '0' for read and '1' for refused, and IN2RL also logs
 * its refusals.
 */
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "core/nav/coordtext.h"
#include "core/nav/records.h"
#include "core/text/textconv.h"
#include "kit/runlog.h"
#include "planview/label_files.h"
#include "support/fixtures.h"

namespace {

using nimbo::runlog::captured_contains;

struct CoordTextTest : nimbo::testing::NimboTest {
    // GoogleTest builds a new fixture for each test, so the letters come back even after a test
    // has cleared LBLCOM.
    CoordTextTest() { LBINIT(); }
};

struct Position {
    // Neither '0' nor '1', so a status that was not written fails either check.
    char status = '?';
    std::vector<float> values;
};

// Hands IN2RL the global TXTBUF itself, so a test can look there afterwards for changes to the
// text.
Position in2rl(const std::string& typed, int32_t n) {
    nimbo::TXTBUF = typed;
    Position p;
    // Room for two end points whatever n is; no case expects -1, so an unwritten slot shows.
    p.values.assign(4, -1.0f);
    IN2RL(nimbo::TXTBUF, n, p.values, p.status);
    // Drops the filler beyond n, so that the vector can equal a case's list in size too.
    p.values.resize(static_cast<std::size_t>(n));
    return p;
}

TEST_F(CoordTextTest, In2rlReadsTypedPositions) {
    struct Case {
        std::string text;
        int32_t n;
        std::vector<float> values;
    };
    // Latitude comes out first even when typed second. Plain numbers keep their sign, so -97 stays
    // -97 while 97W gives 97. The values are exact in binary, which lets the vectors be compared
    // with ==.
    const std::vector<Case> cases = {
        {"35N 97W", 2, {35, 97}},
        {"35.5S 20E", 2, {-35.5f, -20}},
        {"  35n   97w  ", 2, {35, 97}},
        {"97W 35N", 2, {35, 97}},
        {"40N 100W 30N 90W", 4, {40, 100, 30, 90}},
        {"35N 97W 50", 3, {35, 97, 50}},
        {"35N 97W 7.5", 3, {35, 97, 7.5f}},
        {"35 -97", 2, {35, -97}},
        {"35.25 -97.5 10", 3, {35.25f, -97.5f, 10}},
        {"90N 360W", 2, {90, 360}},
    };
    for (const auto& c : cases) {
        const Position p = in2rl(c.text, c.n);
        EXPECT_EQ(p.status, '0') << c.text;
        EXPECT_EQ(p.values, c.values) << c.text;
    }
    // The text is upper-cased in place.
    in2rl("35n 97w", 2);
    EXPECT_EQ(nimbo::TXTBUF.trimmed(), "35N 97W");
}

TEST_F(CoordTextTest, In2rlRefusesMalformedAndOutOfRangePositions) {
    struct Case {
        std::string text;
        int32_t n;
    };
    // With 90N 360W accepted above, 91N and 361W show that both limits are inclusive.
    const std::vector<Case> cases = {
        {"35N 36N", 2},     // two latitudes for one point
        {"97W 98E", 2},     // two longitudes for one point
        {"N 97W", 2},       // a letter alone
        {"35N 97W 50", 2},  // an item left over
        {"35N 97W", 3},     // the third value missing
        {"35N 97W 30N", 4}, // one end point short
        {"35N 97W X5", 3},  // third value not a number
        {"35N 97W 5 6", 3}, // two third values
        {"35", 2},          // one plain number for two
        {"35 -97 12", 2},   // three plain numbers for two
        {"35 9z7", 2},      // not a number
        {"91N 97W", 2},     // latitude beyond 90
        {"35N 361W", 2},    // longitude beyond 360
        {"-90.5 0", 2},     // plain latitude beyond 90
        {"0 -400", 2},      // plain longitude beyond 360
    };
    for (const auto& c : cases) {
        // Without this, the messages of an earlier case would satisfy the checks of a later one.
        nimbo::runlog::clear_captured();
        EXPECT_EQ(in2rl(c.text, c.n).status, '1') << c.text;
        EXPECT_TRUE(captured_contains("ERROR:  INPUT DATA HAS INCORRECT FORMAT")) << c.text;
        EXPECT_TRUE(captured_contains("NO LAT/LON VALUES ENTERED")) << c.text;
    }
}

TEST_F(CoordTextTest, In2rlLogsEachConversionAndAnEmptyText) {
    in2rl("35N 97W", 2);
    // The numbers are the item's place in the text, its code (0 when read) and its value.
    EXPECT_TRUE(captured_contains("DEG2RL IDX,RTNCODE,RLDEG= 1 0 35.0"));
    EXPECT_TRUE(captured_contains("DEG2RL IDX,RTNCODE,RLDEG= 2 0 97.0"));
    EXPECT_TRUE(captured_contains("GOING TO 110"));

    nimbo::runlog::clear_captured();
    // Blank text is refused like a malformed one, but only the second of the two messages is
    // logged.
    EXPECT_EQ(in2rl("   ", 2).status, '1');
    EXPECT_FALSE(captured_contains("INCORRECT FORMAT"));
    EXPECT_TRUE(captured_contains("in2rl: ERROR:  .. NO LAT/LON VALUES ENTERED"));
}

TEST_F(CoordTextTest, HemisphereLettersAreUnknownBeforeTheLabelsStart) {
    // Undoes what the fixture's LBINIT has just set.
    nimbo::LBLCOM = {};
    // Read as plain numbers, which "35N" is not.
    EXPECT_EQ(in2rl("35N 97W", 2).status, '1');
    float v = 0;
    char st = '?';
    DEG2RL(5, "35", 'N', 1, v, st);
    EXPECT_EQ(st, '1');
}

TEST_F(CoordTextTest, Deg2rlReadsOneCoordinate) {
    struct Case {
        int16_t kind;
        std::string text;
        char letter;
        int32_t selector;
        float value;
        char status;
    };
    // Kind 5 is a latitude, 6 a longitude and -6 a plain number. A number out of range or with the
    // wrong letter is refused with the value set to 0; unreadable text is refused with the value
    // untouched.
    const std::vector<Case> cases = {
        {5, "35", 'N', 1, 35, '0'},
        {5, "35", 's', 1, -35, '0'},
        {6, "97", 'W', 1, 97, '0'},
        {6, "97", 'E', 1, -97, '0'},
        {6, "-97", 'E', 1, -97, '0'}, // only a positive value is negated
        {5, "3 5", 'N', 1, 35, '0'},  // blanks inside are ignored
        {5, "35.55", 'N', 1, 35.55f, '0'},
        {6, "100.25", 'W', 1, 100.25f, '0'},
        {5, "35", 'X', 1, 0, '1'},   // no hemisphere letter
        {5, "35", 'E', 1, 0, '1'},   // a longitude letter on a latitude
        {-6, "50", ' ', 1, 50, '0'}, // a plain number takes no letter
        {6, "97", 'E', 2, 97, '0'},  // selector 2: E is a longitude's positive side
        {5, "3530", 'N', 1, 0, '1'}, // 3530 degrees: no minutes, out of range
        {6, "361", 'W', 1, 0, '1'},
        {5, "9z", 'N', 1, 7, '1'}, // unreadable: value left alone
    };
    for (const auto& c : cases) {
        // Starting at 7 tells a value set to 0 from one left alone.
        float value = 7;
        char status = '0';
        DEG2RL(c.kind, c.text, c.letter, c.selector, value, status);
        EXPECT_EQ(status, c.status) << c.kind << " " << c.text << c.letter;
        EXPECT_FLOAT_EQ(value, c.value) << c.kind << " " << c.text << c.letter;
    }
}

TEST_F(CoordTextTest, Rl2degWritesACoordinate) {
    struct Case {
        float value;
        int16_t kind;
        std::string text;
        char letter;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The size of the kind is also the text's width: 5 or 6 characters, right-aligned. Decimals
    // are dropped when they round to zero, so -35.004 becomes 35 S. Kinds 5 and 6 clamp to 90 and
    // 180, so -200 becomes 180 E; kind -6 keeps the sign, gives a blank letter and fills the field
    // with stars when the number does not fit. NaN gives stars in kind 5 too.
    const std::vector<Case> cases = {
        {-97.0f, 6, "    97", 'E'},   {35.25f, 5, "35.25", 'N'},  {-35.004f, 5, "   35", 'S'},
        {97.5f, 6, " 97.50", 'W'},    {0.0f, 6, "     0", 'W'},   {95.0f, 5, "   90", 'N'},
        {-200.0f, 6, "   180", 'E'},  {9.9e31f, 5, "   90", 'N'}, {-97.5f, -6, "-97.50", ' '},
        {9.9e31f, -6, "******", ' '}, {nan, 5, "*****", ' '},
    };
    for (const auto& c : cases) {
        std::string text;
        char letter = '?';
        RL2DEG(c.value, c.kind, 1, text, letter);
        EXPECT_EQ(text, c.text) << c.value;
        EXPECT_EQ(letter, c.letter) << c.value;
    }
}

TEST_F(CoordTextTest, LonglimFoldsIntoHalfCircle) {
    // Both 180 and -180 stay as they are. 987 is still folded, 987 - 720 = 267, while 988 and 999
    // pass through unchanged.
    const std::vector<std::pair<float, float>> cases = {
        {270, -90},   {-270, 90}, {180, 180}, {-180, -180}, {540, 180},
        {-539, -179}, {45, 45},   {988, 988}, {999, 999},   {987, 267},
    };
    for (const auto& [in, out] : cases) {
        float r = 0;
        LONGLIM(in, r);
        EXPECT_FLOAT_EQ(r, out) << in;
    }
}

TEST_F(CoordTextTest, AdjlonFollowsTheProjection) {
    struct Case {
        const char* projection;
        int32_t wafs;
        float alon11;
        float in, out;
    };
    // NLCC brings a longitude within half a circle of ALON11: 320 lies 190 from 130, so it becomes
    // -40, which is 170 away. NPST does not follow ALON11: 100 stays, though it lies 220 from
    // -120.
    const std::vector<Case> cases = {
        {"MERC", 0, 0, -100, 260},     {"MERC", 0, 0, -500, 220},    {"MERC", 0, 0, 100, 100},
        {"MERC", 0, 0, 990, 990},   // no position
        {"LTLN", 0, 150, -300, 60}, // reference 89 while not a WAFS grid
        {"LTLN", 0, 150, 400, 40},     {"LTLN", 0, 150, 200, 200}, // within 0..360: untouched
        {"LTLN", 1, -100, -300, -300}, // the first point as reference on a WAFS grid
        {"LTLN", 1, -100, 400, 40},    {"NLCC", 0, 130, -100, 260},  {"NLCC", 0, 130, 320, -40},
        {"NPST", 0, -120, 100, 100},   {"NPST", 0, -120, 200, -160},
    };
    for (const auto& c : cases) {
        // All three globals are set for each case, or the settings of the case before would decide
        // the result.
        nimbo::NAVBLK.IPJTYP = c.projection;
        nimbo::NAVBLK.ALON11 = c.alon11;
        nimbo::KGDBLK.WAFSFLG = c.wafs;
        float r = 0;
        ADJLON(c.in, r);
        EXPECT_FLOAT_EQ(r, c.out) << c.projection << " " << c.in;
    }
}

TEST_F(CoordTextTest, LabelStartSetsHemisphereLetters) {
    // The fixture has already called LBINIT; the order of the letters is checked as well as their
    // presence.
    EXPECT_EQ(nimbo::LBLCOM.CMPLET, (std::array<char, 4>{'N', 'S', 'E', 'W'}));
}

} // namespace
