#include "gridfile/missing_file.h"

#include <cctype>
#include <filesystem>
#include <system_error>
#include <vector>

#include "core/state/run_flags.h"
#include "core/text/nearest_names.h"
#include "kit/paths.h"

namespace fs = std::filesystem;

namespace nimbo {

namespace {

std::string data_dir() {
    std::string dir = DIRBLK.data_dir.trimmed();
    if (!dir.empty() && dir.back() != '\\' && dir.back() != '/') dir += '\\';
    return dir;
}

// The program's own tables beside the data files (GRIBPARM.DAT, AREA.DSP,
// MESSAGES.TXT ...): never the file a user meant.
bool is_table(const fs::path& file) {
    std::string ext = file.extension().string();
    for (char& c : ext)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return ext == ".DAT" || ext == ".DSP" || ext == ".TXT";
}

} // namespace

std::string data_file_path(std::string_view name) {
    std::string n(name);
    n.erase(0, n.find_first_not_of(' '));
    n.erase(n.find_last_not_of(' ') + 1);
    if (n.find(":\\") != std::string::npos) return n;
    return data_dir() + n;
}

std::string missing_data_file(std::string_view name) {
    std::error_code ec;
    if (fs::is_regular_file(resolve(data_file_path(name)), ec)) return {};
    const fs::path folder = resolve(data_file_path(name)).parent_path();
    if (!fs::is_directory(folder, ec))
        return "the data folder " + folder.string() +
               " (line 5 of USER\\NIMBCFG.DAT) does not exist";
    std::vector<std::string> names;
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
