/*
 * Reads a plain text list into lines of bounded number and width, and evens out their lengths.
 */
#include "shell/list_files.h"

#include <algorithm>
#include <fstream>

#include "core/format/fixed_text.h"
#include "kit/paths.h"
#include "kit/read_files.h"
#include "kit/runlog.h"

namespace nimbo {

namespace {
constexpr std::size_t kLineWidth = 75;
}

bool read_list_file(std::string_view name, std::size_t max_lines, std::vector<std::string>& lines) {
    lines.clear();
    FileReader in(resolve(name), std::ios::binary);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        // Tested after a further line was read, so a file of exactly max_lines lines is not logged
        // as cut.
        if (lines.size() == max_lines) {
            runlog::line("LIST CUT AT " + std::to_string(max_lines) +
                         " LINES: " + std::string(name));
            break;
        }
        // The file is opened in binary, so a CR LF ending leaves its CR here.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        line.resize(std::min(line.size(), kLineWidth));
        std::replace(line.begin(), line.end(), '\0', ' ');
        lines.push_back(line);
    }
    return true;
}

void to_common_length(std::vector<std::string>& lines) {
    std::size_t longest = 0;
    // Trailing blanks do not count: "AB   " and "ABC" both end up three characters long.
    for (const std::string& l : lines)
        longest = std::max(longest, len_trim(l));
    for (std::string& l : lines)
        l.resize(longest, ' ');
}

} // namespace nimbo
