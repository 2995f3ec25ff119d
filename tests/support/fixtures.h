// Shared test fixtures: a fresh program folder per case, records reset, the
// log captured.
#pragma once

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

#include "core/console/statuses.h"
#include "kit/record_resets.h"

namespace nimbo::testing {

// Creates a fresh temporary program folder, seeded with the installed
// resources, and makes it the program folder until destroyed.
class ProgramFolder {
  public:
    explicit ProgramFolder(bool seed = true);
    ~ProgramFolder();
    const std::filesystem::path& path() const { return dir_; }
    // Writes a text file under the program folder (name relative, "/" or "\").
    std::filesystem::path write(const std::string& name, const std::string& text) const;

  private:
    std::filesystem::path dir_;
    std::filesystem::path previous_;
};

// Every global record back to its start-up value.
inline void reset_records() {
    reset_registered_records();
}

// The number of captured log lines holding the text.
std::size_t logged(const std::string& text);

// The shared data folder next to the repository; empty when absent. Where
// NIMBO_REQUIRE_SHARED_DATA is set (CI sets it), an absent folder is a
// failure of the test that asked, not a skip.
std::filesystem::path shared_data(const std::string& sub);

// A test case with its own program folder, fresh records and an empty log
// capture.
class NimboTest : public ::testing::Test {
  protected:
    NimboTest();
    ~NimboTest() override;
    ProgramFolder folder_;
};

} // namespace nimbo::testing

namespace nimbo {

// A status in a test's message: its number, and its name where it has one.
template <class Family> void PrintTo(StatusOf<Family> status, std::ostream* out) {
    *out << status.number();
    if (const std::string_view name = status_name(status); !name.empty())
        *out << " (" << name << ")";
}

} // namespace nimbo

// Skips the current test when the shared data folder is absent.
#define NIMBO_REQUIRE_SHARED_DATA(sub)                                                             \
    do {                                                                                           \
        if (nimbo::testing::shared_data(sub).empty())                                              \
            GTEST_SKIP() << "shared data folder " << (sub) << " is absent";                        \
    } while (0)
