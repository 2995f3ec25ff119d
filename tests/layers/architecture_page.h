// The layer table of ARCHITECTURE.md as the layers' tests read it.
#pragma once

#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "layers/source_tree.h"

namespace nimbo::testing::tree {

// One row of the page's layer table: its layer (the first column, or the
// row's above where that cell is blank) and the folders named in backquotes
// in its second column.
struct LayerRow {
    std::string layer;
    std::vector<std::string> folders;
};

// The page's layer table, bottom first.
inline std::vector<LayerRow> layer_rows() {
    std::ifstream in(kRoot / "ARCHITECTURE.md");
    std::vector<LayerRow> rows;
    std::string line, layer;
    bool in_table = false;
    static const std::regex folder("`([a-z0-9_/]+)`");
    while (std::getline(in, line)) {
        if (line.rfind("| Layer |", 0) == 0) {
            in_table = true;
            continue;
        }
        if (!in_table) continue;
        if (line.rfind("|", 0) != 0) break;
        if (line.rfind("|---", 0) == 0) continue;
        // The first column, and the second: between the second and third bars.
        const std::size_t a = line.find('|', 1), b = line.find('|', a + 1);
        if (a == std::string::npos || b == std::string::npos) continue;
        const std::string first = line.substr(1, a - 1);
        const std::size_t from = first.find_first_not_of(' '), to = first.find_last_not_of(' ');
        if (from != std::string::npos) layer = first.substr(from, to - from + 1);
        const std::string cell = line.substr(a + 1, b - a - 1);
        LayerRow row{layer, {}};
        for (std::sregex_iterator m(cell.begin(), cell.end(), folder), end; m != end; ++m)
            row.folders.push_back((*m)[1].str());
        if (!row.folders.empty()) rows.push_back(row);
    }
    return rows;
}

} // namespace nimbo::testing::tree
