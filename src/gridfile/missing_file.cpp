/*
 * Turns the name a user gives into a place below the configured data folder, or into a sentence
 * saying why that fails. data_file_name reduces a name with a folder to one below the data folder,
 * data_file_path builds the full path from such a name, and missing_data_file looks there and
 * words the refusal. The folder is read from DIRBLK on each call, so DIRBLK must be filled first.
 * Nothing here opens a data file.
 */
#include "gridfile/missing_file.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iterator>
#include <system_error>
#include <vector>

#include "core/state/run_flags.h"
#include "core/text/nearest_names.h"
#include "kit/paths.h"
#include "kit/read_files.h"

namespace fs = std::filesystem;

namespace nimbo {

namespace {

std::string data_dir() {
    // An empty setting stays empty: a separator added to it would turn a plain name into a path
    // from the root.
    std::string dir = DIRBLK.data_dir.trimmed();
    if (!dir.empty() && dir.back() != '\\' && dir.back() != '/') dir += '\\';
    return dir;
}

// The program's own tables beside the data files (GRIBPARM.DAT, AREA.DSP,
// MESSAGES.TXT ...): never the file a user meant.
bool is_table(const fs::path& file) {
    std::string ext = file.extension().string();
    // Capitals first, so that area.dsp is passed over just as AREA.DSP is. The cast matters
    // because toupper is undefined for negative char values.
    for (char& c : ext)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return ext == ".DAT" || ext == ".DSP" || ext == ".TXT";
}

} // namespace

std::string data_file_path(std::string_view name) {
    std::string n(name);
    // A name of blanks alone becomes empty here, and the result is then the data folder itself.
    n.erase(0, n.find_first_not_of(' '));
    n.erase(n.find_last_not_of(' ') + 1);
    if (n.find(":\\") != std::string::npos) return n;
    return data_dir() + n;
}

std::optional<std::string> data_file_name(std::string_view given, std::string& why) {
    const std::string name(given);
    if (name.find_first_of("/\\") == std::string::npos) return name;
    if (name.find(":\\") != std::string::npos) return name; // a drive's path, as it stands
    std::error_code ec;
    // Both sides of the comparison are made canonical, so links and ".." steps are resolved before
    // the folder test.
    const fs::path folder = fs::weakly_canonical(resolve(data_dir()), ec);
    // The file's place below the data folder; nothing when it lies outside.
    const auto below = [&](const fs::path& p) -> std::optional<std::string> {
        std::error_code e;
        const fs::path whole = fs::weakly_canonical(p, e);
        if (e) return std::nullopt;
        const fs::path rel = whole.lexically_relative(folder);
        // Comparing whole path parts keeps a sibling folder out: against a folder DATA, a file
        // DATA2/A gives "../DATA2/A" and is refused, where a comparison of leading characters
        // would let it in.
        if (rel.empty() || rel == "." || *rel.begin() == "..") return std::nullopt;
        return rel.generic_string();
    };
    // Outside Windows a backslash is an ordinary character of a name, so the working-folder
    // candidate needs forward slashes.
    std::string slashed = name;
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    // From the working folder, the program folder, or the data folder itself
    // ("RUNS/GFS.PGD").
    const fs::path candidates[] = {fs::absolute(fs::path(slashed), ec), resolve(name),
                                   resolve(data_dir() + name)};
    // A candidate that exists outside the data folder does not end the search; a later one may
    // still lie inside.
    for (const fs::path& p : candidates)
        if (fs::is_regular_file(p, ec))
            if (auto inside = below(p)) return inside;
    const bool there = std::any_of(std::begin(candidates), std::end(candidates),
                                   [&](const fs::path& p) { return fs::is_regular_file(p, ec); });
    why = (there ? "it lies outside the data folder " : "there is no such file; the data folder is ") +
          folder.string() + " (line 5 of USER\\NIMBCFG.DAT): give the name of a file there alone, as "
          "in nimboscan SAMPLE.PGD \"HGHT 500\"";
    return std::nullopt;
}

std::string missing_data_file(std::string_view name) {
    std::error_code ec;
    const fs::path file = resolve(data_file_path(name));
    if (fs::is_regular_file(file, ec)) return {};
    // Asked before the folder is checked, so that a folder or pipe bearing the name is reported as
    // such and not as a missing file.
    if (const std::string what = no_file_at(file); !what.empty())
        return file.string() + " is " + what + ", not a data file";
    const fs::path folder = file.parent_path();
    if (!fs::is_directory(folder, ec))
        return "the data folder " + folder.string() +
               " (line 5 of USER\\NIMBCFG.DAT) does not exist";
    std::vector<std::string> names;
    // With the error code given, a folder that cannot be listed yields no entries instead of
    // throwing.
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.is_regular_file(ec) && !is_table(entry.path()))
            names.push_back(entry.path().filename().string());
    std::string told = "there is no " + std::string(name) + " in " + folder.string();
    if (names.empty()) return told + ", which is empty: a converter writes the data files there";
    told += "; the nearest names there: ";
    const std::vector<std::string> nearest = nearest_names(name, names, 3);
    for (std::size_t k = 0; k < nearest.size(); ++k)
        told += (k ? ", " : "") + nearest[k];
    return told;
}

} // namespace nimbo
