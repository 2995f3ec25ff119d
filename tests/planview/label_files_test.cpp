// The label files: start-up, the label pages of NIMBLBL.DAT, the user's
// flight-level table, the LTX lines of NIMBLBL.TMP and the copy of a page
// through the page file.
#include "planview/label_files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/io/binio.h"
#include "core/nav/records.h"
#include "graphics/page_file.h"
#include "graphics/records.h"
#include "gridfile/records.h"
#include "kit/paths.h"
#include "kit/runlog.h"
#include "planview/statuses.h"
#include "support/fixtures.h"
#include "support/program_run.h"

namespace nimbo {
namespace {

// A text record of NIMBLBL.DAT as stored: the length word, then all 132 columns with their blanks.
// A length of -3 marks a filler line.
struct Line {
    int16_t len;
    std::string text;
};

// LBINIT runs in the constructor, so each test starts from new label files and a user file that
// reads well. The helpers that inspect NIMBLBL.DAT read it from disk on each call, so they see
// what the routines stored and not a copy in memory.
class LabelFiles : public testing::NimboTest {
  protected:
    LabelFiles() {
        folder_.write("USER\\NIMBLBL.USR", "'Forecast, desk 2'\n2\n3\n4\n5\n6\n"
                                           "850 700 500 400 /\n50 100 180 -1 /\n");
        LBINIT(status_);
    }

    std::vector<unsigned char> dat() const {
        const std::string s = testing::read_text(resolve("NIMBLBL.DAT"));
        return {s.begin(), s.end()};
    }
    // The three words of a header record.
    std::array<int32_t, 3> header(int32_t record) const {
        const auto d = dat();
        // Records are 136 bytes and count from 1, so record 3 starts at byte 272. The words start
        // at byte 2, behind two blanks.
        const unsigned char* p = d.data() + (record - 1) * 136;
        return {get_i32(p + 2), get_i32(p + 6), get_i32(p + 10)};
    }
    Line line(int32_t record) const {
        const auto d = dat();
        const unsigned char* p = d.data() + (record - 1) * 136;
        return {get_i16(p + 2), std::string(reinterpret_cast<const char*>(p + 4), 132)};
    }
    void write(int32_t n, std::string_view text, bool append = false, bool close = false,
               int32_t tag = 0) {
        LabelFileStatus st = LabelFileStatus::from_number(-1);
        SAVLBL(n, tag, text, append, close, st);
        // A fatal check in a helper leaves only the helper; the test itself goes on.
        ASSERT_EQ(st, kNoFailure);
    }
    void close_page(int32_t tag) { write(0, "", false, true, tag); }

    struct Walked {
        int32_t rowtag;
        std::vector<std::string> lines;
    };
    // Every page of a walk with the trimmed text of its lines.
    std::vector<Walked> walk() {
        // GETLBL hands out one line a call. Mode 1 starts the walk and mode 2 asks for the next
        // page once a page's end is reported; the walk is over when that page is also the last.
        std::vector<Walked> pages;
        int32_t mode = 1, rowtag = 0;
        bool last = false, end = false, got = false;
        int16_t hdr = 0;
        C132 text;
        int16_t page = -1;
        // The bound makes a walk whose end is never reported stop after 100 calls instead of
        // hanging the test.
        for (int guard = 0; guard < 100; ++guard) {
            // Taken before the call, because mode is handed to GETLBL, and nothing else here could
            // bring it to 0.
            const bool starting = mode != 0;
            GETLBL(mode, rowtag, last, end, got, hdr, text);
            // The header number tells pages apart, so a page is entered once. Starting from -1
            // lets the first call, with header 0 or above, add the page that pages.back() needs.
            if (starting && hdr != page) {
                pages.push_back({rowtag, {}});
                page = hdr;
            }
            if (got) pages.back().lines.push_back(text.trimmed());
            if (end) {
                if (last) break;
                mode = 2;
            }
        }
        return pages;
    }

    LabelFileStatus status_ = LabelFileStatus::from_number(-1);
};

TEST_F(LabelFiles, StartUpMakesEveryFile) {
    EXPECT_EQ(status_, kNoFailure);
    const auto d = dat();
    ASSERT_EQ(d.size(), 272u);
    // Two blanks, (2, 0, 1); two blanks, (-1, 0, 0); the rest of a header zero.
    const std::vector<unsigned char> r1 = {' ', ' ', 2, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0};
    // The four 0xff bytes are -1, lowest byte first: the mark of a page still open.
    const std::vector<unsigned char> r2 = {' ', ' ', 0xff, 0xff, 0xff, 0xff, 0,
                                           0,   0,   0,    0,    0,    0,    0};
    EXPECT_EQ(std::vector<unsigned char>(d.begin(), d.begin() + 14), r1);
    EXPECT_EQ(std::vector<unsigned char>(d.begin() + 136, d.begin() + 150), r2);
    EXPECT_EQ(testing::read_text(resolve("NIMBL1.TMP")), "--START\n");
    EXPECT_EQ(testing::read_text(resolve("NIMBLBL.TMP")).substr(0, 4), "   0");
    EXPECT_EQ(LBLCOM.CMPLET, (std::array<char, 4>{'N', 'S', 'E', 'W'}));
    EXPECT_FALSE(CNTBLK.FLDRSW);
}

TEST_F(LabelFiles, UserTitleAndFlightLevels) {
    EXPECT_EQ(LBLCOM.USRTTL.trimmed(), "Forecast, desk 2");
    // The quotes are not counted, and the comma inside them stays part of the title.
    EXPECT_EQ(LBLCOM.USRTLN, 16);
    // Four pressures but three flight levels before the -1 give 3; the fourth pressure is stored
    // all the same.
    EXPECT_EQ(LBLCOM.NLVPRS, 3);
    EXPECT_EQ(LBLCOM.PRSLVL[0].str(), " 850");
    EXPECT_EQ(LBLCOM.PRSLVL[3].str(), " 400");
    EXPECT_EQ(LBLCOM.FLTLVL[0].str(), "050 ");
    EXPECT_EQ(LBLCOM.FLTLVL[1].str(), "100 ");
    EXPECT_EQ(LBLCOM.FLTLVL[2].str(), "180 ");

    // A list without its slash runs on into the next record.
    folder_.write("USER\\NIMBLBL.USR", "TITLE\n2\n3\n4\n5\n6\n1000 925\n850 -1 /\n30 /\n");
    LBINIT(status_);
    EXPECT_EQ(status_, kNoFailure);
    EXPECT_EQ(LBLCOM.USRTTL.trimmed(), "TITLE");
    EXPECT_EQ(LBLCOM.PRSLVL[0].str(), "1000");
    EXPECT_EQ(LBLCOM.NLVPRS, 1);
}

TEST_F(LabelFiles, MissingOrBrokenUserFileLeavesNoTitleButTheFiles) {
    // In turn: no file at all, a letter among the pressures, and a file that ends before the
    // lists.
    for (const char* text : {"", "TITLE\n2\n3\n4\n5\n6\n850 X /\n50 /\n", "TITLE\n2\n3\n"}) {
        SCOPED_TRACE(text);
        std::filesystem::remove(resolve("USER\\NIMBLBL.USR"));
        // Removed as well, so that the header checked below can only come from this LBINIT.
        std::filesystem::remove(resolve("NIMBLBL.DAT"));
        if (*text) folder_.write("USER\\NIMBLBL.USR", text);
        runlog::clear_captured();
        LBINIT(status_);
        EXPECT_EQ(status_, kUserLabelsUnread);
        EXPECT_TRUE(LBLCOM.USRTTL.blank());
        EXPECT_EQ(LBLCOM.NLVPRS, 0);
        EXPECT_TRUE(runlog::captured_contains("NIMBLBL.USR MISSING OR UNREADABLE"));
        EXPECT_EQ(header(1), (std::array<int32_t, 3>{2, 0, 1}));
        write(1, "STILL WRITTEN");
        EXPECT_EQ(line(3).text.substr(0, 14), " STILL WRITTEN");
    }
}

TEST_F(LabelFiles, LineBeyondThePageGetsFillers) {
    // The page header is record 2, so line n is record 2 + n: the fillers take records 3 to 6 and
    // the text record 7. Its length of 5 is the leading blank and four letters.
    write(5, "FIVE");
    for (int k = 1; k <= 4; ++k) {
        EXPECT_EQ(line(2 + k).len, -3) << k;
        EXPECT_EQ(line(2 + k).text, std::string(132, ' '));
    }
    EXPECT_EQ(line(7).len, 5);
    EXPECT_EQ(line(7).text.substr(0, 6), " FIVE ");
    EXPECT_EQ(header(2), (std::array<int32_t, 3>{-1, 5, 0}));
    // A filler line takes text in column 2 without APPEND.
    write(3, "THREE");
    EXPECT_EQ(line(5).text.substr(0, 7), " THREE ");
}

TEST_F(LabelFiles, SecondTextOnALineOnlyWithAppend) {
    struct Case {
        bool append;
        std::string expected;
    } cases[] = {{true, " FIRST    SECOND"}, {false, " FIRST"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.append);
        // Empties the page, so that the second case doesn't meet the first one's line.
        REWLBL();
        write(1, "FIRST");
        write(1, "SECOND", c.append);
        // With append, SECOND starts in column 11, after " FIRST" and four blanks, for a length of
        // 16. Without it the line keeps its first text and length 6.
        EXPECT_EQ(line(3).text.substr(0, 20), C20(c.expected).str());
        EXPECT_EQ(line(3).len, static_cast<int16_t>(c.expected.size()));
    }
    // Text is cut at column 132.
    REWLBL();
    // Behind the leading blank the letters fill columns 2 to 131, which leaves one column, and
    // only the B fits.
    write(1, std::string(130, 'A'));
    write(1, "BCD", true);
    EXPECT_EQ(line(3).len, 132);
    EXPECT_EQ(line(3).text.back(), 'B');
}

TEST_F(LabelFiles, ClosingPagesAndTheWalk) {
    // Right after the reset the walk shows the open first page only.
    write(1, "OPEN LINE");
    auto pages = walk();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].lines, std::vector<std::string>{" OPEN LINE"});

    // An empty page closes to nothing: the bytes stay.
    REWLBL();
    const auto before = dat();
    close_page(4);
    EXPECT_EQ(dat(), before);

    // Two closed pages and an open third: the walk stops after the second.
    write(1, "A1");
    write(2, "A2");
    close_page(4);
    // Page one has its header in record 2 and lines in 3 and 4, so the next header goes to record
    // 5. The first header then holds that record, the last closed page's header and the open
    // page's number; a closed page holds the next header, its line count and its row tag.
    EXPECT_EQ(header(1), (std::array<int32_t, 3>{5, 2, 2}));
    EXPECT_EQ(header(2), (std::array<int32_t, 3>{5, 2, 4}));
    EXPECT_EQ(header(5), (std::array<int32_t, 3>{-1, 0, 0}));
    write(1, "B1", false, false, 9);
    // Closing with tag 0 keeps the 9 that came with the line.
    close_page(0);
    write(1, "C1");
    pages = walk();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].rowtag, 4);
    EXPECT_EQ(pages[0].lines, (std::vector<std::string>{" A1", " A2"}));
    EXPECT_EQ(pages[1].rowtag, 9);
    EXPECT_EQ(pages[1].lines, std::vector<std::string>{" B1"});
}

TEST_F(LabelFiles, WriteToABrokenFileFails) {
    // One byte is less than a record. The temporary stream closes at the end of the statement, so
    // the byte is on disk before SAVLBL runs.
    std::ofstream(resolve("NIMBLBL.DAT"), std::ios::trunc) << "x";
    runlog::clear_captured();
    LabelFileStatus st;
    bool close = false;
    SAVLBL(1, 0, "TEXT", false, close, st);
    EXPECT_EQ(st, kLabelFileFailed);
    EXPECT_TRUE(runlog::captured_contains("WARNING: SAVLBL: CANNOT READ OR WRITE UNIT=63"));
}

TEST_F(LabelFiles, PageCopiedThroughThePageFileComesBack) {
    write(1, "TITLE ONE");
    write(3, "THIRD");
    close_page(7);
    const auto page_path = folder_.path() / "PAGE.TST";
    PAGUNT = 1;
    ASSERT_TRUE(page_file().open(page_path));
    SVGLBL();
    SVGLBL(); // copied once only
    page_file().close();
    PAGUNT = 0;
    // The copy turns the closed page's header number 2 negative, and the second SVGLBL adds
    // nothing.
    EXPECT_EQ(header(1)[1], -2);

    const auto records = read_framed_file(page_path);
    // One marker and three lines; a second copy would make eight.
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(get_f32(records[0].data()), 3.0f);     // line count
    EXPECT_EQ(get_f32(records[0].data() + 4), 7.0f); // row tag
    EXPECT_EQ(get_i32(records[0].data() + 10), 10);
    EXPECT_EQ(get_i16(records[2].data()), -3);

    // Without this the walk below would also find the page written at the start.
    REWLBL();
    ASSERT_TRUE(shown_page_file().open(page_path));
    std::vector<unsigned char> marker;
    // The marker has to be read first, so that RSTLBL finds the line records next. Its count and
    // tag are the 3 and 7 passed below.
    ASSERT_TRUE(shown_page_file().next(marker));
    LBLCOM.LTXSW = true;
    int32_t nout = 0;
    bool any = false;
    RSTLBL(3, 7, nout, any);
    shown_page_file().close();
    EXPECT_EQ(nout, 3);
    EXPECT_TRUE(any);
    EXPECT_FALSE(LBLCOM.LTXSW);
    const auto pages = walk();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].rowtag, 7);
    EXPECT_EQ(pages[0].lines, (std::vector<std::string>{" TITLE ONE", "", " THIRD"}));
    EXPECT_EQ(header(1), (std::array<int32_t, 3>{6, 2, 2}));
}

TEST_F(LabelFiles, StoredLtxLinesReplayOnce) {
    STMPLBL(3, "FIRST LINE  ");
    STMPLBL(12, "SECOND");
    // State 1 asks for the first line. It comes back as 0 while more lines follow, -1 with the
    // last one and -2 when there is none to give.
    int16_t state = 1;
    int32_t row = 0;
    C132 text;
    GTMPLBL(state, row, text);
    EXPECT_EQ(state, 0);
    EXPECT_EQ(row, 3);
    EXPECT_EQ(text.trimmed(), "FIRST LINE");
    GTMPLBL(state, row, text);
    EXPECT_EQ(state, -1);
    EXPECT_EQ(row, 12);
    EXPECT_EQ(text.trimmed(), "SECOND");
    // Handing out the last line sets the stored count back to 0, so a second replay finds nothing.
    EXPECT_EQ(testing::read_text(resolve("NIMBLBL.TMP")).substr(0, 4), "   0");

    // Nothing stored; then a damaged line ends the replay.
    state = 1;
    GTMPLBL(state, row, text);
    EXPECT_EQ(state, -2);
    STMPLBL(1, "GOOD");
    {
        // The inner block closes the stream, so the damage is in the file before GTMPLBL reads it.
        std::fstream f(resolve("NIMBLBL.TMP"), std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(136);
        f << "XXXX";
    }
    state = 1;
    GTMPLBL(state, row, text);
    EXPECT_EQ(state, -2);
    EXPECT_EQ(testing::read_text(resolve("NIMBLBL.TMP")).substr(0, 4), "   0");
}

TEST_F(LabelFiles, ResetsAndFileNames) {
    STMPLBL(1, "KEPT");
    LBLCOM.LNDFSW = LBLCOM.LTXSW = true;
    LBLCOM.LBLNRQ = 4;
    CNTBLK.FLDRSW = CNTBLK.STGRSW = true;
    { std::ofstream(resolve("NIMBL1.TMP"), std::ios::app) << "  12 -999  500 -999    1\n"; }
    CLBLFLG();
    // CLBLFLG keeps this switch and the stored LTX line; RSETLBL below clears both.
    EXPECT_TRUE(LBLCOM.LNDFSW);
    EXPECT_FALSE(LBLCOM.LTXSW || CNTBLK.FLDRSW || CNTBLK.STGRSW);
    EXPECT_EQ(LBLCOM.LBLNRQ, 0);
    EXPECT_EQ(testing::read_text(resolve("NIMBL1.TMP")), "--START\n");
    EXPECT_EQ(testing::read_text(resolve("NIMBLBL.TMP")).substr(0, 4), "   1");
    RSETLBL();
    EXPECT_FALSE(LBLCOM.LNDFSW);
    EXPECT_EQ(testing::read_text(resolve("NIMBLBL.TMP")).substr(0, 4), "   0");

    int32_t first = 0, last = 0;
    // The directory stays in the range: all 16 characters count. Trailing blanks don't, and the
    // end is held to 40.
    GETFNAM("DATA\\GFS0012.PGD", first, last);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 16);
    GETFNAM("C:\\DATA\\ETA.PGD               ", first, last);
    EXPECT_EQ(last, 15);
    GETFNAM(std::string(50, 'X'), first, last);
    EXPECT_EQ(last, 40);
}

} // namespace
} // namespace nimbo
