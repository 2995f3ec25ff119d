#include "kit/paths.h"

#include "kit/own_files.h"

#include <cstdlib>
#include <string>
#include <system_error>
#include <unordered_set>

#ifndef NIMBO_RESOURCE_DIR
#define NIMBO_RESOURCE_DIR ""
#endif
#ifndef NIMBO_GENERATED_DIR
#define NIMBO_GENERATED_DIR ""
#endif

namespace fs = std::filesystem;

namespace nimbo {
namespace {

fs::path& folder_storage() {
    // Set as the program starts, and by each test case: needs no reset.
    static fs::path p;
    return p;
}

std::string lower(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return r;
}

std::string slashes(std::string_view name) {
    std::string s(name);
    for (char& c : s)
        if (c == '\\') c = '/';
    // Trailing blanks of fixed-length texts are not part of a name.
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
    std::size_t first = 0;
    while (first < s.size() && s[first] == ' ') ++first;
    return s.substr(first);
}

// Finds `part` in `dir` without regard to case; exact spelling first.
fs::path match_component(const fs::path& dir, const std::string& part) {
    std::error_code ec;
    fs::path exact = dir / part;
    if (fs::exists(exact, ec)) return exact;
    const std::string want = lower(part);
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (lower(it->path().filename().string()) == want) return it->path();
    }
    return exact;
}

fs::path walk(fs::path base, const std::string& rel) {
    std::size_t pos = 0;
    while (pos <= rel.size()) {
        std::size_t next = rel.find('/', pos);
        if (next == std::string::npos) next = rel.size();
        std::string part = rel.substr(pos, next - pos);
        if (!part.empty() && part != ".") base = match_component(base, part);
        pos = next + 1;
    }
    return base;
}

} // namespace

namespace {

// Copies the files of `from` into `dir`, leaving files that exist alone.
// A README.md describes its folder to the developers: the program has no
// use for it.
void copy_missing(const fs::path& from, const fs::path& dir) {
    std::error_code ec;
    if (from.empty() || !fs::is_directory(from, ec)) return;
    for (fs::recursive_directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec)) {
        // The entries lie under `from` as they are spelt: no links to follow.
        const fs::path rel = it->path().lexically_relative(from);
        const fs::path target = dir / rel;
        if (it->path().filename() == "README.md") continue;
        if (it->is_directory()) {
            fs::create_directories(target, ec);
        } else if (!fs::exists(target, ec)) {
            // A link to nothing at the name is replaced, not written through.
            fs::create_directories(target.parent_path(), ec);
            copy_own_file(it->path(), target);
        }
    }
}

} // namespace

void seed_program_folder(const fs::path& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    copy_missing(NIMBO_RESOURCE_DIR, dir);
}

const fs::path& generated_folder() {
    static const fs::path p = NIMBO_GENERATED_DIR;
    return p;
}

const fs::path& program_folder() {
    fs::path& p = folder_storage();
    if (p.empty()) {
        if (const char* h = std::getenv("NIMBOSCAN_HOME"); h && *h) {
            // Absolute, as the kit's directory that start-up changes to
            // it is: a file is named alike from either.
            std::error_code ec;
            p = fs::absolute(h, ec);
            if (ec) p = h;
        } else if (const char* home = std::getenv("HOME"); home && *home) {
            p = fs::path(home) / ".nimboscan";
        } else {
            p = fs::temp_directory_path() / "nimboscan";
        }
        seed_program_folder(p);
        copy_missing(generated_folder(), p);
    }
    return p;
}

void set_program_folder(const fs::path& dir, bool seed) {
    folder_storage() = dir;
    if (seed) seed_program_folder(dir);
    else {
        std::error_code ec;
        fs::create_directories(dir, ec);
    }
}

fs::path resolve_under(const fs::path& base, std::string_view name) {
    const std::string s = slashes(name);
    if (!s.empty() && s.front() == '/') return walk(fs::path("/"), s.substr(1));
    return walk(base, s);
}

std::vector<fs::path> existing_files(std::span<const std::string> names) {
    std::unordered_set<std::string> wanted;
    for (const std::string& name : names)
        wanted.insert(lower(name));
    std::vector<fs::path> found;
    std::error_code ec;
    for (fs::directory_iterator it(program_folder(), ec), end; !ec && it != end; it.increment(ec))
        if (wanted.count(lower(it->path().filename().string()))) found.push_back(it->path());
    return found;
}

fs::path resolve(std::string_view name) { return resolve_under(program_folder(), name); }

bool is_contained_name(std::string_view name) {
    const std::string s = slashes(name);
    if (s.empty() || s.front() == '/') return false;
    if (s.size() >= 2 && s[1] == ':') return false; // drive letters
    std::size_t pos = 0;
    while (pos <= s.size()) {
        std::size_t next = s.find('/', pos);
        if (next == std::string::npos) next = s.size();
        if (s.compare(pos, next - pos, "..") == 0 && next - pos == 2) return false;
        pos = next + 1;
    }
    return true;
}

std::optional<fs::path> resolve_inside(std::string_view folder, std::string_view name) {
    if (!is_contained_name(name)) return std::nullopt;
    return resolve_under(resolve(folder), name);
}

} // namespace nimbo
