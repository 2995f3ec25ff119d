/*
 * Checks how hour words turn into an hour and a kind, and that a followup question takes a
 * scripted answer or comes back blank instead of waiting. The first test runs two readers, each
 * over its own table. The second leaves a button event queued across both calls, so its survival
 * shows that neither call took input from the queue.
 */
#include "command/followup.h"

#include <gtest/gtest.h>

#include <span>
#include <utility>

#include "kit/events.h"
#include "kit/kit.h"
#include "kit/runlog.h"
#include "support/fixtures.h"

using namespace nimbo;

namespace {

class FollowupTest : public nimbo::testing::NimboTest {};

// The hour reader takes a word's first four characters; a longer word is
// read whole, never as the hour of its first four.
TEST_F(FollowupTest, ReadsHourWords) {
    struct Case {
        const char* word;
        int16_t hour, kind;
    };
    const Case four[] = {
        {"24", 24, 1},     {"F036", 36, 0},   {"-6", -6, 1},     {"  12", 12, 1},
        {"INIT", 0, 0},    {"ANAL", -1, 0},   {"GUES", -3, 0},   {"GES6", -6, 0},
        {"TEMP", 77, 999}, {"12Z4", 12, 999}, {"   F", 77, 999}, {"F12X", 12, 999},
    };
    // The first four characters of "F1296" would give 129, so 1296 shows that the whole word was
    // read. "F99999" does not fit an int16_t and leaves the hour unset.
    const Case whole[] = {
        {"F1296", 1296, 0},  {"F02904", 2904, 0}, {"F0744", 744, 0},   {"12345", 12345, 1},
        {"F1296X", 77, 999}, {"F99999", 77, 999}, {"F12-4", 77, 999},  {"FRNTADV", 77, 999},
        {"F036", 36, 0},     {"F12X", 12, 999},
    };
    using Reader = void (*)(const C10&, int16_t&, int16_t&);
    for (const auto& [reader, cases] : {std::pair<Reader, std::span<const Case>>{INTFHR, four},
                                        {hour_word, whole}}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.word);
            // 77 survives when a reader stores no hour, as for "TEMP"; "12Z4" also ends with kind
            // 999 but does store its 12.
            int16_t hour = 77, kind = -1;
            reader(C10(c.word), hour, kind);
            EXPECT_EQ(hour, c.hour);
            EXPECT_EQ(kind, c.kind);
        }
    }
}

TEST_F(FollowupTest, NeverWaitsWithoutAPerson) {
    ASSERT_TRUE(is_headless());
    post_event(kEventButton, EventMessage{kCommandPane, kGoButton});
    script_followup_answer("35N 97W");
    C80 answer("junk");
    nimbo::FollowupStatus status = nimbo::FollowupStatus::from_number(-1);
    GETCOMMAND(answer, status);
    EXPECT_EQ(answer.trimmed(), "35N 97W");
    EXPECT_EQ(status, nimbo::kNoFailure);
    EXPECT_TRUE(runlog::captured_contains("String = 35N 97W"));

    // Nothing scripted: a blank answer at once; the queued GO is not taken.
    GETCOMMAND(answer, status);
    EXPECT_TRUE(answer.blank());
    EXPECT_EQ(pending_events(), 1);
    clear_events();
}

} // namespace
