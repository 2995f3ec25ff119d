// A user whose locale writes numbers with a decimal comma: the program reads
// and writes its numbers with a point all the same, and what a run keeps for
// the next (the map's centre in INITMAP.CRD) reads back as it was written.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/program_run.h"

namespace fs = std::filesystem;
using nimbo::testing::dumped_grid;
using nimbo::testing::read_text;

namespace {

// Sets an environment variable for the life of the object.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* was = std::getenv(name)) was_ = was;
        had_ = std::getenv(name) != nullptr;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (had_)
            setenv(name_, was_.c_str(), 1);
        else
            unsetenv(name_);
    }

  private:
    const char* name_;
    std::string was_;
    bool had_ = false;
};

class LocaleRun : public nimbo::testing::ProgramRunTest {};

TEST_F(LocaleRun, DecimalCommaChangesNoNumber) {
    const fs::path localedef = "/usr/bin/localedef";
    const fs::path locales = folder_.path() / "locales";
    fs::create_directories(locales);
    if (fs::exists(localedef))
        nimbo::testing::run_program(localedef, folder_.path(),
                                    {"-i", "de_DE", "-f", "UTF-8", (locales / "de_DE.UTF-8").string()});
    if (!fs::exists(locales / "de_DE.UTF-8" / "LC_NUMERIC"))
        GTEST_SKIP() << "no German locale could be made (localedef and the locales package)";

    const auto plain = run({"SAMPLE.PGD", "DUMP TEMP"});
    ASSERT_EQ(plain.exit_status, 0) << plain.err;
    const std::vector<double> grid = dumped_grid(folder_.path() / "GRIDS.OUT");
    const std::string centre = read_text(folder_.path() / "INITMAP.CRD");
    ASSERT_FALSE(grid.empty());
    ASSERT_NE(centre.find('.'), std::string::npos) << centre;

    const ScopedEnv path("LOCPATH", locales.string());
    const ScopedEnv all("LC_ALL", "de_DE.UTF-8");
    // The second run reads the centre the first one kept.
    for (int k = 0; k < 2; ++k) {
        const auto r = run({"SAMPLE.PGD", "DUMP TEMP"});
        EXPECT_EQ(r.exit_status, 0) << k;
        EXPECT_EQ(r.err, "") << k;
        EXPECT_EQ(dumped_grid(folder_.path() / "GRIDS.OUT"), grid) << k;
        EXPECT_EQ(read_text(folder_.path() / "INITMAP.CRD"), centre) << k;
        EXPECT_EQ(run_log().find("0,"), std::string::npos) << k;
    }
}

} // namespace
