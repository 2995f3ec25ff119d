// The tables of named positions and their "Lookup Table" list, headless.
#include "shell/lookup_table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "kit/dialogs.h"
#include "kit/runlog.h"
#include "support/kit_state.h"

namespace fs = std::filesystem;

namespace nimbo {
namespace {

class LookupTableTest : public testing::KitTest {
  protected:
    LookupTableTest() { clear_dialog_script(); }
    ~LookupTableTest() override { clear_dialog_script(); }

    struct Choice {
        int32_t isel = 0;
        PositionTexts texts;
        std::vector<std::string> listed;
    };
    // The look-up with the user's answer: the list line chosen and the
    // button pressed.
    Choice look(int16_t kind, int32_t line, int32_t button) {
        script_dialog(108, {{{1014, line}}, button});
        Choice c;
        c.texts[0] = "untouched";
        MENUDISPLAYLOOKTABLE(kind, 5, c.texts, c.isel);
        return c;
    }
    std::vector<std::string> listed(int16_t kind) {
        LookupTable t;
        EXPECT_EQ(read_lookup_table(kind, t), nimbo::kNoFailure);
        return t.names;
    }
};

TEST_F(LookupTableTest, EntriesUpToTheEndLineAndTheChosenEntrysFields) {
    folder_.write("DATA/AREA.DSP", "CONUS            39.00N  98.00W 30\n"
                                   "EUROPE AND THE NORTH SEA 50.00N   5.00E 25\n"
                                   "DENVER           40.25N 105.00W 10\n"
                                   "***DELETED***\n"
                                   "AFTER THE END    10.00N  10.00W 10\n");
    EXPECT_EQ(listed(1), (std::vector<std::string>{"CONUS           ", "EUROPE AND THE N",
                                                   "DENVER          "}));
    Choice c = look(1, 3, 1029);
    EXPECT_EQ(c.isel, 3);
    const std::vector<std::string> want = {" 40.25", "N", " 105.00", "W", " 10"};
    for (std::size_t k = 0; k < want.size(); ++k)
        EXPECT_EQ(c.texts[k].trimmed(), want[k]) << k;
    // Cancel with an entry highlighted chooses nothing.
    c = look(1, 2, 1030);
    EXPECT_EQ(c.isel, kNoSelection);
    EXPECT_EQ(c.texts[0].trimmed(), "untouched");
    // No answer: the dialog closed without a choice.
    PositionTexts t;
    int32_t isel = 0;
    MENUDISPLAYLOOKTABLE(1, 5, t, isel);
    EXPECT_EQ(isel, kNoSelection);
}

TEST_F(LookupTableTest, CrossSectionEntriesGiveEightTextsAndShortLinesBlanks) {
    folder_.write("DATA/CROS.DSP", "DEN-OMA          40.00N 105.00W 41.30N  96.00W\r\n"
                                   "SHORT            35.50S\r\n");
    Choice c = look(2, 1, 1029);
    ASSERT_EQ(c.isel, 1);
    const std::vector<std::string> want = {" 40.00", "N", " 105.00", "W",
                                           " 41.30", "N", "  96.00", "W"};
    for (std::size_t k = 0; k < want.size(); ++k)
        EXPECT_EQ(c.texts[k].str().substr(0, want[k].size()), want[k]) << k;
    // A table without its end line ends at the end of the file; a short
    // line gives blank fields.
    c = look(2, 2, 1029);
    ASSERT_EQ(c.isel, 2);
    EXPECT_EQ(c.texts[0].trimmed(), " 35.50");
    EXPECT_TRUE(c.texts[2].blank());
    EXPECT_TRUE(c.texts[7].blank());
    EXPECT_EQ(listed(2).size(), 2u);
    EXPECT_EQ(listed(2)[0], "DEN-OMA"); // cut to the longest name
}

TEST_F(LookupTableTest, EmptyOrMissingTablesChooseNothing) {
    folder_.write("DATA/TIME.DSP", "***DELETED***   \nDENVER           39.75N 104.87W\n");
    EXPECT_TRUE(listed(3).empty());
    EXPECT_EQ(look(3, 1, 1029).isel, kNoSelection);
    // A missing table: message 2, no dialog, and no file made.
    fs::remove(folder_.path() / "DATA" / "AREA.DSP");
    runlog::clear_captured();
    const Choice c = look(1, 1, 1029);
    EXPECT_EQ(c.isel, kNoSelection);
    EXPECT_FALSE(fs::exists(folder_.path() / "DATA" / "AREA.DSP"));
    EXPECT_TRUE(runlog::captured_contains("DATA\\AREA.DSP DSPLOOK 0002"));
    EXPECT_FALSE(runlog::captured_contains("DIALOG 108"));
}

} // namespace
} // namespace nimbo
