// Running the built program unattended in a test's program folder: data
// files and one command line as arguments, the exit status, what it wrote to
// stderr and stdout and the grids it dumped to GRIDS.OUT; the test case that
// does it on the sample.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "support/fixtures.h"

namespace nimbo::testing {

struct ProgramOutcome {
    int exit_status = -1;
    std::string err, out;
};

// The program in the build folder (NIMBO_BIN_DIR); empty when that is not set.
std::filesystem::path built_program();
// The program `name` of a folder of the PATH (an outside tool such as
// ecCodes' grib_set); empty when none holds it.
std::filesystem::path program_on_path(std::string_view name);

// Runs `program` with the arguments (an argument vector, no shell) and
// NIMBOSCAN_HOME set to `folder`, headless; GRIDS.OUT is removed first. A
// run still going after five minutes is ended (exit status -1).
ProgramOutcome run_program(const std::filesystem::path& program,
                           const std::filesystem::path& folder,
                           const std::vector<std::string>& args);
// The same with the folder as it is (GRIDS.OUT kept); a run still going
// after `limit_seconds` is ended. Its stdout and stderr go to files of
// `output_folder` where one is given (a folder that may be full).
ProgramOutcome run_program_in_folder_as_left(const std::filesystem::path& program,
                                             const std::filesystem::path& folder,
                                             const std::vector<std::string>& args,
                                             unsigned limit_seconds = 300,
                                             const std::filesystem::path& output_folder = {});

// The program's entry run in this process on the arguments, in `folder`,
// as a session of ProgramSessions runs it (the records reset first, stdout
// and stderr to files of the folder): a run under what the test set in
// this process (the file steps' hook of kit/file_steps.h). GRIDS.OUT is
// kept; the program folder and NIMBOSCAN_HOME are as they were after it.
ProgramOutcome run_in_this_process(const std::filesystem::path& folder,
                                   const std::vector<std::string>& args);

// The shared GFS run (grib2/pygrib/gfs.grb of the shared data) converted
// by the converter `converter` into the data folder of `folder`: the name
// of the data file it wrote, as its last line gives it; empty when the
// shared run is absent (or the converter named no file, which the test
// is told).
std::string converted_shared_gfs(const std::filesystem::path& converter,
                                 const std::filesystem::path& folder);

// The program's unattended runs one after another in one process of their
// own, each a session as the program's entry runs it (the records reset
// first, its stdout and stderr to files of its folder, what the process
// end closes closed after it): a run without the process's start and end,
// with the exit status, stderr and stdout a process of its own gives. A
// line with an argument written as an option runs as a process of its own.
class ProgramSessions {
  public:
    explicit ProgramSessions(std::filesystem::path program);
    ~ProgramSessions();
    ProgramSessions(const ProgramSessions&) = delete;
    ProgramSessions& operator=(const ProgramSessions&) = delete;
    // As run_program does.
    ProgramOutcome run(const std::filesystem::path& folder, const std::vector<std::string>& args);
    // Ends the process of the sessions: its exit status (0 unless a session
    // left a leak, or the process ended early).
    int finish();

  private:
    std::filesystem::path program_;
    int requests_ = -1, replies_ = -1;
    int pid_ = -1;
    int ended_ = -1;
};

// The process of the sessions: the test executable started with this
// option serves the requests that come on descriptor 3 (answering each on
// descriptor 4) until it closes.
inline constexpr std::string_view kSessionsOption = "--program-sessions";
int serve_program_sessions();

// Runs `one(i, folder, sessions)` for every i below `count` in `copies`
// copies of the program folder `folder` made ready (RUNS\0, RUNS\1 ...
// inside it), each copy taking every copies-th i with program sessions of
// its own (of `program`), side by side; the texts `one` gave back (empty
// for a case that ended as it should) joined, and a copy's sessions that
// ended otherwise than well.
using SideBySideCase =
    std::function<std::string(std::size_t, const std::filesystem::path&, ProgramSessions&)>;
std::string run_side_by_side(const std::filesystem::path& folder,
                             const std::filesystem::path& program, std::size_t copies,
                             std::size_t count, const SideBySideCase& one);

// A whole file as text (empty when it cannot be read).
std::string read_text(const std::filesystem::path& p);

// The values of one grid of GRIDS.OUT (the first, or the `index`-th from 0):
// what follows its three header lines up to its END GRID line.
std::vector<double> dumped_grid(const std::filesystem::path& p, int index = 0);

// Every grid of GRIDS.OUT, in file order, with the parameter word and size
// of its third header line.
struct DumpedGrid {
    std::string param;
    int nx = 0, ny = 0;
    std::vector<double> values;
};
std::vector<DumpedGrid> dumped_grids(const std::filesystem::path& p);

// A test case that runs the built program in its own program folder, made
// ready for a run on the sample (the user files and DATA\SAMPLE.PGD);
// skipped when the program is not built.
class ProgramRunTest : public NimboTest {
  protected:
    void SetUp() override;
    // The program with the arguments, in the test's folder.
    ProgramOutcome run(const std::vector<std::string>& args) const;
    // A tool built beside the program ("keep-picture").
    std::filesystem::path tool(std::string_view name) const;
    // The run log the last run left.
    std::string run_log() const;

    std::filesystem::path program_;
};

} // namespace nimbo::testing
