// The layers stay as ARCHITECTURE.md draws them: the kit and the core's
// rooms include only from their own room and those below, no two modules
// (a header with its source) include each other, and the page names every
// source folder.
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

// The bottom of the program, lowest first: each may include only from
// itself and those before it.
const std::vector<std::string> kBottom = {"kit",       "core/format", "core/io",  "core/console",
                                          "core/text", "core/nav",    "core/grid"};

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

TEST(Layers, TheKitAndTheCoreIncludeNothingAboveThem) {
    std::vector<std::string> wrong;
    for (const auto& [module, targets] : include_graph()) {
        const auto own = std::find(kBottom.begin(), kBottom.end(), folder_of(module));
        if (own == kBottom.end()) continue;
        for (const std::string& t : targets) {
            const auto to = std::find(kBottom.begin(), kBottom.end(), folder_of(t));
            if (to == kBottom.end() || to > own) wrong.push_back(module + " -> " + t);
        }
    }
    EXPECT_TRUE(wrong.empty()) << ::testing::PrintToString(wrong);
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

TEST(Layers, TheArchitecturePageNamesEverySourceFolder) {
    std::ifstream in(kRoot / "ARCHITECTURE.md");
    ASSERT_TRUE(in) << "ARCHITECTURE.md is missing";
    std::stringstream page;
    page << in.rdbuf();
    std::vector<std::string> missing;
    for (const auto& e : fs::recursive_directory_iterator(kSrc)) {
        if (!e.is_directory()) continue;
        const bool has_code =
            std::any_of(fs::directory_iterator(e.path()), fs::directory_iterator(),
                        [](const fs::directory_entry& f) {
                            const auto x = f.path().extension();
                            return x == ".h" || x == ".cpp";
                        });
        const std::string folder = slashed(fs::relative(e.path(), kSrc));
        if (has_code && page.str().find("`" + folder + "`") == std::string::npos)
            missing.push_back(folder);
    }
    EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
}

} // namespace
