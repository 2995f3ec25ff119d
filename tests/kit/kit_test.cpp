// The kit's headless face: message boxes and the event source.
#include <gtest/gtest.h>

#include "kit/choosers.h"
#include "kit/dialogs.h"
#include "kit/events.h"
#include "kit/kit.h"
#include "kit/messagebox.h"
#include "kit/runlog.h"
#include "support/kit_state.h"

namespace nimbo {
namespace {

using KitFace = testing::KitTest;

TEST_F(KitFace, TestsRunHeadless) {
    EXPECT_TRUE(is_headless());
}

// With nothing scripted, the answer follows from the buttons and the default, which counts from 1.
// OK/Cancel obeys it: 2 gives kAnswerSecond and 1 gives kAnswerFirst. A default of 7 on a lone OK
// falls back to kAnswerFirst.
TEST_F(KitFace, MessageBoxIsLoggedAndAnsweredByDefault) {
    struct Case {
        int32_t buttons, default_button, answer;
    };
    const Case cases[] = {
        {kButtonsOk, 1, kAnswerFirst},
        {kButtonsYesNo, 1, kAnswerSecond}, // Yes/No answers No, whatever the default
        {kButtonsYesNoCancel, 1, kAnswerSecond},
        {kButtonsOkCancel, 2, kAnswerSecond},
        {kButtonsOkCancel, 1, kAnswerFirst},
        {kButtonsOk, 7, kAnswerFirst}, // a default beyond the buttons
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "buttons " << c.buttons << " default " << c.default_button);
        EXPECT_EQ(WMessageBox(c.buttons, kIconExclamation, c.default_button, "SOMETHING FAILED ",
                              "Error"),
                  c.answer);
        // The answer is kept after the call, so code that drops the return value can still ask for
        // it.
        EXPECT_EQ(last_message_box_answer(), c.answer);
    }
    // Title and text are joined by a colon and a blank, and the blank that ends the text is cut.
    EXPECT_EQ(runlog::captured().back(), "Error: SOMETHING FAILED");
}

TEST_F(KitFace, MessageBoxTakesScriptedAnswersInOrder) {
    // Scripted answers form a queue, first in, first out, and go before the Yes/No rule: the first
    // box below gives kAnswerFirst.
    script_message_box_answer(kAnswerFirst);
    script_message_box_answer(kAnswerSecond);
    EXPECT_EQ(WMessageBox(kButtonsYesNo, kIconQuestion, 2, "DELETE?", "File Open Error"),
              kAnswerFirst);
    EXPECT_EQ(WMessageBox(kButtonsYesNo, kIconQuestion, 1, "DELETE?", "File Open Error"),
              kAnswerSecond);
    // The script is used up: the default again.
    EXPECT_EQ(WMessageBox(kButtonsYesNo, kIconQuestion, 1, "DELETE?", "File Open Error"),
              kAnswerSecond);
}

TEST_F(KitFace, InfoScreenTellsHowTheLastBoxOrChooserWasLeft) {
    // This check must stay ahead of the first box or chooser, which changes the 0.
    EXPECT_EQ(InfoScreen(4), 0); // nothing shown yet
    script_message_box_answer(kAnswerFirst);
    WMessageBox(kButtonsYesNo, kIconQuestion, 1, "DELETE?", "Error");
    EXPECT_EQ(InfoScreen(4), 1);
    int32_t rgb = 0x123456;
    // An empty choice plays a chooser left without choosing: the call returns false, the item
    // becomes 2 and the caller's colour is untouched.
    script_colour_choice(std::nullopt);
    EXPECT_FALSE(WSelectColour(rgb));
    EXPECT_EQ(InfoScreen(4), 2);
    EXPECT_EQ(rgb, 0x123456);
    script_colour_choice(0xff);
    WSelectColour(rgb);
    EXPECT_EQ(InfoScreen(4), 1);
    std::string dir = "/old";
    WSelectDir(72, dir, "Select"); // nothing queued: left without a choice
    EXPECT_EQ(InfoScreen(4), 2);
    EXPECT_EQ(dir, "/old");
    std::string name;
    int32_t error = 0;
    WSelectFile(".", "All files|*.*|", "Open", name, error);
    EXPECT_EQ(InfoScreen(4), 2);
    EXPECT_EQ(InfoScreen(1), 0); // items other than 4 say nothing
}

TEST_F(KitFace, MessageBoxLinesJoinInTheLog) {
    // The carriage return becomes a blank beside the one already there, so two blanks stand before
    // GRID.DAT.
    WMessageBox(kButtonsOk, kIconExclamation, 1, "GRID TYPE IS NOT LISTED IN \rGRID.DAT", "Error");
    EXPECT_EQ(runlog::captured().back(), "Error: GRID TYPE IS NOT LISTED IN  GRID.DAT");
}

TEST_F(KitFace, EventsComeInOrderAndHeadlessNeverWaits) {
    int32_t kind = -1;
    EventMessage m;
    // On an empty queue a peek reports kEventNone, where WMessage reports a close request. With
    // events waiting, both take the oldest one off.
    WMessagePeek(kind, m);
    EXPECT_EQ(kind, kEventNone);

    post_event(kEventMenu, {.win = 0, .value1 = 40008});
    post_event(kEventButton, {.win = 101, .value1 = 1});
    EXPECT_EQ(pending_events(), 2);
    WMessage(kind, m);
    EXPECT_EQ(kind, kEventMenu);
    EXPECT_EQ(m.value1, 40008);
    WMessagePeek(kind, m);
    EXPECT_EQ(kind, kEventButton);
    EXPECT_EQ(m.win, 101);
    EXPECT_EQ(m.value1, 1);

    // Nothing left: a close request ends whatever loop is waiting.
    WMessage(kind, m);
    EXPECT_EQ(kind, kEventCloseRequest);
}

} // namespace
} // namespace nimbo
