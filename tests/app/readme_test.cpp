// The command blocks of the README and of the users' guide, run as a
// newcomer pastes them: read from the page when the test runs (the pages
// change), each line in a shell in a fresh home and a folder where
// build/release holds the programs built for the tests (and on the PATH,
// as the guide writes them bare), the shared data beside it as beside a
// checkout. The model output a block converts is the shared GFS run, under
// the name the block gives it, unless the block made it; the data file a later
// line opens is the one the converter wrote. Every line must end with
// status 0, and the pictures and grids it asks for must be there. Blocks of
// "make" commands are the ones that run this test, and are left out.
#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "support/fixtures.h"
#include "support/program_run.h"

extern char** environ;

namespace fs = std::filesystem;
using nimbo::testing::read_text;

namespace {

struct Block {
    int first_line = 0; // in README.md, from 1
    std::vector<std::string> lines;
};

// The code blocks of a Markdown page: indented by four blanks after a blank
// line, or fenced with ```.
std::vector<Block> code_blocks(const std::string& page) {
    std::vector<Block> blocks;
    std::istringstream in(page);
    std::string line, previous;
    bool fenced = false;
    int number = 0;
    Block* open = nullptr;
    while (std::getline(in, line)) {
        ++number;
        if (line.rfind("```", 0) == 0) {
            fenced = !fenced;
            open = fenced ? &blocks.emplace_back(Block{number + 1, {}}) : nullptr;
        } else if (fenced) {
            open->lines.push_back(line);
        } else if (line.rfind("    ", 0) == 0 &&
                   (open || previous.find_first_not_of(' ') == std::string::npos)) {
            if (!open) open = &blocks.emplace_back(Block{number, {}});
            open->lines.push_back(line.substr(4));
        } else if (!line.empty()) {
            open = nullptr;
        }
        previous = line;
    }
    return blocks;
}

struct Shell {
    int status = -1;
    std::string out, err;
};

// `script` in /bin/sh with the environment given (and the PATH), as a user
// pastes a line into a terminal; a run still going after ten minutes is
// ended.
Shell run_shell(const std::string& script, const std::vector<std::string>& env,
                const fs::path& scratch, const std::string& first_on_path = {}) {
    std::vector<std::string> e = env;
    const char* path = std::getenv("PATH");
    e.push_back("PATH=" + (first_on_path.empty() ? "" : first_on_path + ":") + (path ? path : ""));
    std::vector<std::string> argv{"/bin/sh", "-c", script};
    std::vector<char*> a, v;
    for (auto& s : argv)
        a.push_back(s.data());
    a.push_back(nullptr);
    for (auto& s : e)
        v.push_back(s.data());
    v.push_back(nullptr);
    const fs::path out = scratch / "out.txt", err = scratch / "err.txt";
    const pid_t pid = fork();
    if (pid == 0) {
        const int fo = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int fe = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fo >= 0) dup2(fo, 1);
        if (fe >= 0) dup2(fe, 2);
        alarm(600);
        execve(a[0], a.data(), v.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_text(out), read_text(err)};
}

// The word after the program's name on a command line, or empty.
std::string argument_of(const std::string& line, const std::string& program) {
    std::istringstream words(line);
    for (std::string w; words >> w;)
        if (w.size() >= program.size() &&
            w.compare(w.size() - program.size(), program.size(), program) == 0) {
            std::string next;
            words >> next;
            return next;
        }
    return {};
}

class ReadmeTest : public nimbo::testing::NimboTest {
  protected:
    // The program folder after the block's exports.
    fs::path program_folder(const std::string& exports) const {
        const Shell r =
            run_shell(exports + "echo ${NIMBOSCAN_HOME:-$HOME/.nimboscan}", env_, folder_.path());
        return r.out.substr(0, r.out.find('\n'));
    }
    // The files of its data folder.
    static std::vector<std::string> data_files(const fs::path& folder) {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(folder / "DATA", ec))
            if (e.is_regular_file()) names.push_back(e.path().filename().string());
        return names;
    }
    void run_blocks(const std::string& page_name);
    std::vector<std::string> env_;
    std::string path_; // the programs' folder, first on the PATH
};

// Runs every command block of the page `page_name` (under the checkout).
void ReadmeTest::run_blocks(const std::string& page_name) {
    const std::string built = std::getenv("NIMBO_BIN_DIR") ? std::getenv("NIMBO_BIN_DIR") : "";
    if (built.empty() || !fs::exists(fs::path(built) / "NGRB2VLM32"))
        GTEST_SKIP() << "the programs are not built";
    NIMBO_REQUIRE_SHARED_DATA("grib2");
    const fs::path gfs = nimbo::testing::shared_data("grib2") / "pygrib" / "gfs.grb";
    const std::string page = read_text(fs::path(NIMBO_TEST_DIR).parent_path() / page_name);
    ASSERT_FALSE(page.empty()) << page_name;

    const fs::path home = folder_.path() / "home", work = folder_.path() / "work";
    fs::create_directories(home);
    fs::create_directories(work / "build");
    fs::create_directory_symlink(built, work / "build" / "release");
    // The shared data beside the folder, as beside a checkout.
    fs::create_directories(folder_.path() / "shared");
    fs::create_directory_symlink(gfs.parent_path().parent_path().parent_path(),
                                 folder_.path() / "shared" / "data");
    env_ = {"HOME=" + home.string(), "QT_QPA_PLATFORM=offscreen"};
    path_ = built;
    const std::vector<std::string>& env = env_;
    // The names of data files in the page's examples (GFSL2026030100.GRB,
    // RUN.GFSL2026030100) stand for the one the converter wrote.
    const std::regex example_name(R"(\b(RUN\.)?[A-Z]{4}[0-9]{10}(\.GRB)?\b)");

    int ran = 0;
    for (const Block& b : code_blocks(page)) {
        std::string exports; // what the block's earlier lines exported
        std::string data_file;
        for (std::size_t k = 0; k < b.lines.size(); ++k) {
            std::string line = b.lines[k];
            const std::string bare = line.substr(0, line.find('#'));
            if (bare.find_first_not_of(' ') == std::string::npos) continue;
            if (bare.find("make ") != std::string::npos) break; // builds and runs the tests
            const std::string where =
                page_name + " line " + std::to_string(b.first_line + k) + ": " + line;
            SCOPED_TRACE(where);
            if (!data_file.empty()) line = std::regex_replace(line, example_name, data_file);
            // The model output the line converts is the shared GFS run,
            // unless an earlier line made it.
            if (const std::string input = argument_of(line, "NGRB2VLM32");
                !input.empty() && !fs::exists(work / input)) {
                fs::create_directories((work / input).parent_path());
                fs::create_symlink(gfs, work / input);
            }
            const std::vector<std::string> before = data_files(program_folder(exports));
            const Shell r = run_shell(exports + "cd " + work.string() + " && " + line, env,
                                      folder_.path(), path_);
            ++ran;
            // A converter ends with 1 when a message of the file could not
            // be converted (the shared run has a damaged one), the others
            // written all the same.
            const bool converter = line.find("VLM32") != std::string::npos;
            if (bare.rfind("export ", 0) == 0) exports += bare + "\n";
            std::string fresh; // the data file a converter wrote
            for (const std::string& f : data_files(program_folder(exports)))
                if (converter && std::find(before.begin(), before.end(), f) == before.end())
                    fresh = f;
            ASSERT_TRUE(r.status == 0 || (r.status == 1 && !fresh.empty()))
                << "status " << r.status << "\nstdout:\n"
                << r.out << "stderr:\n"
                << r.err;
            if (converter) {
                ASSERT_FALSE(fresh.empty()) << "no data file written\n" << r.err;
                data_file = fresh;
            }
            // The picture or the grids it asked for.
            if (const std::string out = argument_of(line, "keep-picture"); !out.empty()) {
                const fs::path picture = fs::path(out).is_absolute() ? fs::path(out) : work / out;
                ASSERT_TRUE(fs::exists(picture)) << picture;
                EXPECT_EQ(read_text(picture).substr(1, 3), "PNG");
            }
            if (line.find("\"DUMP") != std::string::npos) {
                EXPECT_TRUE(fs::exists(program_folder(exports) / "GRIDS.OUT"));
            }
        }
    }
    EXPECT_GT(ran, 0) << "no command block in " << page_name;
}

TEST_F(ReadmeTest, EveryCommandBlockRunsAsWritten) {
    run_blocks("README.md");
}

TEST_F(ReadmeTest, TheUsersGuidesCommandsRunAsWritten) {
    run_blocks("resources/DOC/NIMBOSCAN Users Guide.md");
}

} // namespace
