// The Products menu: its entries from MACROS\CMDMENU.LST, the "Command
// Window" list and the macro call a choice runs.
#include "kit/menu_ids.h"
#include "shell/products.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/grid/gridstack.h"
#include "kit/dialogs.h"
#include "kit/menu_state.h"
#include "kit/paths.h"
#include "kit/runlog.h"
#include "shell/records.h"
#include "support/fixtures.h"

namespace nimbo {
namespace {

class Products : public testing::NimboTest {
  protected:
    Products() { clear_dialog_script(); }
    ~Products() override { clear_dialog_script(); }

    // Chooses line `index` of the list and presses `button`.
    static void choose(int32_t index, int32_t button = kCommandOk) {
        script_dialog(kCommandWindow, {{{kCommandList, index}}, button});
    }
    // Runs the dispatch with a processor that only records the lines.
    std::vector<std::string> dispatch(int32_t id) {
        std::vector<std::string> ran;
        products_dispatch(id, [&](C555& line) {
            ran.push_back(line.trimmed());
            return kNoFailure;
        });
        return ran;
    }
};

TEST_F(Products, EntriesAndSeparatorsFromTheList) {
    folder_.write("MACROS\\cmdmenu.lst", "Upper air charts\r\n----\r\nSurface\r\n");
    CREATEPRODMENU(menu_id::kProductsBase);
    const auto& e = inserted_entries(menu_id::kProductsBase);
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].id, 50100);
    EXPECT_EQ(e[0].text, "Upper air charts");
    EXPECT_EQ(e[1].id, 0);
    EXPECT_EQ(e[1].text, "");

    // Texts share the longest line's length; no item beyond 59998.
    clear_menu_states();
    std::string list;
    for (int k = 1; k <= 120; ++k)
        list += (k == 2 ? "A much longer entry" : "E" + std::to_string(k)) + "\n";
    folder_.write("MACROS\\cmdmenu.lst", list);
    CREATEPRODMENU(menu_id::kProductsBase);
    const auto& many = inserted_entries(menu_id::kProductsBase);
    ASSERT_EQ(many.size(), 99u);
    EXPECT_EQ(many[0].text, "E1" + std::string(17, ' '));
    EXPECT_EQ(many.back().id, 59900);

    // A missing list keeps only the placeholder.
    clear_menu_states();
    std::filesystem::remove(resolve("MACROS\\CMDMENU.LST"));
    CREATEPRODMENU(menu_id::kProductsBase);
    EXPECT_TRUE(inserted_entries(menu_id::kProductsBase).empty());
}

TEST_F(Products, EntryOpensItsNumberedList) {
    folder_.write("MACROS\\CMDMENU.003", "ONE  from three\n");
    folder_.write("MACROS\\Cmdmenu.012", "TWELVE  from twelve\n");
    for (auto [id, macro] : {std::pair{50300, " ONE."}, {51200, " TWELVE."}}) {
        SCOPED_TRACE(id);
        choose(1);
        EXPECT_EQ(dispatch(id), std::vector<std::string>{macro});
    }
}

TEST_F(Products, ChoiceRunsTheMacroAndOverlayCallsIt) {
    folder_.write("MACROS\\Cmdmenu.001", "TEMP  temperature\nDEMO  description\n");
    // The overlay and erase buttons after the macro: on while a data file
    // is open, greyed without one.
    for (const bool open : {false, true}) {
        WRKNAM.data_open = open;
        WMenuSetState(40105, kItemEnabled, 0);
        WMenuSetState(40123, kItemEnabled, 0);
        choose(2);
        EXPECT_EQ(dispatch(50100), std::vector<std::string>{" DEMO."});
        EXPECT_EQ(WMenuGetState(40105, kItemEnabled), open ? 1 : 0);
        EXPECT_EQ(WMenuGetState(40123, kItemEnabled), open ? 1 : 0);
    }
    EXPECT_EQ(PREVIOUS_LINE.trimmed(), " DEMO.");
    EXPECT_TRUE(runlog::captured_contains("DIALOG 114 Command Window"));

    OVLFLG = true;
    choose(2);
    EXPECT_EQ(dispatch(50100), std::vector<std::string>{" DEMO:"});
    EXPECT_FALSE(OVLFLG);
}

TEST_F(Products, NothingRunsWithoutAPlainChoice) {
    folder_.write("MACROS\\Cmdmenu.001",
                  "DEMO  description\n\nX&DELETE  two groups\nNAME_LONGER_THAN_TWENTY1\n");
    OVLFLG = true;
    struct Case {
        const char* what;
        std::vector<std::pair<int32_t, int32_t>> answers; // line, button
        std::vector<std::string> ran;
    } cases[] = {
        {"cancel", {{1, kCommandCancel}}, {}},
        {"no answer", {}, {}},
        {"blank line shows the list again", {{2, kCommandOk}, {1, kCommandOk}}, {" DEMO:"}},
        {"delimiter in the name", {{3, kCommandOk}}, {}},
        {"name too long", {{4, kCommandOk}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OVLFLG = true;
        for (auto [line, button] : c.answers)
            choose(line, button);
        EXPECT_EQ(dispatch(50100), c.ran);
        EXPECT_EQ(OVLFLG, c.ran.empty());
    }
    // A missing list shows an empty list: nothing can be chosen.
    choose(1);
    EXPECT_TRUE(dispatch(50200).empty());
}

} // namespace
} // namespace nimbo
