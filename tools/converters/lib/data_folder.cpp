#include "data_folder.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "kit/folder_hold.h"
#include "spool.h"

namespace fs = std::filesystem;

namespace nimbo::converters {

namespace {

bool starts(std::string_view s, std::string_view with) {
    return s.substr(0, with.size()) == with;
}

// A file that the writers or the spool make under a hidden name, which a
// conversion that ends removes or moves into place: a folder of the
// spool's, else a file or a link.
bool is_leftover(const fs::directory_entry& e, bool data_folder) {
    const std::string name = e.path().filename().string();
    std::error_code ec;
    const bool folder = e.is_directory(ec) && !e.is_symlink(ec);
    if (name.size() < 2 || name[0] != '.') return false;
    if (data_folder && starts(name, kSpoolBatchesPrefix)) return folder;
    if (folder) return false;
    if (data_folder && starts(name, kSpoolValuesPrefix)) return true;
    return name.size() > 6 && name.ends_with(".part");
}

// The leftovers in the data folder and in each run folder below MODEL.
std::vector<fs::path> leftovers(const fs::path& dir) {
    std::vector<fs::path> out;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (is_leftover(*it, true)) out.push_back(it->path());
    for (fs::directory_iterator it(dir / "MODEL", ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code run_ec;
        if (!it->is_directory(run_ec) || it->is_symlink(run_ec)) continue;
        for (fs::directory_iterator run(it->path(), run_ec), last; !run_ec && run != last;
             run.increment(run_ec))
            if (is_leftover(*run, false)) out.push_back(run->path());
    }
    return out;
}

std::string names_of(const std::vector<fs::path>& files) {
    std::string out;
    for (std::size_t k = 0; k < files.size() && k < 4; ++k)
        out += (k ? ", " : "") + files[k].string();
    if (files.size() > 4) out += " ...";
    return out;
}

} // namespace

std::string data_folder_fault(const fs::path& dir) {
    if (dir.empty()) return "no folder is named";
    if (dir.native().size() >= PATH_MAX)
        return "its name is longer than the " + std::to_string(PATH_MAX - 1) +
               " characters a path may have";
    for (const fs::path& part : dir)
        if (part.native().size() > NAME_MAX)
            return "the part of its name \"" + part.native().substr(0, 24) +
                   "...\" is longer than the " + std::to_string(NAME_MAX) +
                   " characters a file name may have";
    return {};
}

DataFolder::~DataFolder() {
    if (fd_ >= 0) ::close(fd_); // which lets the next conversion have the folder
}

std::string DataFolder::take(const fs::path& dir,
                             const std::function<void(const std::string&)>& note) {
    if (const std::string fault = data_folder_fault(dir); !fault.empty())
        return "cannot use the data folder " + dir.string() + ": " + fault;
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir, ec))
        return "cannot use the data folder " + dir.string() + ": " +
               (ec ? ec.message() : std::string("it is no folder"));
    fd_ = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) return "cannot use the data folder " + dir.string() + ": " + std::strerror(errno);
    const bool held = lock_exclusively(fd_, std::chrono::milliseconds(-1), [&] {
        note("waiting for the conversion that is writing into " + dir.string());
        return true;
    });
    // Unheld, the folder would let a second conversion write the same
    // files at the same time, and this one would clear what the other is
    // making: it is not used.
    if (!held) {
        const int error = errno;
        ::close(fd_);
        fd_ = -1;
        return "cannot hold the data folder " + dir.string() + " for this conversion (" +
               std::strerror(error) + "), so that another conversion into it could not be kept out";
    }
    const std::vector<fs::path> left = leftovers(dir);
    if (left.empty()) return {};
    std::vector<fs::path> kept;
    for (const fs::path& p : left) {
        std::error_code gone;
        fs::remove_all(p, gone);
        if (gone) kept.push_back(p);
    }
    note("cleared what conversions that did not end left in " + dir.string() + ": " +
         names_of(left) + (kept.empty() ? "" : "; cannot remove " + names_of(kept)));
    return {};
}

} // namespace nimbo::converters
