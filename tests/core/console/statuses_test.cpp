// Statuses by name: two names of one number apart, each name printable,
// and statuses handed on from family to family by the pairs' tables.
#include <gtest/gtest.h>

#include <string>

#include "command/processor.h"
#include "command/statuses.h"
#include "core/console/statuses.h"
#include "diagnostics/statuses.h"
#include "fields/statuses.h"
#include "gempak/statuses.h"
#include "gridfile/statuses.h"
#include "support/fixtures.h"

namespace nimbo {
namespace {

class Statuses : public testing::NimboTest {};

TEST_F(Statuses, NamesOfOneNumberAreApartAndPrintable) {
    EXPECT_NE(kNoSuchStation, kStationDialogCancelled);
    EXPECT_EQ(kNoSuchStation.number(), kStationDialogCancelled.number());
    EXPECT_NE(kGroupDrewNothing, kGroupTooLong);
    // A number read from outside names nothing: it is each name of its number.
    const StationLookupStatus read = StationLookupStatus::from_number(999);
    EXPECT_EQ(read, kNoSuchStation);
    EXPECT_EQ(read, kStationDialogCancelled);
    EXPECT_FALSE(read.is(kNoSuchStation));

    EXPECT_EQ(status_name(kStationDialogCancelled), "kStationDialogCancelled");
    EXPECT_EQ(status_name(StationLookupStatus()), "kNoFailure");
    EXPECT_EQ(status_name(read), "");
    // Carried to another family, a status keeps its name and number.
    const FieldStatus fetched = handed_on<FieldStatus>(kGdNotGridFile);
    EXPECT_EQ(status_name(fetched), "kGdNotGridFile");
    EXPECT_EQ(fetched.number(), kGdNotGridFile.number());
}

// A fetch's failure goes through a derivation and back, whatever family
// gave it: each name of the fetch's, the reader's and the diagnostics'
// comes back as itself, with its number, at every step.
template <class Of, std::size_t N> void round_trips(const StatusOf<Of> (&names)[N]) {
    for (const StatusOf<Of> s : names) {
        const FieldStatus fetched = carried<FieldStatus>(s);
        const DiagnosticStatus derived = handed_on<DiagnosticStatus>(fetched);
        const SigmaStatus sigma = handed_on<SigmaStatus>(fetched);
        const FieldStatus back = handed_on<FieldStatus>(derived);
        EXPECT_EQ(derived.number(), s.number()) << s.name();
        EXPECT_EQ(status_name(derived), s.name());
        EXPECT_TRUE(back.is(fetched)) << s.name();
        EXPECT_TRUE(handed_on<FieldStatus>(sigma).is(fetched)) << s.name();
        EXPECT_TRUE(handed_on<DiagnosticStatus>(back).is(derived)) << s.name();
    }
}

TEST_F(Statuses, FetchFailuresComeBackAsThemselves) {
    round_trips(kFieldStatuses);
    round_trips(kGempakStatuses);
    round_trips(kDiagnosticStatuses);
    EXPECT_TRUE(handed_on<FieldStatus>(kMapFieldMissing).is(kFieldNotFound));
}

// The file words' statuses that end the line are the line's own; others
// go on under their names, a deletion's as the file word's.
TEST_F(Statuses, FileWordsHandTheirStatusesToTheLine) {
    struct Case {
        FileStatus filed;
        LineStatus line;
    };
    const Case cases[] = {
        {kFileWordRefused, kLineFileWordRefused},
        {kFileNoLatLon, kLineNoLatLon},
        {kFileFailed, kLineFileFailed},
        {kFileNameExit, kLineFileNameExit},
        {handed_on<FileStatus>(kFileNotDeleted), kLineFileFailed},
        {handed_on<FileStatus>(kDeletionNameExit), kLineFileNameExit},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(handed_on<LineStatus>(c.filed).is(c.line)) << c.filed;
    // kFileNoFreeSlot is 998 as a listing's end is: not the listing.
    EXPECT_NE(handed_on<LineStatus>(kFileNoFreeSlot), kLineListed);
    EXPECT_EQ(handed_on<LineStatus>(kFileNoFreeSlot).number(), kLineListed.number());
    EXPECT_TRUE(handed_on<LineStatus>(handed_on<FileChangeStatus>(kFileOpenedOtherGrid))
                    .is(handed_on<LineStatus>(kFileOpenedOtherGrid)));
    EXPECT_TRUE(handed_on<LineStatus>(kFileChangedToOtherGrid).is(kOtherGridShown));
    EXPECT_FALSE(line_failed(handed_on<LineStatus>(kSectionReestablished)));
    EXPECT_TRUE(line_failed(handed_on<LineStatus>(kSectionNotDefined)));
}

// Two families of this test's own, whose table leaves a name out.
using ReadStatus = StatusOf<struct ReadFamily>;
using DrawStatus = StatusOf<struct DrawFamily>;
constexpr ReadStatus kReadFailed = ReadStatus::named(1, "kReadFailed");
constexpr ReadStatus kReadShort = ReadStatus::named(2, "kReadShort");
constexpr DrawStatus kDrawFailed = DrawStatus::named(1, "kDrawFailed");

} // namespace

template <> struct HandOn<ReadStatus, DrawStatus> {
    static constexpr HandedAs<ReadStatus, DrawStatus> rows[] = {{kReadFailed, kDrawFailed}};
};

namespace {

TEST_F(Statuses, NameLeftOutOfItsTableIsNotedAndKeepsItsNumber) {
    EXPECT_TRUE(handed_on<DrawStatus>(kReadFailed).is(kDrawFailed));
    EXPECT_TRUE(handed_on<ReadStatus>(kDrawFailed).is(kReadFailed)); // the table read back
    EXPECT_EQ(take_hand_on_misses(), "");
    // A number from outside goes on as its number, unnoted.
    EXPECT_EQ(handed_on<DrawStatus>(ReadStatus::from_number(7)).number(), 7);
    EXPECT_EQ(take_hand_on_misses(), "");
    const DrawStatus drawn = handed_on<DrawStatus>(kReadShort);
    EXPECT_EQ(drawn.number(), 2);
    EXPECT_EQ(status_name(drawn), "");
    EXPECT_EQ(take_hand_on_misses(), "kReadShort 2\n");
}

} // namespace
} // namespace nimbo
