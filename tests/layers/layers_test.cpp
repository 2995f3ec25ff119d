// The layers stay as ARCHITECTURE.md draws them: every folder of src/
// includes only from its own layer and those below, no two modules (a
// header with its source) include each other, and the page's table names
// every source folder once. The order is read from the page's table itself,
// a row a layer, bottom first.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kRoot = fs::path(NIMBO_TEST_DIR).parent_path();
const fs::path kSrc = kRoot / "src";

std::string slashed(const fs::path& p) {
    return p.generic_string();
}

// Module ("core/nav/gdswiz" for gdswiz.h and gdswiz.cpp) -> the modules it
// includes with quotes.
std::map<std::string, std::set<std::string>> include_graph() {
    static const std::regex include(R"(^\s*#\s*include\s*"([^"]+)\.(h|cpp)\")");
    std::map<std::string, std::set<std::string>> graph;
    for (const auto& e : fs::recursive_directory_iterator(kSrc)) {
        const std::string ext = e.path().extension().string();
        if (!e.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
        fs::path rel = fs::relative(e.path(), kSrc);
        const std::string module = slashed(rel.replace_extension());
        std::ifstream in(e.path());
        std::string line;
        std::smatch m;
        auto& targets = graph[module];
        while (std::getline(in, line))
            if (std::regex_search(line, m, include)) targets.insert(m[1].str());
    }
    return graph;
}

std::string folder_of(const std::string& module) {
    return slashed(fs::path(module).parent_path());
}

// The page's layer table: for each row, bottom first, the folders named in
// backquotes in its second column.
std::vector<std::vector<std::string>> layer_table() {
    std::ifstream in(kRoot / "ARCHITECTURE.md");
    std::vector<std::vector<std::string>> rows;
    std::string line;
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
        // The second column: between the second and third bars.
        const std::size_t a = line.find('|', 1), b = line.find('|', a + 1);
        if (a == std::string::npos || b == std::string::npos) continue;
        const std::string cell = line.substr(a + 1, b - a - 1);
        std::vector<std::string> row;
        for (std::sregex_iterator m(cell.begin(), cell.end(), folder), end; m != end; ++m)
            row.push_back((*m)[1].str());
        if (!row.empty()) rows.push_back(row);
    }
    return rows;
}

// Folder -> its layer's position in the table.
std::map<std::string, std::size_t> layer_of() {
    std::map<std::string, std::size_t> rank;
    const auto rows = layer_table();
    for (std::size_t k = 0; k < rows.size(); ++k)
        for (const std::string& f : rows[k])
            rank[f] = k;
    return rank;
}

TEST(Layers, NoFolderIncludesFromALayerAboveIt) {
    const auto rank = layer_of();
    ASSERT_FALSE(rank.empty()) << "ARCHITECTURE.md has no layer table";
    std::vector<std::string> wrong;
    for (const auto& [module, targets] : include_graph()) {
        const auto own = rank.find(folder_of(module));
        if (own == rank.end()) continue; // a folder the page misses: the test below says so
        for (const std::string& t : targets) {
            const auto to = rank.find(folder_of(t));
            if (to != rank.end() && to->second > own->second) wrong.push_back(module + " -> " + t);
        }
    }
    EXPECT_TRUE(wrong.empty()) << wrong.size()
                               << " upward includes: " << ::testing::PrintToString(wrong);
}

TEST(Layers, NoTwoModulesIncludeEachOther) {
    const auto graph = include_graph();
    std::vector<std::string> pairs;
    for (const auto& [a, targets] : graph)
        for (const std::string& b : targets) {
            const auto back = graph.find(b);
            if (a < b && back != graph.end() && back->second.count(a))
                pairs.push_back(a + " <-> " + b);
        }
    EXPECT_TRUE(pairs.empty()) << ::testing::PrintToString(pairs);
}

TEST(Layers, ThePageNamesEverySourceFolderOnce) {
    std::map<std::string, int> named;
    for (const auto& row : layer_table())
        for (const std::string& f : row)
            ++named[f];
    std::vector<std::string> missing, twice;
    for (const auto& e : fs::recursive_directory_iterator(kSrc)) {
        if (!e.is_directory()) continue;
        const bool has_code =
            std::any_of(fs::directory_iterator(e.path()), fs::directory_iterator(),
                        [](const fs::directory_entry& f) {
                            const auto x = f.path().extension();
                            return x == ".h" || x == ".cpp";
                        });
        if (!has_code) continue;
        const std::string folder = slashed(fs::relative(e.path(), kSrc));
        if (named.count(folder) == 0) missing.push_back(folder);
    }
    for (const auto& [f, n] : named)
        if (n > 1) twice.push_back(f);
    EXPECT_TRUE(missing.empty()) << "not in the table: " << ::testing::PrintToString(missing);
    EXPECT_TRUE(twice.empty()) << "in the table twice: " << ::testing::PrintToString(twice);
}

} // namespace
