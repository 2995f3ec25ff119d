// The program built beside the benchmarks run as a user runs it: a whole
// process, unattended, its CPU and peak memory measured.
#pragma once

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace nimbo::bench {

// The program built beside the benchmarks.
inline std::filesystem::path built_program() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : self.parent_path() / "nimboscan";
}

// What a run of the program took: CPU seconds (user and system, -1 when
// it did not end with status 0) and its peak resident memory in MiB (0
// where /usr/bin/time, which reports it, is missing).
struct ProgramRun {
    double cpu = -1, peak_mib = 0;
};

// Reports the peak memory of the process it starts. A child forked from
// this process and then exec'ing would report this process's peak as its
// own floor.
inline constexpr const char* kPeakTimer = "/usr/bin/time";

// Runs the program unattended on `data` (a file of the data folder of
// `home`) with the command line `line`, headless, its output thrown away.
inline ProgramRun program_run(const std::filesystem::path& program,
                              const std::filesystem::path& home, const std::string& data,
                              const std::string& line) {
    const bool peak = ::access(kPeakTimer, X_OK) == 0;
    const std::filesystem::path said = home / "PEAK.TXT";
    std::vector<std::string> argv{program.string(), data, line};
    if (peak) argv.insert(argv.begin(), {kPeakTimer, "-q", "-f", "%M", "-o", said.string()});
    std::vector<std::string> env{"NIMBOSCAN_HOME=" + home.string(), "QT_QPA_PLATFORM=offscreen"};
    if (const char* path = std::getenv("PATH")) env.push_back(std::string("PATH=") + path);
    std::vector<char*> a, e;
    for (auto& v : argv)
        a.push_back(v.data());
    a.push_back(nullptr);
    for (auto& v : env)
        e.push_back(v.data());
    e.push_back(nullptr);
    const pid_t pid = fork();
    if (pid < 0) return {};
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) dup2(null, 1), dup2(null, 2);
        execve(a[0], a.data(), e.data());
        _exit(127);
    }
    int status = 0;
    rusage u{};
    ProgramRun run;
    if (wait4(pid, &status, 0, &u) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return run;
    run.cpu = static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
              1e-6 * static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
    double kib = 0;
    if (peak && std::ifstream(said) >> kib) run.peak_mib = kib / 1024.0;
    return run;
}

} // namespace nimbo::bench
