/*
 * Gives each test a program folder of its own and clean global state, then restores the earlier
 * folder. The folder is a member of the test case, so it exists before the constructor body resets
 * the records and goes only after the destructor body has run its checks. Nested folders must end
 * in reverse order, since each puts back the one it found.
 */
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <unistd.h>

#include "core/console/run_outcome.h"
#include "core/console/statuses.h"
#include "kit/os.h"
#include "kit/paths.h"
#include "kit/runlog.h"

namespace fs = std::filesystem;

namespace nimbo::testing {

ProgramFolder::ProgramFolder(bool seed) {
    static std::atomic<int> counter{0};
    // The process number separates test programs running at once, the counter the folders within
    // one.
    dir_ = fs::temp_directory_path() /
           ("nimbo-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    previous_ = program_folder();
    set_program_folder(dir_, seed);
}

ProgramFolder::~ProgramFolder() {
    // Switching back first keeps the program folder from naming a deleted directory.
    set_program_folder(previous_, false);
    // With an error code a failed removal does not throw out of the destructor.
    std::error_code ec;
    fs::remove_all(dir_, ec);
}

fs::path ProgramFolder::write(const std::string& name, const std::string& text) const {
    std::string rel = name;
    for (char& c : rel)
        if (c == '\\') c = '/';
    const fs::path p = dir_ / rel;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
    return p;
}

std::size_t logged(const std::string& text) {
    std::size_t n = 0;
    for (const std::string& l : runlog::captured())
        if (l.find(text) != std::string::npos) ++n;
    return n;
}

fs::path shared_data(const std::string& sub) {
    // A work tree placed elsewhere names the folder in the environment.
    const char* named = std::getenv("NIMBO_SHARED_DATA");
    // An empty variable counts as unset, leaving the compiled-in folder.
    const fs::path p = fs::path(named && *named ? named : NIMBO_SHARED_DATA) / sub;
    std::error_code ec;
    if (fs::is_directory(p, ec)) return p;
    const char* required = std::getenv("NIMBO_REQUIRE_SHARED_DATA");
    if (required && *required && std::string(required) != "0")
        ADD_FAILURE() << "the shared data folder " << p.string()
                      << " is absent, and this run requires it (NIMBO_REQUIRE_SHARED_DATA)";
    return {};
}

NimboTest::NimboTest() {
    reset_records();
    outcome::clear();
    runlog::clear_captured();
}

NimboTest::~NimboTest() {
    // A status handed on to another family goes by the pair's table.
    EXPECT_EQ(take_hand_on_misses(), "") << "statuses handed on that their table does not list";
    set_program_runner({});
    runlog::clear_captured();
}

} // namespace nimbo::testing
