// The screen text commands: TXT on its row at once, LTX kept for the next
// picture, and the replay of the label pages onto the text rows.
#include <gtest/gtest.h>

#include "command/words.h"
#include "label_fixture.h"
#include "planview/screen_text.h"
#include "planview/statuses.h"

namespace nimbo {
namespace {

class ScreenText : public testing::LabelTest {
  protected:
    // A text command line cut as the processor cuts it.
    static void typed(const std::string& line, std::vector<C10>& words, std::vector<char>& delims) {
        words.clear();
        delims.clear();
        for (std::size_t at = 0; at < line.size(); at += 11) {
            words.emplace_back(line.substr(at, 10));
            delims.push_back(at + 10 < line.size() ? line[at + 10] : ' ');
        }
        CMDTXT = C555(line.size() > 4 ? line.substr(4) : "");
    }
    static std::map<int, std::string> command(const std::string& line, int32_t& row) {
        std::vector<C10> words;
        std::vector<char> delims;
        typed(line, words, delims);
        return rows([&] {
            SCRNTXT(C3(line.substr(0, 3)), row, words, delims, static_cast<int32_t>(words.size()));
        });
    }
};

TEST_F(ScreenText, WorkLineFromTheWordSlots) {
    std::vector<C10> words;
    std::vector<char> delims;
    typed("LTX3 HELLO WORLD, again", words, delims);
    EXPECT_EQ(text_work_line(words, delims, 3), "HELLO WORLD, again" + std::string(62, ' '));
    typed("LTX1 " + std::string(200, 'A'), words, delims);
    EXPECT_EQ(text_work_line(words, delims, 50), std::string(80, 'A')); // cut at 80
}

TEST_F(ScreenText, TxtDrawsOnItsRowAtOnce) {
    struct Case {
        std::string line;
        int32_t row; // as the executor passes it
        int drawn;
        std::string shown;
    };
    const std::string long_text(100, 'L');
    const Case cases[] = {
        {"TXT0 X", 0, 2, " X" + std::string(78, ' ')},
        {"TXT1 X", 1, 2, " X" + std::string(78, ' ')}, // rows above 4: 80 wide
        {"TXT3 HELLO WORLD", 3, 4, " HELLO WORLD"},
        {"TXT9 " + long_text, 9, 10, " " + long_text.substr(0, 79)},
        {"TXT9 X", 29, 30, " X"},
        {"TXT9 X", 40, 30, " X"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        int32_t row = c.row;
        const auto shown = command(c.line, row);
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_EQ(shown.at(1), ""); // the prompt row, in row 1's place, is cleared first
        EXPECT_EQ(shown.at(c.drawn), c.shown);
    }
}

TEST_F(ScreenText, LtxBecomesALabelLineOfTheNextPicture) {
    int32_t row = 0;
    EXPECT_TRUE(command("LTX0 MY OWN TITLE", row).empty()); // kept, not drawn
    EXPECT_EQ(row, 1);
    EXPECT_TRUE(LBLCOM.LTXSW);
    request("LWT", 5);
    fetched(12, -999, " 850", "-999");
    const auto shown = picture();
    EXPECT_EQ(shown.at(6), " MY OWN TITLE"); // ROWTAG + 1, the default line kept out
    EXPECT_EQ(shown.at(7).substr(0, 18), " 2026/12/12/ 0 VT ");
    EXPECT_FALSE(LBLCOM.LTXSW);
    fetched(12, -999, " 850", "-999");
    EXPECT_EQ(picture().at(2).substr(0, 10), " SMPA:LVL="); // used once
}

TEST_F(ScreenText, ReplayDrawsClosedPagesRowByRow) {
    int32_t row = 0;
    // Right after a reset only the open, empty page exists.
    const auto empty = command("WRX", row);
    EXPECT_EQ(empty.size(), 1u);

    bool close = false;
    LabelFileStatus status;
    SAVLBL(1, 1, "FIRST", false, close, status);
    SAVLBL(3, 1, "THIRD", false, close, status); // line 2 is a filler
    close = true;
    SAVLBL(0, 1, "", false, close, status);
    SAVLBL(1, 4, "SHORT", false, close, status);
    close = true;
    SAVLBL(0, 4, "", false, close, status);
    const auto shown = command("WRX", row);
    EXPECT_EQ(shown.at(2), " FIRST" + std::string(74, ' ')); // rows above 4: 80 wide
    EXPECT_FALSE(shown.count(3));                            // the filler takes row 3
    EXPECT_EQ(shown.at(4), " THIRD");
    EXPECT_EQ(shown.at(5), " SHORT"); // row tag 4, at its trimmed length
}

} // namespace
} // namespace nimbo
