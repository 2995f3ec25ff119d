// The kit's operating-system services.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "kit/kept_images.h"
#include "kit/os.h"
#include "kit/paths.h"
#include "support/kit_state.h"

#include <QImage>

namespace fs = std::filesystem;

namespace nimbo {
namespace {

// Files are made under folder_, which is also the kit's current directory, so tests can pass bare
// names to the kit. exists() asks the file system for the exact spelling, without the kit's
// matching of case.
class KitOs : public testing::KitTest {
  protected:
    void touch(const std::string& rel, const std::string& text = "x") { folder_.write(rel, text); }
    bool exists(const std::string& rel) const { return fs::exists(folder_.path() / rel); }
};

// The program's exit code comes back as the result. The command line is only split at blanks, so
// "3;exit" and "5" reach the program as two plain arguments.
TEST_F(KitOs, RunsProgramsWithoutAShell) {
    const std::string exit_code = tool("exit-code");
    EXPECT_EQ(run_program({exit_code, "2"}), 2);
    EXPECT_EQ(run_program({exit_code}), 0);
    // A shell would end at the ";" and exit with 5.
    EXPECT_EQ(IOsCommand(exit_code + " 3;exit 5", 19), 3);
    EXPECT_EQ(InfoError(1), kKitOk);
}

TEST_F(KitOs, AProgramThatCannotStartIsAFailure) {
    // A result of -1 means that nothing ran, and InfoError(1) then gives the reason. A command
    // line of blanks has no first word to start, so it ends the same way.
    EXPECT_EQ(run_program({"no-such-program-anywhere"}), -1);
    EXPECT_EQ(InfoError(1), kKitNotStarted);
    EXPECT_EQ(IOsCommand("   ", 19), -1);
}

TEST_F(KitOs, FindsProgramsInTheProgramFolderWithoutRegardToCase) {
    fs::copy_file(tool("exit-code"), folder_.path() / "Convert");
    EXPECT_EQ(IOsCommand("CONVERT 4", 19), 4);
}

TEST_F(KitOs, SplitsCommandLinesIntoWords) {
    using V = std::vector<std::string>;
    // A run of blanks separates words once, and blanks at either end add no word. Inside quotes a
    // blank belongs to the word and a backslash is an ordinary character. A pair of quotes with
    // nothing between them still makes a word, an empty one.
    EXPECT_EQ(split_command_line("  GETGRIB   WAFS.DAT "), (V{"GETGRIB", "WAFS.DAT"}));
    EXPECT_EQ(split_command_line("view \"DOC\\Users Guide.pdf\" x"),
              (V{"view", "DOC\\Users Guide.pdf", "x"}));
    EXPECT_EQ(split_command_line("a \"\" b"), (V{"a", "", "b"}));
    EXPECT_TRUE(split_command_line("").empty());
}

TEST_F(KitOs, WildcardsMatchWithoutRegardToCase) {
    // The pattern has to cover the whole name, so "a*b*c" fails on the last letter of "aXXbYcd". A
    // "?" takes exactly one character, which "DA.BMP" lacks, and "*.*" matches even a name without
    // a dot.
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    };
    const Case cases[] = {
        {"*.*", "NOEXT", true},       {"*.BMP", "da1.bmp", true},    {"DA?.BMP", "DA1.BMP", true},
        {"DA?.BMP", "DA.BMP", false}, {"*.bat", "x.bat.txt", false}, {"a*b*c", "aXXbYc", true},
        {"a*b*c", "aXXbYcd", false},  {"fort.97", "FORT.97", true},  {"*", "x", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wildcard_match(c.pattern, c.name), c.match) << c.pattern << " ~ " << c.name;
}

TEST_F(KitOs, DeletesFilesByNameAndPattern) {
    touch("DA.BMP");
    touch("da1.bmp");
    touch("KEEP.TXT");
    touch("sub/X.BMP");
    touch("Animate/0001.BMP");
    touch("Animate/NOTE");

    IOsDeleteFile("*.BMP");
    EXPECT_EQ(InfoError(1), kKitOk);
    EXPECT_FALSE(exists("DA.BMP"));
    EXPECT_FALSE(exists("da1.bmp"));
    EXPECT_TRUE(exists("KEEP.TXT"));
    EXPECT_TRUE(exists("sub/X.BMP")); // only the folder named

    // The folder part is matched without regard to case too. The pattern empties the folder but
    // leaves the folder itself.
    IOsDeleteFile("ANIMATE\\*.*");
    EXPECT_FALSE(exists("Animate/0001.BMP"));
    EXPECT_FALSE(exists("Animate/NOTE"));
    EXPECT_TRUE(exists("Animate"));

    IOsDeleteFile("*.bat"); // nothing matches: no error
    EXPECT_EQ(InfoError(1), kKitOk);
    IOsDeleteFile("keep.txt");
    EXPECT_FALSE(exists("KEEP.TXT"));
    // A plain name that finds nothing is an error, unlike a pattern that matches nothing.
    IOsDeleteFile("MISSING.DAT");
    EXPECT_EQ(InfoError(1), kKitDeleteFailed);
    IOsDeleteFile("sub"); // a folder is not a file
    EXPECT_EQ(InfoError(1), kKitDeleteFailed);
    EXPECT_EQ(InfoError(1), kKitOk); // reading it cleared it
}

TEST_F(KitOs, ListsFilesSortedByName) {
    touch("FRONT/c.txt");
    touch("FRONT/A.TXT");
    touch("FRONT/b.dat");
    touch("FRONT/inner/z.txt");
    using V = std::vector<std::string>;
    // The list leaves out the sub-folder "inner" and the file in it.
    EXPECT_EQ(IOsDirInfo("front", "*.*"), (V{"A.TXT", "b.dat", "c.txt"}));
    EXPECT_EQ(IOsDirInfo("front", "*.TXT"), (V{"A.TXT", "c.txt"}));
    // The third argument limits the list after sorting, so 2 keeps the first two names in order.
    EXPECT_EQ(IOsDirInfo("front", "*.*", 2), (V{"A.TXT", "b.dat"}));
    // Three files and the folder "inner" make 4; the count does not go down into "inner".
    EXPECT_EQ(IOsDirCount("front", "*.*"), 4); // files and folders
    EXPECT_TRUE(IOsDirInfo("NOWHERE", "*.*").empty());
    EXPECT_EQ(InfoError(1), kKitNoFile);
}

TEST_F(KitOs, FileSizeDateAndExistence) {
    touch("USER/DATA.BIN", "12345");
    EXPECT_EQ(IOsFileSize("user\\data.bin"), 5);
    // A missing file gives -1, which keeps it apart from an empty file of size 0.
    EXPECT_EQ(IOsFileSize("user\\none.bin"), -1);
    EXPECT_TRUE(IOsExists("USER"));
    EXPECT_FALSE(IOsExists("USER\\NONE"));

    using namespace std::chrono;
    // The time is set in UTC and expected back in UTC. So close to midnight at a month's end, a
    // shift of a few seconds forward would also change the day and the month.
    const auto when = sys_days{year{2023} / 11 / 30} + hours(23) + minutes(59) + seconds(58);
    fs::last_write_time(folder_.path() / "USER/DATA.BIN", file_clock::from_sys(when));
    DateTime d;
    ASSERT_TRUE(IOsFileDate("USER\\DATA.BIN", d));
    EXPECT_EQ(d.year, 2023);
    EXPECT_EQ(d.month, 11);
    EXPECT_EQ(d.day, 30);
    EXPECT_EQ(d.hour, 23);
    EXPECT_EQ(d.minute, 59);
    EXPECT_EQ(d.second, 58);
    EXPECT_FALSE(IOsFileDate("USER\\NONE", d));
}

TEST_F(KitOs, CurrentDirectoryIsTheKitsOwn) {
    const fs::path cwd = fs::current_path();
    touch("MODEL/2024-03-05-06/F1.GRB");
    EXPECT_EQ(fs::path(IOsDirName()), folder_.path());

    IOsDirChange("model\\2024-03-05-06");
    EXPECT_EQ(InfoError(1), kKitOk);
    EXPECT_EQ(fs::path(IOsDirName()).filename(), "2024-03-05-06");
    EXPECT_EQ(fs::current_path(), cwd); // the process stays where it was
    // An empty folder name means the kit's current directory, which holds just F1.GRB here.
    EXPECT_EQ(IOsDirCount("", "*.*"), 1);
    IOsDeleteFile("f1.grb"); // relative to the kit's directory
    EXPECT_EQ(IOsDirCount("", "*.*"), 0);

    // A change that fails leaves the kit in the directory it had.
    IOsDirChange("NOT-THERE");
    EXPECT_EQ(InfoError(1), kKitNoDirectory);
    EXPECT_EQ(fs::path(IOsDirName()).filename(), "2024-03-05-06");

    // The kit steps up to MODEL first, so that the folder's bare name is found from there. The
    // folder can go because its one file was deleted above.
    IOsDirChange("..");
    IOsDirDelete("2024-03-05-06");
    EXPECT_EQ(InfoError(1), kKitOk);
    EXPECT_FALSE(exists("MODEL/2024-03-05-06"));
    // A folder that still holds a file is refused, and its contents stay.
    touch("MODEL/FULL/X");
    IOsDirDelete("FULL");
    EXPECT_EQ(InfoError(1), kKitDeleteFailed);
    EXPECT_TRUE(exists("MODEL/FULL/X"));
}

// A program folder named through a link, or by a name relative to where
// the program was started, keeps that name: the kit's directory, changed
// to the folder as start-up does and into a sub-folder and back, names the
// files as resolve() does, so a picture kept under the one is found under
// the other.
TEST_F(KitOs, AProgramFolderKeepsTheNameItWasGiven) {
    // The suffix is added to the string, so the link lies beside the test folder and not inside
    // it.
    const fs::path link = folder_.path().string() + "-link";
    fs::create_directory_symlink(folder_.path(), link);
    touch("MODEL/RUN/F1.GRB");
    // Worked out from the text of the paths alone, which keeps the link's name in the result
    // instead of following it.
    const fs::path relative = link.lexically_relative(fs::current_path());
    const char* before = std::getenv("NIMBOSCAN_HOME");
    // The value is copied because a later setenv can invalidate the pointer from getenv.
    const std::string saved = before ? before : "";
    for (const fs::path& home : {link, fs::path(link.string() + "/"), relative}) {
        SCOPED_TRACE(home.string());
        // With the folder set earlier dropped, program_folder() goes by NIMBOSCAN_HOME. The
        // current directory is reset after that, so that it starts from the new folder.
        set_program_folder({}, false);
        ::setenv("NIMBOSCAN_HOME", home.c_str(), 1);
        EXPECT_EQ(program_folder(), fs::absolute(home));
        reset_current_directory();
        IOsDirChange(IOsDirName());
        IOsDirChange("MODEL\\RUN");
        IOsDirChange("..\\..");
        EXPECT_EQ(InfoError(1), kKitOk);
        QImage picture(4, 3, QImage::Format_RGB32);
        picture.fill(Qt::red);
        // The picture is kept under the name made from the kit's directory and looked up under the
        // one from resolve(), so the two spellings must agree.
        keep_image_file(os_path("DA.BMP"), picture, "BMP");
        EXPECT_TRUE(kept_image_file(resolve("DA.BMP")) == picture);
        // Adding a last part and normalising removes the difference a trailing slash makes, as in
        // the second home.
        EXPECT_EQ((IOsDirName() / fs::path("X")).lexically_normal(),
                  (fs::absolute(home) / "X").lexically_normal());
        // Otherwise the next round could find this round's picture.
        forget_image_files();
    }
    // A variable that was unset is removed again, as an empty value is not the same as none.
    if (before)
        ::setenv("NIMBOSCAN_HOME", saved.c_str(), 1);
    else
        ::unsetenv("NIMBOSCAN_HOME");
    // The test's own folder is put back before the link that the kit was using is removed.
    set_program_folder(folder_.path(), false);
    reset_current_directory();
    fs::remove(link);
}

} // namespace
} // namespace nimbo
