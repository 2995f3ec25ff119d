/*
 * Builds a folder name from the settings, read afresh on each call; the folder itself is not
 * looked for.
 */
#include "gridfile/front_folder.h"

#include <fstream>

#include "kit/paths.h"
#include "kit/read_files.h"

std::string nimbo::front_folder() {
    nimbo::FileReader cfg(resolve("USER\\NIMBCFG.DAT"));
    std::string line;
    for (int n = 0; n < 4; ++n)
        if (!std::getline(cfg, line)) return {};
    // The set includes \r, so a CRLF line end stays out of the path.
    const auto first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    const auto last = line.find_last_not_of(" \t\r");
    return line.substr(first, last - first + 1) + "\\Surface\\Front";
}
