// Page names: file names and back, the automatic names and the listing of
// the saved pages.
#include "graphics/page_names.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "graphics/statuses.h"
#include "kit/paths.h"
#include "kit/runlog.h"
#include "support/fixtures.h"
#include "support/program_run.h"

namespace nimbo {
namespace {

namespace fs = std::filesystem;

// The tests run against real files in PRTFIL, since AUTONAM and LSTSVG take their answers from
// what that folder holds; touch puts a one-byte file there.
class PageNames : public testing::NimboTest {
  protected:
    void touch(const std::string& name) const { folder_.write("PRTFIL\\" + name, "x"); }
    static std::string next_name(PageFileStatus expected_status = kNoFailure) {
        // KEEP and -1 are values a successful call must overwrite, so a returned KEEP shows that
        // AUTONAM left the name alone.
        C4 name("KEEP");
        PageFileStatus status = PageFileStatus::from_number(-1);
        AUTONAM(name, status);
        EXPECT_EQ(status, expected_status);
        return name.str();
    }
    // The text rows written since the last clear, as the run log has them.
    static std::vector<std::string> rows() {
        std::vector<std::string> out;
        for (const std::string& l : runlog::captured())
            out.push_back(l);
        return out;
    }
};

TEST_F(PageNames, FileNamesAndBack) {
    PageFileName file;
    PageFileStatus status = PageFileStatus::from_number(-1);
    // X does not ask for the file to exist: nothing has made AB.SVG, yet the call succeeds. The
    // blanks around the name are cut, and the result is padded to 15 characters, the length of
    // PRTFIL\ABCD.SVG.
    NAM2FIL(" AB ", 'X', file, status);
    EXPECT_EQ(status, kNoFailure);
    EXPECT_EQ(file.str(), "PRTFIL\\AB.SVG  ");
    NAM2FIL("ZZ", 'O', file, status);
    EXPECT_EQ(status, kPageFileNotOpened); // not there
    NAM2FIL("A.B", 'X', file, status);
    EXPECT_EQ(status, kPageFileNotOpened); // not a page name

    const struct {
        const char* file;
        const char* name;
    } cases[] = {{"PRTFIL\\A.SVG", "    "},
                 {"PRTFIL\\AB.SVG", "AB  "},
                 {"PRTFIL\\ABCD.SVG", "ABCD"},
                 {"PRTFIL\\&PRT.SVG", "&PRT"}};
    for (const auto& c : cases) {
        C4 name("XXXX");
        FIL2NAM(PageFileName(c.file), name);
        EXPECT_EQ(name.str(), c.name) << c.file;
    }
    // Blanks at the ends are allowed because they are cut off; a blank inside the name or a name
    // of blanks alone is refused.
    for (const char* good : {"ABCD", "!AAB", "&PRT", "a_1-", " AB "})
        EXPECT_TRUE(page_name_allowed(good)) << good;
    for (const char* bad : {"A/B", "..", "A\\B", "A.B", "    ", "A B"})
        EXPECT_FALSE(page_name_allowed(bad)) << bad;
}

TEST_F(PageNames, AutomaticNamesStepOnFromTheLastOne) {
    // Only the placeholder, which AUTONAM writes itself.
    EXPECT_EQ(next_name(), "!AAB");
    EXPECT_EQ(testing::read_text(resolve("PRTFIL\\!AAA.SVG")), " DUMMY SVG FILE \n");

    for (char c = 'B'; c <= 'Z'; ++c)
        touch(std::string("!AA") + c + ".SVG");
    // The last name is !AAZ, so the step carries: Z goes back to A and the middle letter moves on
    // to B.
    EXPECT_EQ(next_name(), "!ABA");

    // The last name wraps to the start, and names in use are passed over.
    touch("!ZZY.SVG");
    // After !ZZY the search starts over, finds !AAA to !AAZ taken and stops at !ABA. The previous
    // call returned the same name, because AUTONAM hands out a name without creating its file.
    EXPECT_EQ(next_name(), "!ABA");
    // Sorted without regard to case: !ACC comes after !abz.
    fs::remove(resolve("PRTFIL\\!ZZY.SVG"));
    touch("!abz.svg");
    touch("!ACC.SVG");
    // In plain byte order !abz would be last, as small letters follow capitals; ignoring case,
    // !ACC is last and steps to !ACD.
    EXPECT_EQ(next_name(), "!ACD");
}

TEST_F(PageNames, WrapAndNoFreeName) {
    touch("!ZZY.SVG");
    EXPECT_EQ(next_name(), "!AAB");
    for (char a = 'A'; a <= 'Z'; ++a)
        for (char b = 'A'; b <= 'Z'; ++b)
            for (char c = 'A'; c <= 'Z'; ++c)
                touch(std::string("!") + a + b + c + ".SVG");
    // !ZZZ is now the one free combination of the 17576, and the call must still fail: the step
    // from !ZZY wraps without offering !ZZZ.
    fs::remove(resolve("PRTFIL\\!ZZZ.SVG"));
    EXPECT_EQ(next_name(kNoAutomaticPageName), "KEEP");
    EXPECT_TRUE(runlog::captured_contains("NO FREE AUTOMATIC PAGE NAME"));
}

TEST_F(PageNames, ListingShowsElevenNamesARow) {
    for (int k = 1; k <= 11; ++k)
        touch("PG" + std::string(k < 10 ? "0" : "") + std::to_string(k) + ".SVG");
    for (const char* name : {"LONGER.SVG", "&PRT.SVG", "!AAB.SVG", "NOTES.TXT"})
        touch(name);
    runlog::clear_captured();
    LSTSVG();
    EXPECT_TRUE(fs::exists(resolve("PRTFIL\\A.SVG")));
    const auto log = rows();
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[0], "SVG FILES:");
    // LONGER is shown by its last four characters. With PG01 to PG10 it fills the eleven places,
    // so PG11 starts a second row; &PRT, !AAB, A and the text file are left out.
    EXPECT_EQ(log[1], "NGER  PG01  PG02  PG03  PG04  PG05  PG06  PG07  PG08  PG09  PG10");
    EXPECT_EQ(log[2], "PG11");

    // Nothing to list.
    for (const auto& e : fs::directory_iterator(resolve("PRTFIL")))
        if (e.path().filename() != "A.SVG") fs::remove(e.path());
    runlog::clear_captured();
    LSTSVG();
    EXPECT_TRUE(runlog::captured_contains(".. NO FILES FOUND"));
}

} // namespace
} // namespace nimbo
