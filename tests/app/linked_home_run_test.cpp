// A program folder named through a link, or by a name relative to where the
// program starts: the picture of a line is kept, and names from the line
// stay inside their folders as they do under the folder's own name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/program_run.h"

namespace fs = std::filesystem;

namespace {

// Runs two built programs against one sample folder under four spellings of its path, some going
// through a symbolic link. Each pass first has keep-picture write a PNG, then feeds the main
// program one command line per case and compares exit status and stderr. The files left on disk
// are checked last, and the pass's output is cleared for the next.
class LinkedHomeRun : public nimbo::testing::ProgramRunTest {};

TEST_F(LinkedHomeRun, KeepsThePictureAndEveryNameInsideItsFolder) {
    if (!fs::exists(tool("keep-picture"))) GTEST_SKIP() << "keep-picture is not built";
    // A copy one level above DATA gives ../HOMEV.PGD a real target, so a refusal can't be mistaken
    // for a missing file.
    fs::copy_file(folder_.path() / "DATA" / "SAMPLE.PGD", folder_.path() / "HOMEV.PGD");
    const fs::path link = folder_.path().string() + "-link";
    fs::create_directory_symlink(folder_.path(), link);
    struct Case {
        std::string line;
        int exit_status;
        std::string said; // the start of stderr after "nimboscan: "
    };
    const Case cases[] = {
        {"SAVS INSIDE", 0, ""},
        {"SAVS ../X", 1, "ERROR - PICTURE NAME MUST NOT LEAVE THE PRINT DIRECTORY"},
        {"DELETE ../HOMEV.PGD", 1, "DELETE ../HOMEV.PGD: it lies outside the data folder "},
        {"OPEN ..\\HOMEV.PGD", 1, "OPEN ..\\HOMEV.PGD: it lies outside the data folder "},
        {"BSMP ../../X", 1, "BSMP ../../X REFUSED - A BASE MAP IS NAMED BY ITS LABEL ALONE"},
        {"BSMP USA", 0, ""},
    };
    // The trailing slash leaves the path with an empty last component; lexically_relative works on
    // the text alone, so the link's name stays in the relative form.
    for (const fs::path& home : {folder_.path(), link, fs::path(link.string() + "/"),
                                 link.lexically_relative(fs::current_path())}) {
        SCOPED_TRACE(home.string());
        const fs::path png = folder_.path() / "HGHT.PNG";
        // Without this, a picture from the previous pass would satisfy the exists check below.
        fs::remove(png);
        const auto kept = nimbo::testing::run_program(tool("keep-picture"), home,
                                                      {png.string(), "SAMPLE.PGD", "HGHT"});
        EXPECT_EQ(kept.exit_status, 0) << kept.err;
        EXPECT_TRUE(fs::exists(png));
        for (const Case& c : cases) {
            const auto r = nimbo::testing::run_program(program_, home, {"SAMPLE.PGD", c.line});
            EXPECT_EQ(r.exit_status, c.exit_status) << c.line << ": " << r.err;
            // Only the start is compared, as rfind with position 0 matches nowhere else; the rest
            // of the message may vary.
            if (c.said.empty())
                EXPECT_EQ(r.err, "") << c.line;
            else
                EXPECT_EQ(r.err.rfind("nimboscan: " + c.said, 0), 0u) << c.line << ": " << r.err;
        }
        EXPECT_TRUE(fs::exists(folder_.path() / "PRTFIL" / "INSIDE.PNG"));
        EXPECT_TRUE(fs::exists(folder_.path() / "HOMEV.PGD")) << "deleted outside the data folder";
        EXPECT_FALSE(fs::exists(folder_.path() / "X.PNG")) << "saved outside the print folder";
        fs::remove(folder_.path() / "PRTFIL" / "INSIDE.PNG");
    }
    // Removes the link itself, not the folder it points to.
    fs::remove(link);
}

} // namespace
