/*
 * Checks the kit's text helpers on fixed inputs: a whole text read as one number or refused,
 * justifying and upper-casing in place, and numbers and words taken one after another out of a
 * text that shrinks as they go.
 */
#include <string>
#include <vector>

#include "kit/nextstring.h"
#include "kit/strings.h"
#include "support/fixtures.h"

namespace {

TEST(KitStrings, NumbersFromText) {
    struct Case {
        std::string text;
        bool ok;
        float value;
    };
    const std::vector<Case> cases = {
        {" 35 ", true, 35}, {"-97.5", true, -97.5f}, {"+.5", true, 0.5f}, {"1.5E3", true, 1500},
        {"35.", true, 35},  {"", false, 0},          {"   ", false, 0},   {"3 5", false, 0},
        {"35N", false, 0},  {"nan", false, 0},       {"inf", false, 0},   {"1e40", false, 0},
        {"+-1", false, 0},
    };
    for (const auto& c : cases) {
        // Starts as the opposite of what is expected, so a call that never sets it fails the case.
        bool ok = !c.ok;
        EXPECT_EQ(IStringToReal(c.text, &ok), c.value) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
    }
    bool ok = true;
    EXPECT_EQ(IStringToInteger(" -42 ", &ok), -42);
    EXPECT_TRUE(ok);
    EXPECT_EQ(IStringToInteger("4.2", &ok), 0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(IStringToInteger("99999999999", &ok), 0);
    EXPECT_FALSE(ok);
}

TEST(KitStrings, JustifyAndUpperCase) {
    // Eight characters hold four of text, so centring leaves two blanks on each side; an unlisted
    // letter, X, changes nothing.
    const std::vector<std::pair<char, std::string>> cases = {
        {'L', "ab c    "}, {'R', "    ab c"}, {'C', "  ab c  "}, {'X', "  ab c  "}};
    for (const auto& [how, expected] : cases) {
        std::string t = "  ab c  ";
        IJustifyString(t, how);
        EXPECT_EQ(t, expected) << how;
    }
    // In ASCII '{' comes right after 'z', so a range one too long would change it.
    std::string t = "ab1-z{";
    IUpperCase(t);
    EXPECT_EQ(t, "AB1-Z{");
}

TEST(KitStrings, WordsAndNumbersTakenOutOfAText) {
    std::string text = "NPST 60 X1 -100 30.5";
    float v = 0;
    ASSERT_TRUE(INextReal(text, v));
    EXPECT_EQ(v, 60);
    ASSERT_TRUE(INextReal(text, v));
    EXPECT_EQ(v, -100); // "X1" is no number and stays
    ASSERT_TRUE(INextReal(text, v));
    EXPECT_EQ(v, 30.5f);
    EXPECT_FALSE(INextReal(text, v));
    EXPECT_EQ(v, 30.5f);
    // Four characters with no terminating null, hence the explicit length below; shorter words are
    // filled with blanks.
    char word[4];
    INextString(text, word);
    EXPECT_EQ(std::string(word, 4), "NPST");
    INextString(text, word);
    EXPECT_EQ(std::string(word, 4), "X1  ");
    INextString(text, word);
    EXPECT_EQ(std::string(word, 4), "    ");
}

} // namespace
