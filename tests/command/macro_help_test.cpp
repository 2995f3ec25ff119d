// Macro help: the typed name's first four characters find HELP\<name>.HLP
// in the folder's listing, compared exactly; the text is cut to 72
// characters a line with CR LF and shown up to 500 characters.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "command/macro_help.h"
#include "kit/dialogs.h"
#include "kit/events.h"
#include "kit/paths.h"
#include "kit/runlog.h"
#include "support/fixtures.h"

using namespace nimbo;

namespace {

constexpr int32_t kHelp = 119;

class MacroHelp : public nimbo::testing::NimboTest {
  protected:
    // Removes any HELP folder left behind, so a test starts without one unless it writes the files
    // itself, and clears queued events and steps that would otherwise answer this test's first
    // search.
    MacroHelp() {
        std::filesystem::remove_all(resolve("HELP"));
        clear_events();
        clear_dialog_script();
    }
    ~MacroHelp() override {
        clear_events();
        clear_dialog_script();
    }
    // Each search: the name typed, Search, and the text shown after it.
    std::vector<std::string> searches(const std::vector<std::string>& names) {
        std::vector<std::string> shown;
        for (const std::string& name : names) {
            // Steps are queued here and run once MACROHELP is open. The name is copied into the
            // step. The text is read in a step of its own, since the posted Search has to be
            // handled before field 1095 holds the answer.
            script_user_step([=] {
                put_field_text(kHelp, 1092, name);
                post_event(kEventButton, {kHelp, 1094});
            });
            script_user_step([&shown] { shown.push_back(field_text(kHelp, 1095)); });
        }
        // Without this last button press nothing in the script would end the dialog and let the
        // collected texts be returned.
        script_user_step([] { post_event(kEventButton, {kHelp, 1093}); });
        MACROHELP();
        return shown;
    }
};

std::string padded(std::string line) {
    line.resize(72, ' ');
    return line + "\r\n";
}

TEST_F(MacroHelp, FindsListedNamesExactlyAndCutsTheText) {
    // The first line is 8 characters over the width; they are dropped, not wrapped onto a line of
    // their own.
    folder_.write("HELP/TEMP.HLP", std::string(80, 'A') + "\r\nsecond line\n");
    std::string many;
    for (int32_t k = 0; k < 20; ++k)
        many += "line " + std::to_string(k) + "\n";
    folder_.write("HELP/LONG.HLP", many);
    // TEMPERATURE is cut to TEMP and found, while temp fails on case alone. LONG would fill 20 *
    // 74 = 1480 characters, so the 500 shown stop 56 characters into its seventh line.
    const std::vector<std::string> shown =
        searches({"TEMPERATURE", "temp", "ZZZZ", "LONG", "../T"});
    ASSERT_EQ(shown.size(), 5u);
    EXPECT_EQ(shown[0], padded(std::string(72, 'A')) + padded("second line"));
    EXPECT_EQ(shown[1], "No Macro Help file found");
    EXPECT_EQ(shown[2], "No Macro Help file found");
    EXPECT_EQ(shown[3].size(), 500u);
    EXPECT_EQ(shown[3].substr(0, 74), padded("line 0"));
    EXPECT_EQ(shown[4], "No Macro Help file found");
    EXPECT_TRUE(shown_dialogs().empty());
}

TEST_F(MacroHelp, AnEmptyOrMissingFolderSaysNoFileIsFound) {
    // The constructor has removed the folder, so this search meets a missing one and the next an
    // empty one.
    EXPECT_EQ(searches({"TEMP"}), std::vector<std::string>{"No Macro Help file found"});
    std::filesystem::create_directories(resolve("HELP"));
    EXPECT_EQ(searches({"TEMP"}), std::vector<std::string>{"No Macro Help file found"});
}

} // namespace
