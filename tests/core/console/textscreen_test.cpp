// The console keyboard codes and the field editor.
#include <gtest/gtest.h>

#include "core/console/field_editor.h"
#include "core/console/messages.h"
#include "core/console/textscreen.h"
#include "kit/runlog.h"
#include "support/kit_state.h"

namespace nimbo {
namespace {

using TextScreen = testing::KitTest;

// Feeds raw key codes to GETCHAR and checks the two-character code it returns. A 0 or 224
// announces an extended key, whose own code follows. Mode 0 turns letters into capitals and mode 1
// keeps their case; an empty key list reads as Enter, "RE".
TEST_F(TextScreen, GetcharCodes) {
    struct Case {
        std::vector<int32_t> keys;
        int16_t mode;
        const char* code;
    };
    const Case cases[] = {
        {{13}, 0, "RE"},          {{8}, 0, "BS"},       {{9}, 0, "TB"},     {{27}, 0, "4F"},
        {{'a'}, 0, "A "},         {{'a'}, 1, "a "},     {{'7'}, 0, "7 "},   {{0, 59}, 0, "1F"},
        {{0, 68}, 0, "0F"},       {{224, 84}, 0, "1S"}, {{0, 93}, 0, "0S"}, {{0, 133}, 0, "BF"},
        {{0, 134}, 0, "CF"},      {{0, 15}, 0, "BT"},   {{0, 71}, 0, "HO"}, {{0, 79}, 0, "EN"},
        {{0, 72}, 0, "UA"},       {{0, 80}, 0, "DA"},   {{0, 75}, 0, "LA"}, {{0, 77}, 0, "RA"},
        {{0, 73}, 0, "UP"},       {{0, 81}, 0, "DP"},   {{0, 82}, 0, "IN"}, {{0, 83}, 0, "DE"},
        {{0, 30}, 0, "AA"},       {{0, 16}, 0, "AQ"},   {{0, 44}, 0, "AZ"}, {{}, 0, "RE"},
        {{0, 200, 'b'}, 0, "B "}, // an unknown extended key is refused and the next one read
    };
    for (const Case& c : cases) {
        // Drops whatever an earlier case left unread, so each case starts with its own keys.
        clear_keys();
        script_keys(c.keys);
        C2 code;
        GETCHAR(c.mode, code);
        EXPECT_EQ(code, c.code) << c.code;
    }
    EXPECT_TRUE(runlog::captured_contains("BEEP"));
}

TEST_F(TextScreen, DirikeysFlagsExtendedKeys) {
    // The second call must take both 224 and 83 and return only the 83, with ext telling it from a
    // plain key of that code. Unlike GETCHAR in mode 0, DIRIKEYS leaves the q small.
    script_keys({'q', 224, 83});
    int32_t code = 0;
    int16_t ext = -1;
    DIRIKEYS(code, ext);
    EXPECT_EQ(code, 'q');
    EXPECT_EQ(ext, 0);
    DIRIKEYS(code, ext);
    EXPECT_EQ(code, 83);
    EXPECT_EQ(ext, 1);
}

// One run of the field editor. The length of expected is also the field width given to GETSTR, so
// it must be padded with blanks to the full width; key is the code that ended the edit, two blanks
// when the field filled up.
struct EditCase {
    const char* name;
    int16_t mode;
    std::string field;
    std::vector<int32_t> keys;
    std::string expected;
    const char* key;
};

class FieldEditor : public testing::KitTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(FieldEditor, Edits) {
    const EditCase& c = GetParam();
    script_keys(c.keys);
    std::string field = c.field;
    C2 key;
    GETSTR(c.mode, field, static_cast<int16_t>(c.expected.size()), 10, 20, key);
    EXPECT_EQ(field, c.expected);
    EXPECT_EQ(key, c.key);
}

// In insert_shifts_right, a and c give AC, the left arrow (0, 75) goes back onto the C, Insert (0,
// 82) turns inserting on, and b pushes the C right: ABC. In the real_ cases a lone minus is no
// number, so Enter restarts the field, unless the keys have run out, when GETSTR returns with the
// bad value.
INSTANTIATE_TEST_SUITE_P(
    Cases, FieldEditor,
    ::testing::Values(
        EditCase{"full_field_ends", 0, "", {'a', 'b'}, "AB", "  "},
        EditCase{"text_mode_one_keeps_case", 1, "", {'a', 13}, "a  ", "RE"},
        EditCase{"integer_refuses_letters", 3, "", {'-', 'x', '1', '2'}, "-12", "  "},
        EditCase{"minus_only_first", 3, "", {'1', '-', 13}, "1  ", "RE"},
        EditCase{"insert_shifts_right", 0, "", {'a', 'c', 0, 75, 0, 82, 'b', 13}, "ABC ", "RE"},
        EditCase{"left_of_start_ends", 0, "XY", {0, 75}, "XY", "LA"},
        EditCase{"delete_closes_up", 0, "ABCD", {0, 83, 13}, "BCD ", "RE"},
        EditCase{"f6_blanks", 0, "ABCD", {'z', 0, 64, 'q', 13}, "Q   ", "RE"},
        EditCase{"real_restarts_on_bad_value", 4, "", {'-', 13, '5', 13}, "5  ", "RE"},
        EditCase{"real_bad_value_without_keys_returns", 4, "", {'-', 13}, "-  ", "RE"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextScreen, FieldEditorRefusalsShowTheirMessages) {
    std::string refused, bad_number;
    int32_t len = 0;
    GETMSG(8, refused, len);
    GETMSG(9, bad_number, len);
    GETMSG(999, bad_number, len);
    // The lookups above come first and the log is cleared after them, so the four lines counted
    // below are GETSTR's own.
    runlog::clear_captured();

    script_keys({'x', 13}); // a letter in a number field, then an empty field
    std::string field;
    C2 key;
    GETSTR(4, field, 3, 1, 1, key);
    const auto& log = runlog::captured();
    // Stops the test here if the count is wrong, since the lines below index the log up to 3.
    ASSERT_EQ(log.size(), 4u);
    // GETMSG pads its text with blanks while the log holds it trimmed, so the blanks are cut
    // before comparing.
    EXPECT_EQ(log[0], refused.substr(0, refused.find_last_not_of(' ') + 1));
    EXPECT_EQ(log[1], "BEEP");
    EXPECT_EQ(log[2], bad_number.substr(0, bad_number.find_last_not_of(' ') + 1));
    EXPECT_EQ(log[3], "BEEP");
}

TEST_F(TextScreen, InschrAtTheEndMovesLeft) {
    std::string field = "ABCD";
    int16_t cursor = 4, column = 10, count = 0;
    // The cursor counts from 1, so 4 is the last column: ABCD moves left, the A is lost, X takes
    // column 4 and the cursor stays.
    INSCHR(0, field, 4, cursor, column, 'X', count);
    EXPECT_EQ(field, "BCDX");
    EXPECT_EQ(cursor, 4);
    field = "AB  ";
    cursor = 2;
    // Only the columns up to the cursor move: the A is lost, B goes to column 1 and X to column 2,
    // while the blanks after it stay.
    INSCHR(2, field, 4, cursor, column, 'X', count); // right-aligned editing
    EXPECT_EQ(field, "BX  ");
}

TEST_F(TextScreen, CursorPositionIsAlwaysTheOrigin) {
    // Starts at 5 so that the zeros must come from POSLIN, which ignores the position LOCATE was
    // given.
    int16_t row = 5, column = 5;
    LOCATE(10, 12);
    POSLIN(row, column);
    EXPECT_EQ(row, 0);
    EXPECT_EQ(column, 0);
    int32_t result = 0;
    CWRITE(0, 0, result);
    EXPECT_EQ(result, 1);
}

} // namespace
} // namespace nimbo
