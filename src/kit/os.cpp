/*
 * Works with files, folders and outside programs relative to a current directory of the kit's own,
 * which is a variable and not the process's working directory. Names are resolved against it by
 * os_path, and run_program hands it to the child as its folder. Calls that report failure leave a
 * code in one shared last_error; the next such call overwrites it and InfoError(1) clears it, so
 * it must be read straight after the call in question.
 */
#include "kit/os.h"

#include <algorithm>
#include <cerrno>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

#include "kit/kept_images.h"
#include "kit/paths.h"
#include "kit/record_resets.h"
#include "kit/runlog.h"

extern char** environ;

namespace fs = std::filesystem;

namespace nimbo {
namespace {

fs::path& current_storage() {
    static fs::path p;
    return p;
}

// Until a folder is made current, the kit's directory is the program folder
// (whichever that is at the time).
const fs::path& current_dir() {
    const fs::path& p = current_storage();
    return p.empty() ? program_folder() : p;
}

int32_t& last_error() {
    static int32_t e = 0;
    return e;
}

// Folds ASCII letters only, whatever the locale, so the bytes of a UTF-8 name stay as they are.
char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool has_wildcard(std::string_view s) {
    return s.find_first_of("*?") != std::string_view::npos;
}

std::string trimmed(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && s[b] == ' ')
        ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\0'))
        --e;
    return std::string(s.substr(b, e - b));
}

// Splits "DIR\*.BMP" into the folder and the last component.
std::pair<std::string, std::string> split_last(std::string_view name) {
    const std::string s = trimmed(name);
    const std::size_t cut = s.find_last_of("/\\");
    if (cut == std::string::npos) return {std::string(), s};
    return {s.substr(0, cut + 1), s.substr(cut + 1)};
}

fs::path folder_path(std::string_view folder) {
    return trimmed(folder).empty() ? current_dir() : os_path(folder);
}

std::vector<fs::directory_entry> matching(const fs::path& dir, std::string_view pattern,
                                          bool files_only) {
    std::vector<fs::directory_entry> out;
    std::error_code ec;
    // With the error code in place of exceptions, a folder that can't be read gives an empty list,
    // and a failure on the way ends the list early.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (files_only && !it->is_regular_file(ec)) continue;
        if (wildcard_match(pattern, it->path().filename().string())) out.push_back(*it);
    }
    // Directory iteration has no set order. Sorting by bytes makes results repeatable and puts "B"
    // before "a".
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
        return a.path().filename().string() < b.path().filename().string();
    });
    return out;
}

// The program a first word names.
std::string program_file(const std::string& word) {
    if (word.find_first_of("/\\") != std::string::npos) return os_path(word).string();
    std::error_code ec;
    // An executable file that resolve() finds wins over a program of the same name on PATH.
    const fs::path local = resolve(word);
    if (fs::is_regular_file(local, ec) && ::access(local.c_str(), X_OK) == 0) return local.string();
    return word; // looked for on PATH
}

} // namespace

std::vector<std::string> split_command_line(std::string_view line) {
    std::vector<std::string> words;
    std::string word;
    bool in_word = false, quoted = false;
    for (char c : line) {
        if (c == '"') {
            quoted = !quoted;
            in_word = true;
        } else if (!quoted && (c == ' ' || c == '\t' || c == '\0')) {
            if (in_word) words.push_back(word);
            word.clear();
            in_word = false;
        } else {
            word.push_back(c);
            in_word = true;
        }
    }
    if (in_word) words.push_back(word);
    return words;
}

namespace {
// A test's stand-in for the outside programs; none in a run of the program.
ProgramRunner& program_runner() {
    static ProgramRunner r;
    return r;
}
} // namespace
NIMBO_RECORD_RESET(program_runner, program_runner() = ProgramRunner{});

void set_program_runner(ProgramRunner runner) {
    program_runner() = std::move(runner);
}

int32_t run_program(const std::vector<std::string>& argv) {
    return run_program(argv, current_dir());
}

// Waits for the program to end and returns its exit code. A non-zero code from the program still
// leaves kKitOk in last_error; kKitNotStarted is for a program that could not be started or waited
// for, which returns -1.
int32_t run_program(const std::vector<std::string>& argv, const fs::path& folder) {
    last_error() = kKitOk;
    if (argv.empty() || argv[0].empty()) {
        last_error() = kKitNotStarted;
        return -1;
    }
    write_kept_image_files(); // the program may read the kept pictures
    if (const ProgramRunner& stand_in = program_runner()) {
        const int32_t code = stand_in(argv, folder);
        if (code < 0) last_error() = kKitNotStarted;
        return code;
    }
    const std::string program = program_file(argv[0]);
    // The pointers lead into the strings of argv, which outlive the call, and the list must end
    // with a null. The first argument stays the word as given, even when program_file found a full
    // path for it.
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Changes the folder in the child alone; the program's own working directory is not touched.
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    runlog::flush(); // the child's output follows ours
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        last_error() = kKitNotStarted;
        runlog::line("CANNOT START PROGRAM " + argv[0]);
        return -1;
    }
    int status = 0;
    // A signal arriving here interrupts waitpid with EINTR although the child still runs, so the
    // wait is repeated. Giving up would leave the child unreaped.
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            last_error() = kKitNotStarted;
            return -1;
        }
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // Follows the shell's convention: a child ended by signal 9 gives 137.
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

fs::path os_path(std::string_view name) {
    return resolve_under(current_dir(), name);
}

void reset_current_directory() {
    current_storage().clear();
}
// The current directory and the last error; the runner of outside programs
// is the program's, or a test's double that the test takes back.
NIMBO_RECORD_RESET(current_directory, reset_current_directory(), last_error() = 0);

bool wildcard_match(std::string_view pattern, std::string_view name) {
    // These patterns are settled here because the general match would want a dot for "*.*" and so
    // pass over a name like README.
    if (pattern.empty() || pattern == "*.*" || pattern == "*") return !name.empty();
    // Iterative match with backtracking to the last "*".
    std::size_t p = 0, n = 0, star = std::string_view::npos, mark = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || lower(pattern[p]) == lower(name[n]))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            mark = n;
        } else if (star != std::string_view::npos) {
            // Lets the last "*" take one more character and tries again. For "*.BMP" and "A.B.BMP"
            // the first dot and B match, M fails against the second dot, and the retries move on
            // until ".BMP" meets the end. Earlier stars need no retry, since what lies between
            // them and the last one has already matched.
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    // Stars left over match nothing, so "A*" takes "A"; a leftover "?" needs a character, so "A?"
    // doesn't.
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

void beep_tone(int32_t, int32_t) {
    runlog::line("BEEP");
}

} // namespace nimbo

using namespace nimbo;

int32_t IOsCommand(std::string_view command_line, int32_t) {
    return run_program(split_command_line(command_line));
}

void IOsDeleteFile(std::string_view pattern) {
    last_error() = kKitOk;
    const auto [folder, last] = split_last(pattern);
    std::error_code ec;
    // A single name that is missing counts as a failure, while a wildcard that matches nothing
    // leaves kKitOk. The test also keeps "DIR/" out of matching(), where its empty last part would
    // take every file.
    if (!has_wildcard(last)) {
        const fs::path p = os_path(trimmed(pattern));
        if (!fs::is_regular_file(p, ec) || !fs::remove(p, ec) || ec)
            last_error() = kKitDeleteFailed;
        return;
    }
    // The list is complete before the first removal, so deleting can't disturb the iteration. One
    // failure is noted and the rest are still tried.
    for (const auto& e : matching(folder_path(folder), last, true))
        if (!fs::remove(e.path(), ec) || ec) last_error() = kKitDeleteFailed;
}

void IOsDirChange(std::string_view folder) {
    last_error() = kKitOk;
    std::error_code ec;
    // The folder keeps the spelling it was named by: a name under a linked
    // program folder must stay the name resolve() gives for the same file.
    const fs::path p = fs::absolute(os_path(folder), ec).lexically_normal();
    // A failed change leaves the current directory as it was.
    if (ec || !fs::is_directory(p, ec)) {
        last_error() = kKitNoDirectory;
        return;
    }
    current_storage() = p;
}

std::string IOsDirName() {
    return current_dir().string();
}

// Counts subfolders as well, where IOsDirInfo names regular files only, so the count can be larger
// than that list. A missing folder and an empty one both give 0; last_error tells them apart.
int32_t IOsDirCount(std::string_view folder, std::string_view pattern) {
    last_error() = kKitOk;
    std::error_code ec;
    const fs::path dir = folder_path(folder);
    if (!fs::is_directory(dir, ec)) {
        last_error() = kKitNoFile;
        return 0;
    }
    return static_cast<int32_t>(matching(dir, trimmed(pattern), false).size());
}

void IOsDirDelete(std::string_view folder) {
    last_error() = kKitOk;
    std::error_code ec;
    const fs::path dir = os_path(folder);
    // The chain stops at the first failure, so remove() is reached only for an empty folder.
    // Without the first test a plain file would be deleted too.
    if (!fs::is_directory(dir, ec) || !fs::is_empty(dir, ec) || !fs::remove(dir, ec) || ec)
        last_error() = kKitDeleteFailed;
}

std::vector<std::string> IOsDirInfo(std::string_view folder, std::string_view pattern,
                                    int32_t max_names) {
    last_error() = kKitOk;
    std::vector<std::string> names;
    std::error_code ec;
    const fs::path dir = folder_path(folder);
    if (!fs::is_directory(dir, ec)) {
        last_error() = kKitNoFile;
        return names;
    }
    for (const auto& e : matching(dir, trimmed(pattern), true)) {
        // A negative max_names sets no limit and 0 gives no names; a limit keeps the first ones in
        // sorted order.
        if (max_names >= 0 && static_cast<int32_t>(names.size()) >= max_names) break;
        names.push_back(e.path().filename().string());
    }
    return names;
}

// Leaves last_error alone, so a code from an earlier call survives this test.
bool IOsExists(std::string_view name) {
    std::error_code ec;
    return !trimmed(name).empty() && fs::exists(os_path(name), ec);
}

// Accepts folders as well as files, in whole seconds; on failure `date` is unchanged.
bool IOsFileDate(std::string_view name, DateTime& date) {
    struct stat st {};
    if (trimmed(name).empty() || ::stat(os_path(name).c_str(), &st) != 0) {
        last_error() = kKitNoFile;
        return false;
    }
    last_error() = kKitOk;
    date = to_datetime(Clock::TimePoint(std::chrono::seconds(st.st_mtim.tv_sec)));
    return true;
}

int64_t IOsFileSize(std::string_view name) {
    struct stat st {};
    // Anything but a regular file fails with -1, which keeps it apart from an empty file's 0.
    if (trimmed(name).empty() || ::stat(os_path(name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        last_error() = kKitNoFile;
        return -1;
    }
    last_error() = kKitOk;
    return static_cast<int64_t>(st.st_size);
}

int32_t InfoError(int32_t item) {
    if (item != 1) return 0;
    // Other items return above without clearing the code.
    return std::exchange(last_error(), kKitOk);
}

int32_t InfoDrive(int32_t item) {
#if defined(__x86_64__)
    constexpr int32_t processor = 8;
#else
    constexpr int32_t processor = 0;
#endif
    return item == 18 ? processor : 0;
}

std::string nimbo::system_name() {
    struct utsname u {};
    // A failing uname gives an empty string.
    if (::uname(&u) != 0) return {};
    return std::string(u.sysname) + " " + u.release;
}
