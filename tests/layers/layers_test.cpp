// The layers stay as ARCHITECTURE.md draws them: every folder of src/, of
// the tools (tools/, the library they share in tools/lib, the converters')
// and of the benchmarks (bench/) includes only from its own layer and those
// below, no two modules (a header with its source) include each other, and
// the page's table names every source folder once. The order is read from
// the page's table itself, a row a layer, bottom first.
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

#include "layers/architecture_page.h"
#include "layers/source_tree.h"

namespace fs = std::filesystem;

namespace {

using nimbo::testing::tree::kRoot;
using nimbo::testing::tree::layer_rows;
using nimbo::testing::tree::LayerRow;
using nimbo::testing::tree::slashed;
using nimbo::testing::tree::source_files;
using nimbo::testing::tree::text_of;

// The folders includes are found in (besides the including file's own):
// src/, the tools' library and the converters'.
const std::vector<std::string> kIncludeRoots = {"src", "tools/lib", "tools/converters/lib"};

// A module's name: its path without extension, under src/ from there
// ("core/nav/gdswiz" for gdswiz.h and gdswiz.cpp), elsewhere from the root
// ("tools/lib/pgdwriter/sample").
std::string module_of(const fs::path& file) {
    const fs::path rel = fs::relative(file, kRoot);
    const std::string name = slashed(fs::path(rel).replace_extension());
    return name.starts_with("src/") ? name.substr(4) : name;
}

// Module -> the modules it includes with quotes, each found beside the
// including file or under an include root; an include found nowhere (a
// generated file) is left out.
std::map<std::string, std::set<std::string>> include_graph() {
    static const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::map<std::string, std::set<std::string>> graph;
    for (const fs::path& file : source_files()) {
        std::ifstream in(file);
        std::string line;
        std::smatch m;
        auto& targets = graph[module_of(file)];
        while (std::getline(in, line)) {
            if (!std::regex_search(line, m, include)) continue;
            std::vector<fs::path> places{file.parent_path() / m[1].str()};
            for (const std::string& root : kIncludeRoots)
                places.push_back(kRoot / root / m[1].str());
            for (const fs::path& place : places)
                if (fs::exists(place)) {
                    targets.insert(module_of(place));
                    break;
                }
        }
    }
    return graph;
}

// A module's folder as the page's table names it: under src/ its own
// folder; the tools' library and the converters' as one folder each, their
// subfolders in it.
std::string folder_of(const std::string& module) {
    for (const std::string lib : {"tools/lib", "tools/converters/lib"})
        if (module.starts_with(lib + "/")) return lib;
    return slashed(fs::path(module).parent_path());
}

// The page's list of routing tables: table, header and the file that fills
// it, from the rows of the table headed "| Table |".
std::vector<std::vector<std::string>> routing_tables() {
    std::ifstream in(kRoot / "ARCHITECTURE.md");
    std::vector<std::vector<std::string>> rows;
    std::string line;
    bool in_table = false;
    static const std::regex row(R"(^\| `(\w+)` \| `([^`]+)` \| `([^`]+)` \|)");
    std::smatch m;
    while (std::getline(in, line)) {
        if (line.starts_with("| Table |"))
            in_table = true;
        else if (in_table && !line.starts_with("|"))
            break;
        else if (in_table && std::regex_search(line, m, row))
            rows.push_back({m[1].str(), m[2].str(), m[3].str()});
    }
    return rows;
}

// The parameters of every function type in the text without a name
// ("int32_t", "const C4&").
std::vector<std::string> unnamed_parameters(const std::string& text) {
    static const std::regex named(R"(^.*[\s&*][A-Za-z_]\w*$)");
    std::vector<std::string> unnamed;
    for (std::size_t at = 0; (at = text.find("std::function<", at)) != std::string::npos;) {
        std::size_t k = text.find('(', at) + 1;
        std::string param;
        std::vector<std::string> params;
        for (int angle = 0, round = 1; k < text.size() && round > 0; ++k) {
            const char c = text[k];
            if (c == '<') ++angle;
            if (c == '>') --angle;
            if (c == '(') ++round;
            if (c == ')' && --round == 0) break;
            if (c == ',' && angle == 0 && round == 1) {
                params.push_back(param);
                param.clear();
            } else {
                param += c == '\n' ? ' ' : c;
            }
        }
        params.push_back(param);
        for (std::string& q : params) {
            q.erase(0, q.find_first_not_of(' '));
            q.erase(q.find_last_not_of(' ') + 1);
            if (q.empty()) continue; // no parameters
            const std::string kind = q.substr(0, q.find_last_of(" &*") + 1);
            const std::string bare = kind.substr(0, kind.find_last_not_of(' ') + 1);
            if (!std::regex_match(q, named) || bare.empty() || bare == "const")
                unnamed.push_back(q);
        }
        at = k;
    }
    return unnamed;
}

// For each row of the layer table, bottom first, its folders.
std::vector<std::vector<std::string>> layer_table() {
    std::vector<std::vector<std::string>> rows;
    for (const LayerRow& r : layer_rows())
        rows.push_back(r.folders);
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
    std::set<std::string> folders;
    for (const fs::path& file : source_files())
        folders.insert(folder_of(module_of(file)));
    std::vector<std::string> missing, twice;
    for (const std::string& folder : folders)
        if (named.count(folder) == 0) missing.push_back(folder);
    for (const auto& [f, n] : named)
        if (n > 1) twice.push_back(f);
    EXPECT_TRUE(missing.empty()) << "not in the table: " << ::testing::PrintToString(missing);
    EXPECT_TRUE(twice.empty()) << "in the table twice: " << ::testing::PrintToString(twice);
    // The tools and the benchmarks are in it.
    for (const std::string f : {"tools", "tools/lib", "bench"})
        EXPECT_EQ(named.count(f), 1u) << f;
}

// Every folder that holds sources (of src/, the tools and the benchmarks)
// says in its README.md which layer it stands in, as the page's table has
// it, and what sets it apart.
TEST(Layers, EveryFolderSaysItsLayer) {
    std::map<std::string, std::string> names;
    for (const LayerRow& r : layer_rows())
        for (const std::string& f : r.folders)
            names[f] = r.layer;
    std::map<std::string, fs::path> folders; // as the table names it -> where it is
    for (const fs::path& file : source_files()) {
        const std::string folder = folder_of(module_of(file));
        const bool in_src = slashed(fs::relative(file, kRoot)).starts_with("src/");
        folders[folder] = in_src ? kRoot / "src" / folder : kRoot / folder;
    }
    ASSERT_GT(folders.size(), 25u);
    std::vector<std::string> wrong;
    for (const auto& [f, at] : folders) {
        const auto layer = names.find(f);
        const std::string readme = text_of(at / "README.md");
        if (layer == names.end() ||
            readme.find("\nLayer: " + layer->second + ".\n") == std::string::npos)
            wrong.push_back(f);
    }
    EXPECT_TRUE(wrong.empty()) << "no README.md naming the layer: "
                               << ::testing::PrintToString(wrong);
}

// The earth's radius is written once for each sphere the program reckons
// on, in core/nav/earth_radius.h (which core/nav/earth.h brings); every
// other source names those constants.
TEST(Layers, TheEarthRadiusIsWrittenInOnePlace) {
    static const std::regex radius(
        R"((^|[^\w.])(6371(\.\d+|\d{3}(\.\d*)?)?|6\.371\d*[eE]\+?0*6)f?\b)");
    std::vector<std::string> found;
    for (const fs::path& file : source_files()) {
        if (slashed(fs::relative(file, kRoot)) == "src/core/nav/earth_radius.h") continue;
        std::ifstream in(file);
        int n = 0;
        for (std::string line; std::getline(in, line);) {
            ++n;
            const std::string code = line.substr(0, line.find("//"));
            if (std::regex_search(code, radius))
                found.push_back(slashed(fs::relative(file, kRoot)) + ":" + std::to_string(n));
        }
    }
    EXPECT_TRUE(found.empty()) << ::testing::PrintToString(found);
}

// The places in `text` (a source file) where a status is written as its
// bare number: a variable whose name says it holds one (status, st, iret,
// ier ...) set to or compared with the numbers that mean most (9999, 999,
// 99, -98, -99), and a typed status read back as its number and compared
// with a bare one (`st.number() == 3`). Comments and quoted texts are not
// code; other numbers (a 99th slot, a pen code of 999) are no statuses.
std::vector<int> bare_statuses(const std::string& text) {
    static const std::string status =
        R"((?:\b\w*status\w*|\b(?:st|s|sl|sp|iret|IRET|ier|ierr|IER|IERR|istat)\b))";
    static const std::string number = R"((-?\d+)(?![\w.]))";
    static const std::vector<std::regex> forms{
        std::regex(status + R"(\s*(?:[=!<>]=|=|<|>)\s*)" + number),         // status == 9999
        std::regex(R"((?:^|[^\w.]))" + number + R"(\s*[=!]=\s*)" + status), // 9999 == status
        std::regex(status + R"(\s*=(?!=)[^;]*[?:]\s*)" + number),           // status = a ? 99 : b
    };
    static const std::set<std::string> bare{"9999", "999", "99", "-98", "-99"};
    // st.number() == 3, 3 == st.number()
    static const std::vector<std::regex> read_back{
        std::regex(R"(\.number\(\)\s*(?:[=!<>]=|<|>)\s*-?\d)"),
        std::regex(R"((?:^|[^\w.])-?\d+\s*(?:[=!<>]=|<|>)\s*[\w.>-]*\.number\(\))"),
    };
    static const std::regex quoted(R"("(?:[^"\\]|\\.)*")");
    std::vector<int> found;
    std::istringstream in(text);
    int n = 0;
    for (std::string line; std::getline(in, line);) {
        ++n;
        const std::string code =
            std::regex_replace(line.substr(0, line.find("//")), quoted, "\"\"");
        if (code.find("number()") != std::string::npos)
            for (const std::regex& form : read_back)
                if (std::regex_search(code, form)) found.push_back(n);
        if (code.find("99") != std::string::npos || code.find("-98") != std::string::npos)
            for (const std::regex& form : forms)
                for (std::sregex_iterator m(code.begin(), code.end(), form), end; m != end; ++m)
                    if (bare.contains((*m)[1].str())) found.push_back(n);
    }
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

TEST(Layers, BareStatusesAreFoundWhereverWritten) {
    const struct {
        const char* line;
        bool bare;
    } cases[] = {
        {"if (status == 9999) return;", true},
        {"    status = -99;", true},
        {"IRET = 999;", true},
        {"if (99 == st) {", true},
        {"if (s > 0 || map_status != -98)", true},
        {"status = s == -1 ? 99 : s;", true},
        {"if (status == kFileNameExit) return;", false},
        {"if (pen == 999) return;", false},
        {"status = 999.0f - x;", false},
        {"status = 9998;", false},
        {"runlog::line(\"status = 9999\"); // status == 999", false},
        // A typed status read back as a number and compared with a bare one.
        {"if (outcome.number() == 3) return;", true},
        {"if (999 != st.number()) return;", true},
        {"status = opened.number();", false},
        {"if (n == kFileFailed.number()) return;", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bare_statuses(c.line).size(), c.bare ? 1u : 0u) << c.line;
}

// The lines of `text` (a source) that declare an integer whose name says it
// holds a status: a parameter, a member or a variable named status, iret,
// ier, ierr, istat, iostat (either case) or ending in "_status".
std::vector<int> integer_statuses(const std::string& text) {
    static const std::regex declared(
        R"(\b(?:u?int(?:8|16|32|64)_t|int|short|long)\s*[&*]?\s*)"
        R"((?:status|STATUS|iret|IRET|ier|IER|ierr|IERR|istat|ISTAT|iostat|IOSTAT|\w+_status))"
        R"(\b(?!\s*\())");
    std::vector<int> found;
    std::istringstream in(text);
    int n = 0;
    for (std::string line; std::getline(in, line);) {
        ++n;
        if (std::regex_search(line.substr(0, line.find("//")), declared)) found.push_back(n);
    }
    return found;
}

TEST(Layers, IntegerStatusesAreFoundInDeclarations) {
    const struct {
        const char* line;
        bool integer;
    } cases[] = {
        {"void F(int32_t& status);", true},
        {"void F(float* grid, int16_t& IERR);", true},
        {"    int32_t status = 0;", true},
        {"void F(const C8& stn, float& lat, int32_t& iret, int16_t mode);", true},
        {"    int map_status;", true},
        {"    int32_t iostat = -1;", true},
        {"void F(nimbo::MapWindowStatus& status);", false},
        {"void F(int32_t& kind, int16_t& flag);", false},
        {"int32_t status_count(const Table& t);", false},
        {"// status as int32_t& status", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(integer_statuses(c.line).size(), c.integer ? 1u : 0u) << c.line;
}

// Every routine of src/ hands its status back as a status of its family:
// no source of a folder from the type's own (core/console) up declares or
// holds a status as an integer, and the tables of statuses hold no number
// outside the type but the exit statuses of a run.
TEST(Layers, StatusesAreOfTheStatusType) {
    static const std::regex untyped_entry(R"(inline constexpr (?!\w*Status\b)[\w:]+ (k\w+) =)");
    // The one table, and each family's own beside its routines (a file
    // named statuses.h in the family's folder).
    std::vector<std::string> tables;
    for (const fs::path& file : source_files()) {
        const std::string at = slashed(fs::relative(file, kRoot));
        if (at.starts_with("src/") && file.filename() == "statuses.h") tables.push_back(at);
    }
    ASSERT_GE(tables.size(), 2u);
    for (const std::string& table : tables) {
        const std::string text = text_of(kRoot / table);
        // A family whose routines hand back no failure has its type alone.
        ASSERT_TRUE(std::regex_search(
            text, std::regex(R"(inline constexpr \w*Status k|using \w*Status = StatusOf<)")))
            << table;
        for (std::sregex_iterator it(text.begin(), text.end(), untyped_entry), end; it != end; ++it)
            EXPECT_TRUE((*it)[1].str().starts_with("kExit")) << table << ": " << (*it)[1];
    }
    const auto rank = layer_of();
    ASSERT_EQ(rank.count("core/console"), 1u);
    std::vector<std::string> found;
    for (const fs::path& file : source_files()) {
        const std::string at = slashed(fs::relative(file, kRoot));
        if (!at.starts_with("src/")) continue;
        const auto row = rank.find(folder_of(module_of(file)));
        ASSERT_NE(row, rank.end()) << at;
        if (row->second < rank.at("core/console")) continue; // below the type
        for (const int n : integer_statuses(text_of(file)))
            found.push_back(at + ":" + std::to_string(n));
    }
    EXPECT_TRUE(found.empty()) << "statuses declared as integers, not as a family's status: "
                               << ::testing::PrintToString(found);
}

// No status of src/ and the tools is compared or set as a bare number: a
// variable whose name says it holds a status never meets the numbers that
// mean most, and no typed status read back as its number is compared with
// a bare one.
TEST(Layers, StatusesAreComparedByName) {
    std::vector<std::string> found;
    for (const fs::path& file : source_files()) {
        const std::string at = slashed(fs::relative(file, kRoot));
        // The tables of statuses give the names their numbers.
        if (at.starts_with("src/") && at.ends_with("/statuses.h")) continue;
        for (const int n : bare_statuses(text_of(file)))
            found.push_back(at + ":" + std::to_string(n));
    }
    EXPECT_TRUE(found.empty()) << "statuses written as numbers, not by their names in "
                                  "core/console/statuses.h: "
                               << ::testing::PrintToString(found);
}

// Every routing table is in the page's list, its standard() defined in the
// file the list names, every entry's parameters named.
TEST(Layers, EveryRoutingTableIsWhereThePageSays) {
    const auto tables = routing_tables();
    ASSERT_GE(tables.size(), 8u);
    std::set<std::string> listed;
    for (const auto& t : tables) {
        SCOPED_TRACE(t[0]);
        listed.insert(t[0]);
        const std::string header = text_of(kRoot / "src" / t[1]);
        const std::size_t at = header.find("struct " + t[0] + " {");
        ASSERT_NE(at, std::string::npos) << t[1] << " holds no " << t[0];
        const std::string body = header.substr(at, header.find("\n};", at) - at);
        EXPECT_NE(body.find("static " + t[0] + " standard();"), std::string::npos);
        EXPECT_NE(text_of(kRoot / "src" / t[2]).find(t[0] + " " + t[0] + "::standard()"),
                  std::string::npos)
            << t[0] << "::standard() is not in " << t[2];
        EXPECT_EQ(::testing::PrintToString(unnamed_parameters(body)), "{}");
    }
    static const std::regex declared(R"(static (\w+) standard\(\);)");
    for (const fs::path& file : source_files()) {
        const std::string text = text_of(file);
        for (std::sregex_iterator it(text.begin(), text.end(), declared), end; it != end; ++it)
            EXPECT_TRUE(listed.contains((*it)[1].str()))
                << (*it)[1] << " (" << module_of(file) << ") is not in the page's list";
    }
}

} // namespace
