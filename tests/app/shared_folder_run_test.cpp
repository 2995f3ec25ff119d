// Four unattended runs at once in one program folder, round after round:
// each run waits for the one that holds the folder and then draws what a
// run alone draws (no working file of another run in its way), or is
// refused naming the folder; none fails for a reason of another run's.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "core/console/statuses.h"
#include "support/program_run.h"

namespace fs = std::filesystem;

namespace {

class SharedFolderRun : public nimbo::testing::ProgramRunTest {};

std::string bytes_of(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

} // namespace

TEST_F(SharedFolderRun, FourRunsAtOnceEachDrawWhatARunAloneDraws) {
    const fs::path home = folder_.path(), out = home / "OUT";
    fs::create_directories(out);
    const std::vector<std::string> line = {"SAMPLE.PGD", "HGHT 500"};
    const auto args = [&](const fs::path& png) {
        std::vector<std::string> a{png.string()};
        a.insert(a.end(), line.begin(), line.end());
        return a;
    };
    // A run that must end: a second one waits two minutes at the most.
    const auto run_beside = [&](const fs::path& png, const std::string& outputs) {
        fs::create_directories(out / outputs);
        return nimbo::testing::run_program_in_folder_as_left(tool("keep-picture"), home, args(png),
                                                             300, out / outputs);
    };
    const auto alone = run_beside(out / "ALONE.PNG", "alone");
    ASSERT_EQ(alone.exit_status, 0) << alone.err;
    const std::string picture = bytes_of(out / "ALONE.PNG");
    ASSERT_FALSE(picture.empty());
    constexpr int kRounds = 50, kRuns = 4;
    int waited = 0;
    for (int round = 0; round < kRounds; ++round) {
        std::vector<nimbo::testing::ProgramOutcome> got(kRuns);
        std::vector<std::thread> runs;
        for (int k = 0; k < kRuns; ++k)
            runs.emplace_back([&, k] {
                const fs::path png = out / ("RUN" + std::to_string(k) + ".PNG");
                fs::remove(png);
                got[k] = run_beside(png, "run" + std::to_string(k));
            });
        for (std::thread& t : runs)
            t.join();
        for (int k = 0; k < kRuns; ++k) {
            SCOPED_TRACE("round " + std::to_string(round) + ", run " + std::to_string(k));
            const nimbo::testing::ProgramOutcome& o = got[k];
            if (o.exit_status == nimbo::kExitFolderInUse) {
                EXPECT_NE(o.err.find("the program folder " + home.string()), std::string::npos)
                    << o.err;
                continue;
            }
            ASSERT_EQ(o.exit_status, 0) << o.err;
            EXPECT_TRUE(bytes_of(out / ("RUN" + std::to_string(k) + ".PNG")) == picture);
            // Nothing on stderr but that it waited.
            std::string rest = o.err;
            for (std::size_t at; (at = rest.find("nimboscan: waiting for ")) != std::string::npos;)
                rest.erase(at, rest.find('\n', at) - at + 1);
            EXPECT_EQ(rest, "");
            waited += o.err.empty() ? 0 : 1;
        }
        if (HasFatalFailure()) return;
    }
    // The runs met: most of them waited for another.
    EXPECT_GT(waited, kRounds);
}
