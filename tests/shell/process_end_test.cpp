// The end of an unattended run: the process leaves without taking its heap
// apart, and every file the run held open for writing is whole once it is
// gone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "graphics/page_file.h"
#include "kit/main_window.h"
#include "kit/surface.h"
#include "setup/user_files.h"
#include "shell/entry.h"
#include "shell/products.h"
#include "support/fixtures.h"

namespace nimbo {
namespace {

namespace fs = std::filesystem;

// A run that leaves files open: the page file still recording, GRIDS.OUT
// and CMDS.OUT written line by line. The page file's name under the program
// folder.
fs::path run_lines() {
    std::string reason;
    if (!start_up(reason, 1)) return {};
    for (const char* text : {"OPEN SAMPLE.PGD", "POPT NONS", "SAVE ABCD", "HGHT", "DUMP TEMP 850",
                             "TEMP 850"}) {
        C555 line(text);
        ignore_status(run_command_line(line)); // the page file left is what counts
    }
    return page_file().path();
}

std::string contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class ProcessEnd : public testing::NimboTest {};

TEST_F(ProcessEnd, FilesHeldOpenAreWholeAfterTheProcessEnds) {
    ASSERT_TRUE(setup::write_sample_folder(folder_.path()));
    close_all_windows();
    EXPECT_EXIT(
        {
            if (run_lines().empty()) std::_Exit(90);
            shut_down();
            end_process(5);
        },
        ::testing::ExitedWithCode(5), "");

    // The same lines in another folder, every file closed the long way.
    testing::ProgramFolder other;
    ASSERT_TRUE(setup::write_sample_folder(other.path()));
    const fs::path pages = run_lines();
    ASSERT_FALSE(pages.empty());
    shut_down();
    testing::reset_records();

    const fs::path page_name = fs::relative(pages, other.path());
    for (const fs::path& name : {fs::path("GRIDS.OUT"), fs::path("CMDS.OUT"), page_name}) {
        const std::string whole = contents(other.path() / name);
        EXPECT_GT(whole.size(), 100u) << name;
        const std::string left = contents(folder_.path() / name);
        EXPECT_TRUE(left == whole) << name << ": " << left.size() << " bytes, whole " << whole.size();
    }
    // The run log's last line is the farewell.
    const std::string log = contents(folder_.path() / "NIMBOSCAN.LOG");
    EXPECT_TRUE(log.ends_with(" NIMBOSCAN ENDING - GOODBYE\n")) << log.substr(log.size() > 200 ? log.size() - 200 : 0);
}

} // namespace
} // namespace nimbo
