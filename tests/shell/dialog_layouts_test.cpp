#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "kit/dialogs.h"
#include "kit/events.h"
#include "kit/window_layouts.h"
#include "support/fixtures.h"

using namespace nimbo;

namespace {

class DialogsTest : public nimbo::testing::NimboTest {
  protected:
    DialogsTest() { clear_dialog_script(); }
    ~DialogsTest() override { clear_dialog_script(); }
};

} // namespace

TEST_F(DialogsTest, WafsAreaListFollowsTheCodeRules) {
    const DialogLayout* d = dialog_layout(107);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->title, "WAFS Area Selection Menu");
    const std::vector<std::string>& lines = d->field(1025)->lines;
    ASSERT_EQ(lines.size(), 72u);
    std::map<std::string, std::string> covered; // code -> octants
    int headings = 0;
    for (const std::string& l : lines) {
        if (l.compare(0, 3, "   ") == 0 || l.empty()) {
            headings += l.find("--") != std::string::npos;
            continue;
        }
        ASSERT_EQ(l.substr(3, 3), " - ") << l;
        covered[l.substr(0, 3)] = l.substr(l.rfind('(') + 1, l.size() - l.rfind('(') - 2);
    }
    EXPECT_EQ(headings, 6);
    EXPECT_EQ(covered.size(), 60u); // 63 lines, the selected MI4 among the pole-to-pole ones
    EXPECT_EQ(covered["WFG"], "OPMNKLIJ");
    EXPECT_EQ(covered["WI1"], "I");
    EXPECT_EQ(covered["WI4"], "IJKL");
    EXPECT_EQ(covered["WL2"], "LI");
    EXPECT_EQ(covered["MI8"], "MNOPIJKL");
    EXPECT_EQ(covered["PL2"], "PL");
    EXPECT_EQ(lines[0], "     --- Global Coverage ---");
}

TEST_F(DialogsTest, FieldsRadioGroupsAndScriptedAnswers) {
    EXPECT_FALSE(WDialogLoad(9999));
    ASSERT_TRUE(WDialogLoad(121));
    WDialogPutRadioButton(1103, 1);
    WDialogPutRadioButton(1119, 1);
    WDialogPutRadioButton(1104, 1); // the group holds one choice
    EXPECT_EQ(WDialogGetRadioButton(1103), 0);
    EXPECT_EQ(WDialogGetRadioButton(1104), 1);
    EXPECT_EQ(WDialogGetRadioButton(1119), 1); // a button of no group keeps its own
    std::string text;
    ASSERT_TRUE(WDialogLoad(107));
    EXPECT_EQ(WDialogGetMenu(1025, text), kNoSelection);

    EXPECT_EQ(WDialogAwait(121), 0); // headless, nothing scripted: no wait
    script_dialog(121, DialogAnswer{{{1105, 9}, {1110, std::string("ij")}}, 1111});
    EXPECT_EQ(WDialogAwait(121), 1111);
    WDialogSelect(121);
    EXPECT_EQ(WDialogGetInteger(1105), 9);
    EXPECT_EQ(WDialogGetString(1110), "ij");
    // A cleared field holds no text and no number.
    WDialogClearField(1110);
    WDialogClearField(1105);
    EXPECT_EQ(WDialogGetString(1110), "");
    EXPECT_EQ(WDialogGetInteger(1105), 0);
}

TEST_F(DialogsTest, SpinnersShortEditsFieldStatesAndChangeReports) {
    ASSERT_TRUE(WDialogLoad(133));
    clear_events();
    ISetOption(10, 1);
    // A latitude spinner: the user's numbers within 0 to 90 only; the
    // program's held within them.
    put_field_text(133, 1440, "45.5");
    for (const char* refused : {"91", "-1", "4O", ""})
        put_field_text(133, 1440, refused);
    FieldState st;
    ASSERT_TRUE(field_state(133, 1440, st));
    EXPECT_DOUBLE_EQ(st.real, 45.5);
    EXPECT_EQ(st.text, "45.5");
    WDialogPutReal(1440, 120);
    EXPECT_FLOAT_EQ(WDialogGetReal(1440), 90);
    WDialogSpinnerStep(1440, 0.01, 1.0);
    ASSERT_TRUE(field_state(133, 1440, st));
    EXPECT_DOUBLE_EQ(st.small_step, 0.01);
    // A one-character edit keeps its first character.
    put_field_text(133, 1443, "south");
    WDialogPutString(1442, "WEST");
    EXPECT_EQ(WDialogGetString(1443), "s");
    EXPECT_EQ(WDialogGetString(1442), "W");
    // Spinners and short edits report changes only once asked; a disabled
    // field takes nothing from the user.
    EXPECT_EQ(pending_events(), 0);
    WDialogFieldOptions(1440, 3, 1);
    put_field_text(133, 1440, "10");
    put_field_number(133, 1438, 1);
    EXPECT_EQ(pending_events(), 2);
    WDialogFieldState(1633, 0);
    put_field_number(133, 1633, 1);
    ASSERT_TRUE(field_state(133, 1633, st));
    EXPECT_FALSE(st.enabled);
    EXPECT_EQ(st.number, 0);
    EXPECT_EQ(pending_events(), 2);
    ISetOption(10, 0);
    clear_events();
}

// Alt and a letter picks one entry: no two entries of one menu (nor two
// menus of the bar) share the letter marked with "&".
TEST_F(DialogsTest, EveryMenuHasDistinctMnemonics) {
    const std::vector<MenuNode>* bar = menu_layout(30001);
    ASSERT_NE(bar, nullptr);
    std::function<void(const std::string&, const std::vector<MenuNode>&)> check =
        [&](const std::string& where, const std::vector<MenuNode>& items) {
            std::map<char, std::string> taken;
            for (const MenuNode& n : items) {
                const std::size_t at = n.text.find('&');
                if (at != std::string::npos && at + 1 < n.text.size()) {
                    const char letter =
                        static_cast<char>(std::toupper(static_cast<unsigned char>(n.text[at + 1])));
                    const auto [it, fresh] = taken.emplace(letter, n.text);
                    EXPECT_TRUE(fresh) << where << ": \"" << n.text << "\" and \"" << it->second
                                       << "\" share " << letter;
                }
                if (!n.items.empty()) check(n.text, n.items);
            }
        };
    check("the menu bar", *bar);
}
