// The site's list files behind the menus (Products, downloads): plain text,
// one entry a line, shown in a list dialog.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace nimbo {

// The first 75 characters of each line of a list file, at most `max_lines`
// lines (a longer list is cut, with a log line). False when the file cannot
// be opened (no lines).
bool read_list_file(std::string_view name, std::size_t max_lines, std::vector<std::string>& lines);
// Each line cut or padded to the length of the longest line.
void to_common_length(std::vector<std::string>& lines);

} // namespace nimbo
