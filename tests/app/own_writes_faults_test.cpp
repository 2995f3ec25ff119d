// The program's own writes where a step fails: with a failed create,
// write, flush, close or move of any file a run writes in its program
// folder (the run log, the working files, GRIDS.OUT, a picture, a BUFKIT
// file), the run ends non-zero naming the file and the system's reason,
// and the file it was for shows what it held before or the whole new one,
// never a part; nothing is left under a hidden name. A folder that
// refuses to be flushed fails nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "kit/file_steps.h"
#include "kit/folder_hold.h"
#include "pgdwriter/writer.h"
#include "setup/user_files.h"
#include "soundingviews/bufkit_fixture.h"
#include "support/fixtures.h"
#include "support/program_run.h"
#include "support/taken_steps.h"

namespace fs = std::filesystem;

namespace nimbo::own_writes_faults_test {
using nimbo::FileStep;

namespace {

// A step on one file: a test takes each once, the first write into a
// file standing for all its writes.
using nimbo::testing::TakenStep;
using nimbo::testing::with_taken_steps;

// The error a step fails with: a full disk or the file-size limit for a
// write, the disk's own error for a flush or a close, a refusal for the
// others.
int injected_error(FileStep step, std::size_t k) {
    switch (step) {
    case FileStep::Write:
        return k % 2 ? EFBIG : ENOSPC;
    case FileStep::Flush:
    case FileStep::Close:
        return k % 2 ? EDQUOT : EIO;
    default:
        return k % 2 ? EROFS : EACCES;
    }
}

std::string text_of(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The names below `dir` that start with a dot: what a write under a hidden
// name would leave.
std::set<fs::path> hidden_names(const fs::path& dir) {
    std::set<fs::path> out;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.path().filename().string().front() == '.') out.insert(e.path());
    return out;
}

// A run, what its folder gets first, and the file it is for, which holds
// an earlier one of its name as the run starts.
struct WriteRun {
    const char* name;
    std::function<void(const fs::path& home)> prepare;
    std::vector<std::string> args;
    const char* output;
    bool earlier_may_go; // GRIDS.OUT: begun afresh by the run's first dump
};

const std::vector<WriteRun>& write_runs() {
    static const std::vector<WriteRun> runs = {
        {"Dump", nullptr, {"SAMPLE.PGD", "DUMP TEMP 500"}, "GRIDS.OUT", true},
        {"Picture",
         [](const fs::path& home) {
             std::ofstream(home / "MACROS" / "PIC.CMD", std::ios::binary)
                 << "EMAC\r\nHGHT 500\r\nSAVS PIC\r\n";
         },
         {"SAMPLE.PGD", "PIC."},
         "PRTFIL/PIC.PNG",
         false},
        {"Bufkit",
         [](const fs::path& home) {
             std::ofstream(home / "DATA" / "STNID.DAT") << nimbo::testing::kbwi_station_row();
             ASSERT_TRUE(nimbo::pgdwriter::write_pgd2(home / "DATA" / "GFS1.PGD",
                                                      nimbo::testing::BufkitAtmosphere{}.spec())
                             .ok);
         },
         {"GFS1.PGD", "BUFK STID KBWI"},
         "BUFKIT/GFW_KBWI.buf",
         false},
    };
    return runs;
}

class OwnWriteFaults : public nimbo::testing::NimboTest {};

} // namespace

// Each run, a step failing at a time: every step the run takes on a file
// of its folder, once on each file (a later run takes only the steps on
// files no run before it wrote: the working files are the same).
TEST_F(OwnWriteFaults, AreSaidAndLeaveNoPart) {
    NIMBO_REQUIRE_SHARED_DATA("stations");
    std::set<std::pair<FileStep, fs::path>> covered; // below the folder
    for (const WriteRun& r : write_runs()) {
        SCOPED_TRACE(r.name);
        const fs::path start = folder_.path() / r.name / "START",
                       home = folder_.path() / r.name / "HOME";
        ASSERT_TRUE(nimbo::setup::write_sample_folder(start));
        fs::create_directories(start / "MACROS");
        if (r.prepare) {
            ASSERT_NO_FATAL_FAILURE(r.prepare(start));
        }
        std::ofstream(start / r.output, std::ios::binary) << "EARLIER";
        const auto fresh_home = [&] {
            fs::remove_all(home);
            fs::copy(start, home, fs::copy_options::recursive);
        };

        fresh_home();
        std::vector<TakenStep> steps;
        nimbo::testing::ProgramOutcome whole;
        with_taken_steps([&] { whole = nimbo::testing::run_in_this_process(home, r.args); },
                         [&](const TakenStep& s) {
                             // The folder's hold is no output of the run: its
                             // lock's failures are the hold's own tests'.
                             if (s.file.string().starts_with(home.string()) &&
                                 s.file.filename().string() != nimbo::kProgramFolderLock &&
                                 covered.insert({s.step, fs::relative(s.file, home)}).second)
                                 steps.push_back(s);
                             return 0;
                         });
        ASSERT_EQ(whole.exit_status, 0) << whole.err;
        const std::string written = text_of(home / r.output);
        ASSERT_NE(written, "EARLIER");
        // Its file put in place by a move, or (GRIDS.OUT) written where it
        // stands.
        EXPECT_EQ(
            std::count(steps.begin(), steps.end(), TakenStep{FileStep::Move, home / r.output}),
            r.earlier_may_go ? 0 : 1);
        EXPECT_EQ(
            std::count(steps.begin(), steps.end(), TakenStep{FileStep::Write, home / r.output}), 1);

        for (std::size_t k = 0; k < steps.size(); ++k) {
            const TakenStep& target = steps[k];
            const int error = injected_error(target.step, k);
            const std::string after = std::string("after a failure to ") +
                                      nimbo::step_name(target.step) + " " + target.file.string() +
                                      " (" + std::strerror(error) + ")";
            fresh_home();
            nimbo::testing::ProgramOutcome got;
            with_taken_steps([&] { got = nimbo::testing::run_in_this_process(home, r.args); },
                             [&](const TakenStep& s) { return s == target ? error : 0; });
            if (target.step == FileStep::Flush && fs::is_directory(target.file)) {
                EXPECT_EQ(got.exit_status, 0) << got.err << after;
            } else {
                EXPECT_NE(got.exit_status, 0) << after;
                EXPECT_NE(got.err.find("cannot write " + target.file.string() + ": " +
                                       std::strerror(error)),
                          std::string::npos)
                    << got.err << after;
            }
            const fs::path out = home / r.output;
            if (fs::exists(out)) {
                const std::string now = text_of(out);
                EXPECT_TRUE(now == "EARLIER" || now == written) << now.size() << " bytes " << after;
            } else {
                EXPECT_TRUE(r.earlier_may_go) << after;
            }
            EXPECT_EQ(hidden_names(home), std::set<fs::path>()) << after;
        }
    }
}

// A macro that dumps a grid on each of its two lines, the Nth write of
// GRIDS.OUT failing: the run ends non-zero naming the file; the failed
// line's grid is taken back whole, the other line's stays whole (the
// macro goes on after a failed line).
TEST_F(OwnWriteFaults, ADumpFailingAtAnyWriteKeepsTheWholeLines) {
    const fs::path home = folder_.path() / "HOME", dump = home / "GRIDS.OUT";
    ASSERT_TRUE(nimbo::setup::write_sample_folder(home));
    fs::create_directories(home / "MACROS");
    std::ofstream(home / "MACROS" / "TWO.CMD", std::ios::binary)
        << "EMAC\r\nDUMP TEMP 500\r\nDUMP HGHT 500\r\n";
    const std::vector<std::string> args = {"SAMPLE.PGD", "TWO."};
    // The writes of a run that goes well, and where its first grid ends.
    int writes = 0, first_line_writes = 0;
    nimbo::set_file_step_hook([&](FileStep step, const fs::path& file) {
        if (step == FileStep::Write && file == dump) ++writes;
        return step == FileStep::Flush ? nimbo::kStepTakenAsDone : 0;
    });
    const auto whole = nimbo::testing::run_in_this_process(home, args);
    nimbo::set_file_step_hook({});
    ASSERT_EQ(whole.exit_status, 0) << whole.err;
    const std::string all = text_of(dump);
    const std::string end = " ----END GRID----\n";
    const std::string first = all.substr(0, all.find(end) + end.size());
    ASSERT_LT(first.size(), all.size());
    // The writes until the first grid is whole.
    nimbo::set_file_step_hook([&](FileStep step, const fs::path& file) {
        if (step == FileStep::Write && file == dump && fs::exists(dump) &&
            text_of(dump).size() < first.size())
            ++first_line_writes;
        return step == FileStep::Flush ? nimbo::kStepTakenAsDone : 0;
    });
    ASSERT_EQ(nimbo::testing::run_in_this_process(home, args).exit_status, 0);
    nimbo::set_file_step_hook({});
    ASSERT_GT(writes, first_line_writes + 2);
    for (const int n :
         {1, 2, 3, first_line_writes, first_line_writes + 1, first_line_writes + 2, writes}) {
        const int error = n % 2 ? EIO : ENOSPC;
        SCOPED_TRACE("write " + std::to_string(n) + " of " + std::to_string(writes) + " failing");
        fs::remove(dump);
        int k = 0;
        nimbo::set_file_step_hook([&](FileStep step, const fs::path& file) {
            if (step == FileStep::Write && file == dump && ++k == n) return error;
            return step == FileStep::Flush ? nimbo::kStepTakenAsDone : 0;
        });
        const auto got = nimbo::testing::run_in_this_process(home, args);
        nimbo::set_file_step_hook({});
        EXPECT_EQ(got.exit_status, 1);
        EXPECT_NE(got.err.find("cannot write " + dump.string() + ": " + std::strerror(error)),
                  std::string::npos)
            << got.err;
        EXPECT_EQ(text_of(dump), n <= first_line_writes ? all.substr(first.size()) : first);
    }
}

} // namespace nimbo::own_writes_faults_test
