#include "support/program_run.h"

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "setup/user_files.h"

extern char** environ;

namespace fs = std::filesystem;

namespace nimbo::testing {

namespace {
constexpr unsigned kRunLimitSeconds = 300;
} // namespace

std::string run_side_by_side(const fs::path& folder, std::size_t copies, std::size_t count,
                             const std::function<std::string(std::size_t, const fs::path&)>& one) {
    const std::vector<fs::directory_entry> made(fs::directory_iterator(folder), {});
    std::vector<fs::path> folders;
    for (std::size_t k = 0; k < copies; ++k) {
        folders.push_back(folder / "RUNS" / std::to_string(k));
        fs::create_directories(folders.back());
        for (const fs::directory_entry& e : made)
            fs::copy(e.path(), folders.back() / e.path().filename(), fs::copy_options::recursive);
    }
    std::vector<std::string> failures(copies);
    std::vector<std::thread> workers;
    for (std::size_t k = 0; k < copies; ++k)
        workers.emplace_back([&, k] {
            for (std::size_t i = k; i < count; i += copies)
                failures[k] += one(i, folders[k]);
        });
    for (std::thread& w : workers)
        w.join();
    std::string all;
    for (const std::string& f : failures)
        all += f;
    return all;
}

fs::path built_program() {
    const char* bin = std::getenv("NIMBO_BIN_DIR");
    if (!bin) return {};
    return fs::path(bin) / "nimboscan";
}

ProgramOutcome run_program(const fs::path& program, const fs::path& folder,
                           const std::vector<std::string>& args) {
    fs::remove(folder / "GRIDS.OUT");
    const fs::path err = folder / "stderr.txt", out = folder / "stdout.txt";
    std::vector<std::string> env{"NIMBOSCAN_HOME=" + folder.string(), "QT_QPA_PLATFORM=offscreen"};
    for (char** e = environ; *e; ++e) {
        const std::string v = *e;
        if (v.rfind("NIMBOSCAN_HOME=", 0) != 0 && v.rfind("QT_QPA_PLATFORM=", 0) != 0)
            env.push_back(v);
    }
    std::vector<std::string> argv{program.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> a, e;
    for (auto& s : argv)
        a.push_back(s.data());
    a.push_back(nullptr);
    for (auto& s : env)
        e.push_back(s.data());
    e.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) dup2(fd, 2);
        const int fd1 = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd1 >= 0) dup2(fd1, 1);
        // A run that never ends (a wait nobody answers) is ended here:
        // the alarm outlives execve.
        alarm(kRunLimitSeconds);
        execve(a[0], a.data(), e.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ProgramOutcome r;
    r.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.err = read_text(err);
    r.out = read_text(out);
    return r;
}

std::string read_text(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<double> dumped_grid(const fs::path& p, int index) {
    std::ifstream in(p);
    std::string line;
    std::vector<double> values;
    for (int g = 0; g <= index; ++g) {
        values.clear();
        for (int k = 0; k < 3; ++k)
            std::getline(in, line);
        while (std::getline(in, line) && line.find("END GRID") == std::string::npos) {
            std::istringstream s(line);
            for (double v; s >> v;)
                values.push_back(v);
        }
    }
    return values;
}

std::vector<DumpedGrid> dumped_grids(const fs::path& p) {
    std::vector<DumpedGrid> out;
    std::ifstream in(p);
    std::string line;
    while (std::getline(in, line)) {
        // Two header lines, then " NX,NY,PARAM,...= nx ny PARAM ...".
        if (!std::getline(in, line) || !std::getline(in, line)) break;
        DumpedGrid g;
        const auto eq = line.find('=');
        std::istringstream head(eq == std::string::npos ? std::string() : line.substr(eq + 1));
        head >> g.nx >> g.ny >> g.param;
        while (std::getline(in, line) && line.find("END GRID") == std::string::npos) {
            std::istringstream s(line);
            for (double v; s >> v;)
                g.values.push_back(v);
        }
        out.push_back(std::move(g));
    }
    return out;
}

void ProgramRunTest::SetUp() {
    program_ = built_program();
    if (program_.empty()) GTEST_SKIP() << "NIMBO_BIN_DIR is not set";
    ASSERT_TRUE(setup::write_sample_folder(folder_.path()));
}

ProgramOutcome ProgramRunTest::run(const std::vector<std::string>& args) const {
    return run_program(program_, folder_.path(), args);
}

fs::path ProgramRunTest::tool(std::string_view name) const {
    return program_.parent_path() / name;
}

std::string ProgramRunTest::run_log() const {
    return read_text(folder_.path() / "NIMBOSCAN.LOG");
}

} // namespace nimbo::testing
