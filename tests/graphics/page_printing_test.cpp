// Printing one saved page and taking the recording up again.
#include "graphics/page_printing.h"

#include <gtest/gtest.h>

#include "graphics/pages.h"
#include "graphics_fixture.h"
#include "kit/runlog.h"
#include "planview/label_files.h"

namespace nimbo {
namespace {

class PagePrinting : public testing::GraphicsTest {
  protected:
    PagePrinting() { REWLBL(); }
    static std::size_t count(const char* name) {
        // Records may still be buffered while the page is open, so they are flushed before the
        // file is read back.
        page_file().flush();
        return read_framed_file(resolve(std::string("PRTFIL\\") + name + ".SVG")).size();
    }
};

TEST_F(PagePrinting, RecordingTakenUpAfterTheEndMark) {
    DRWPAG("ABCD");
    PLOT(0.1f, 0.1f, 3);
    PLOT(0.2f, 0.2f, 2);
    PLOT(321321.0f, 321321.0f, 3); // the end mark
    PLOT(0.3f, 0.3f, 2);
    DRWSTP();
    // The result counts the records up to and including the end mark. The record at 0.3 lies
    // behind it and is given up, so the next PLOT becomes record 4; appending to the old end would
    // give 5.
    EXPECT_EQ(RSTPRT("ABCD"), 3);
    EXPECT_EQ(PAGUNT, 1);
    PLOT(0.4f, 0.4f, 2);
    EXPECT_EQ(count("ABCD"), 4u);
    EXPECT_EQ(RSTPRT("NONE"), -1);
}

TEST_F(PagePrinting, SetpagGoesBackToTheStoredCount) {
    DRWPAG("ABCD");
    PLOT(0.1f, 0.1f, 3);
    PLOT(0.2f, 0.2f, 2);
    DRWSTP();
    ASSERT_EQ(RSTPRT("ABCD"), 2);
    PLOT(0.3f, 0.3f, 2);
    PLOT(0.4f, 0.4f, 2);
    // RSTPRT stored a count of 2 and two more records followed. SETPAG drops those two and leaves
    // the page open for recording.
    SETPAG("ABCD");
    EXPECT_EQ(PAGUNT, 1);
    EXPECT_EQ(count("ABCD"), 2u);
}

TEST_F(PagePrinting, OnePageShownAndTheRecordingGoesOn) {
    DRWPAG("ABCD");
    PLOT(0.1f, 0.1f, 3);
    DRWPAG("&PRT");
    PLOT(0.5f, 0.5f, 3);
    int32_t result = -1;
    PRTONE(C4(), result); // the print page itself: nothing but the flag
    EXPECT_EQ(result, 1);
    // Printing ABCD interrupts the recording of &PRT. Afterwards &PRT must be open again behind
    // its first record, so that the PLOT at 0.6 makes two records and does not start the page
    // over.
    PRTONE("ABCD", result);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(runlog::captured_contains("PRINT PRTFIL\\ABCD.SVG"));
    EXPECT_EQ(PAGUNT, 1);
    EXPECT_EQ(PAGOPT.current.str(), "&PRT");
    PLOT(0.6f, 0.6f, 2);
    EXPECT_EQ(count("&PRT"), 2u);
    DRWSTP();
}

TEST_F(PagePrinting, PrintTextNamesThePageFile) {
    std::string text;
    SNDPRT("AB", text);
    EXPECT_EQ(text, "PRINT PRTFIL\\AB.SVG");
}

} // namespace
} // namespace nimbo
