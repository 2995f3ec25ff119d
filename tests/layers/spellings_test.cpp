// One spelling for each thing a newcomer would otherwise need a key for:
// the missing-value markers are written as numbers only where they are
// named (core/format/markers.h, or a named constant), the menu and toolbar
// identifiers only in their table (kit/menu_ids.h), the program maps
// memory only in its memory module (kit/allocator.cpp), the loops copied
// for wider vector lanes are chosen in one place (core/grid/wide_lanes.h)
// and the build, not a file, keeps products and sums apart; a grid
// description is indexed only by the names of its words
// (core/nav/kgds_words.h); a diagnostic switched off is switched back on
// in its own file; every folder of the tools says what it holds; and a
// status prints as the name it is declared by.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "layers/source_tree.h"

namespace fs = std::filesystem;
using namespace nimbo::testing::tree;

namespace {

// The lines (from 1) of `lines` (code as code_of leaves it) that hold
// `needle` and match `form`, but for those that `allowed` matches (the
// needle spares the regular expressions most lines).
std::vector<int> lines_with(const std::vector<std::string>& lines, std::string_view needle,
                            const std::regex& form, const std::regex* allowed = nullptr) {
    std::vector<int> found;
    for (std::size_t k = 0; k < lines.size(); ++k)
        if (lines[k].find(needle) != std::string::npos && std::regex_search(lines[k], form) &&
            !(allowed && std::regex_search(lines[k], *allowed)))
            found.push_back(static_cast<int>(k) + 1);
    return found;
}

std::vector<std::string> code_of_text(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(code_of(line));
    return lines;
}

// Every place of the sources in `roots` (src, tools, bench) where `scan`
// finds a line, as "file:line", `skip` left out.
template <class Scan>
std::vector<std::string> found_in(const std::vector<std::string>& roots, Scan scan,
                                  const std::set<std::string>& skip = {}) {
    std::vector<std::string> found;
    for (const fs::path& file : source_files()) {
        const std::string at = place_of(file);
        bool in_root = false;
        for (const std::string& r : roots)
            in_root |= at.starts_with(r + "/");
        if (!in_root || skip.contains(at)) continue;
        for (const int n : scan(code_lines(file)))
            found.push_back(at + ":" + std::to_string(n));
    }
    return found;
}

// The grids' missing value written as its number (9.9E31 in any spelling,
// either sign).
std::vector<int> grid_markers(const std::vector<std::string>& lines) {
    static const std::regex marker(R"((^|[^\w.])9\.9[eE]\+?31[fF]?($|[^\w.]))");
    return lines_with(lines, "31", marker);
}

// A -9999 marker written as its number anywhere but in the definition of a
// named constant.
std::vector<int> bare_minus_9999(const std::vector<std::string>& lines) {
    static const std::regex marker(R"((^|[^\w.])-\s*9999(\.0*)?[fF]?($|[^\w.]))");
    static const std::regex named(R"(\bconstexpr\b)");
    return lines_with(lines, "9999", marker, &named);
}

// A menu or toolbar identifier written as its number: 40001 to 40049 (the
// menus and their entries), 40101 to 40149 (the buttons), the menu bar
// 30001 and the two toolbars 30101 and 30102.
std::vector<int> menu_numbers(const std::vector<std::string>& lines) {
    static const std::regex id(
        R"((^|[^\w.])(40(0(0[1-9]|[1-4]\d)|1(0[1-9]|[1-4]\d))|30001|3010[12])($|[^\w.]))");
    std::vector<int> found;
    for (const std::string_view prefix : {"40", "30"})
        for (const int n : lines_with(lines, prefix, id))
            if (std::find(found.begin(), found.end(), n) == found.end()) found.push_back(n);
    return found;
}

// A call that maps, unmaps or advises memory of the system.
std::vector<int> memory_calls(const std::vector<std::string>& lines) {
    static const std::regex call(R"(\b(mmap|munmap|madvise|mremap)\s*\()");
    std::vector<int> found = lines_with(lines, "map", call);
    for (const int n : lines_with(lines, "madvise", call))
        found.push_back(n);
    return found;
}

// A loop copied for other instructions that no test can choose: a copy
// the loader picks (target_clones), or copies of a file that does not take
// the copy core/grid/wide_lanes.h chooses (lanes::chosen()).
std::vector<int> unchosen_copies(const std::vector<std::string>& lines) {
    static const std::regex clones(R"(\btarget_clones\b)");
    static const std::regex target(R"(\btarget\s*\()");
    static const std::regex chosen(R"(\blanes::chosen\s*\(\))");
    std::vector<int> found = lines_with(lines, "target_clones", clones);
    const std::vector<int> targets = lines_with(lines, "target", target);
    if (targets.empty() || !lines_with(lines, "chosen", chosen).empty()) return found;
    found.insert(found.end(), targets.begin(), targets.end());
    return found;
}

// A grid description indexed by a number (kgds[98], K[6],
// (a ? g.custom_KGDS : g.KGDS)[0]) or a grid length read by a word's
// number: a description is any name holding "kgds" in any case, or one the
// file declares a Kgds.
std::vector<int> raw_description_words(const std::vector<std::string>& lines) {
    static const std::regex declared(R"(\bKgds\b[\s&]*(?:const\b[\s&]*)?(\w+))");
    static const std::regex more(R"(,\s*(\w+)\s*(\{|=))");
    static const std::regex indexed(R"(\b(\w+)\s*\)?\s*\[\s*\d+\s*\])");
    static const std::regex length(R"(\bgrid_length_metres\s*\([^,()]+,\s*\d+\s*\))");
    static const std::regex description(R"(kgds)", std::regex::icase);
    std::set<std::string> names;
    for (const std::string& l : lines)
        for (std::sregex_iterator m(l.begin(), l.end(), declared), e; m != e; ++m) {
            names.insert((*m)[1]);
            const std::string rest = m->suffix();
            for (std::sregex_iterator d(rest.begin(), rest.end(), more); d != e; ++d)
                names.insert((*d)[1]);
        }
    std::vector<int> found = lines_with(lines, "grid_length_metres", length);
    for (const int n : lines_with(lines, "[", indexed)) {
        const std::string& l = lines[static_cast<std::size_t>(n - 1)];
        for (std::sregex_iterator m(l.begin(), l.end(), indexed), e; m != e; ++m)
            if (names.contains((*m)[1]) || std::regex_search((*m)[1].str(), description)) {
                found.push_back(n);
                break;
            }
    }
    return found;
}

// A diagnostic switched off outside a push and pop of the same file, or a
// push never popped: the test build compiles sources in batches, so such a
// pragma would reach the sources compiled after it.
std::vector<int> unpopped_pragmas(const std::vector<std::string>& lines) {
    static const std::regex pragma(R"(^\s*#\s*pragma\s+(GCC|clang)\s+diagnostic\s+(\w+))");
    std::vector<int> found;
    std::vector<int> pushed;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        std::smatch m;
        if (lines[k].find("diagnostic") == std::string::npos ||
            !std::regex_search(lines[k], m, pragma))
            continue;
        const int n = static_cast<int>(k) + 1;
        if (m[2] == "push") pushed.push_back(n);
        else if (m[2] == "pop" && !pushed.empty()) pushed.pop_back();
        else if (m[2] == "pop" || pushed.empty()) found.push_back(n);
    }
    found.insert(found.end(), pushed.begin(), pushed.end());
    return found;
}

TEST(Spellings, TheScansFindWhatTheyLookFor) {
    const struct {
        std::vector<int> (*scan)(const std::vector<std::string>&);
        const char* line;
        bool found;
    } cases[] = {
        {grid_markers, "    x = 9.9e31f;", true},
        {grid_markers, "if (v > 9.9E+31) return;", true},
        {grid_markers, "PCCL = -9.9E31f;", true},
        {grid_markers, "x = GMISS; // 9.9E31 where missing", false},
        {grid_markers, "log(\"9.9E31\");", false},
        {grid_markers, "x = 19.9e31f;", false},
        {bare_minus_9999, "if (v == -9999.0f) return;", true},
        {bare_minus_9999, "float top = -9999, bottom = 9999;", true},
        {bare_minus_9999, "inline constexpr float kReportMissing = -9999.0f;", false},
        {bare_minus_9999, "x = -9999.9f; // the profile's own", false},
        {bare_minus_9999, "line(\" - -9999 USED\");", false},
        {menu_numbers, "WMenuSetState(40011, kItemChecked, 1);", true},
        {menu_numbers, "constexpr int32_t kHourUp = 40121;", true},
        {menu_numbers, "{30101, {button_id::kOpenFile}},", true},
        {menu_numbers, "WMenuSetState(button_id::kZoomOut + k, 1, 1);", false},
        {menu_numbers, "while (label > 40000)", false},
        {menu_numbers, "x = 40011.5f;", false},
        {memory_calls, "void* p = mmap(nullptr, n, PROT_READ, MAP_PRIVATE, -1, 0);", true},
        {memory_calls, "    munmap (p, n);", true},
        {memory_calls, "bool unmap_huge_block(void* data, std::size_t size);", false},
        {unchosen_copies, "__attribute__((target_clones(\"avx2\", \"default\"))) void f();", true},
        {unchosen_copies, "[[gnu::target(\"avx2\")]] void f_avx2();", true},
        {unchosen_copies, "[[gnu::target(\"avx2\")]] void f_avx2(); bool b = lanes::chosen();",
         false},
        {unpopped_pragmas, "#pragma GCC diagnostic ignored \"-Wpsabi\"", true},
        {unpopped_pragmas, "#pragma GCC diagnostic push", true},
        {unpopped_pragmas, "#pragma GCC diagnostic pop", true},
        {unpopped_pragmas, "#pragma GCC diagnostic push\n#pragma GCC diagnostic ignored "
                           "\"-Wpsabi\"\nvoid f();\n#pragma GCC diagnostic pop",
         false},
        {raw_description_words, "if (KGDBLK.KGDS[0] == 3) return;", true},
        {raw_description_words, "const int32_t v = h.kgds[ 98 ];", true},
        {raw_description_words, "return (c ? g.custom_KGDS : g.KGDS)[0];", true},
        {raw_description_words, "void f(const Kgds& k) { x = k[3]; }", true},
        {raw_description_words, "Kgds in{}, out{}; out[9] = 0;", true},
        {raw_description_words, "m = grid_length_metres(kgds, 7);", true},
        {raw_description_words, "if (KGDBLK.KGDS[kgds::kProjection] == 3) return;", false},
        {raw_description_words, "m = grid_length_metres(kgds, kgds::lambert::kDx);", false},
        {raw_description_words, "float k[4]; k[3] = 0;", false},
        {raw_description_words, "for (auto w : kgds) sum[1] += w; // kgds[98]", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.scan(code_of_text(c.line)).empty(), !c.found) << c.line;
}

TEST(Spellings, TheMissingMarkersAreNamed) {
    EXPECT_EQ(::testing::PrintToString(
                  found_in({"src", "tools", "bench"}, grid_markers, {"src/core/format/markers.h"})),
              "{}")
        << "the grids' missing value written as a number, not GMISS (core/format/markers.h)";
    EXPECT_EQ(::testing::PrintToString(found_in({"src"}, bare_minus_9999)), "{}")
        << "a -9999 marker written as a number, not by its name";
}

TEST(Spellings, TheMenuIdsAreInTheirTable) {
    // The GRIB2 product templates 4.0 and 4.10 are numbered 40000 and 40010
    // by the GEMPAK reader, which knows no window.
    EXPECT_EQ(
        ::testing::PrintToString(found_in({"src"}, menu_numbers,
                                          {"src/kit/menu_ids.h", "src/gempak/grib2/templates.cpp",
                                           "src/gempak/grib2/unpack7.cpp"})),
        "{}")
        << "menu and toolbar identifiers written as numbers, not by their names in "
           "kit/menu_ids.h";
}

TEST(Spellings, GridDescriptionsAreIndexedByTheNamesOfTheirWords) {
    EXPECT_EQ(::testing::PrintToString(found_in({"src", "tools", "bench"}, raw_description_words,
                                                {"src/core/nav/kgds_words.h"})),
              "{}")
        << "a grid description indexed by a number, not by the names of core/nav/kgds_words.h "
           "(tools/kgds-words.py names them)";
}

TEST(Spellings, MemoryIsMappedOnlyByTheMemoryModule) {
    EXPECT_EQ(::testing::PrintToString(found_in({"src"}, memory_calls, {"src/kit/allocator.cpp"})),
              "{}")
        << "memory of the system mapped outside kit/allocator.h";
}

TEST(Spellings, EveryCopyOfALoopIsChosenInOnePlace) {
    EXPECT_EQ(::testing::PrintToString(found_in({"src", "tools", "bench"}, unchosen_copies,
                                                {"src/core/grid/wide_lanes.h"})),
              "{}")
        << "copies of a loop that core/grid/wide_lanes.h does not choose";
    // No file sets its own rule for fused multiply-adds: the build sets
    // -ffp-contract=off for every one.
    static const std::regex contract(R"(^\s*#\s*pragma\b.*\bfp[-_]contract)");
    std::vector<std::string> own_rule;
    for (const fs::path& file : source_files()) {
        std::ifstream in(file);
        int n = 0;
        for (std::string line; std::getline(in, line);)
            if (++n, std::regex_search(line, contract))
                own_rule.push_back(place_of(file) + ":" + std::to_string(n));
    }
    EXPECT_EQ(::testing::PrintToString(own_rule), "{}");
}

TEST(Spellings, DiagnosticsSwitchedOffAreSwitchedBackInTheirFile) {
    EXPECT_EQ(::testing::PrintToString(found_in({"src", "tools", "bench"}, unpopped_pragmas)), "{}")
        << "a diagnostic pragma outside a push and pop of its own file";
}

// Every folder of the tools has its README.md, the pieces of the tools'
// library (tools/lib/pgdwriter ...) too.
// The statuses of `text` whose printed name is not the name they are
// declared by ("kX = Family::named(n, \"kY\")"), each as "kX as kY".
std::vector<std::string> misnamed_statuses(const std::string& text) {
    static const std::regex declared(
        R"re((\w+)\s*=\s*[\w:<>]*named\(\s*[^,()]+,\s*"(\w*)"\s*\))re");
    std::vector<std::string> misnamed;
    for (auto m = std::sregex_iterator(text.begin(), text.end(), declared);
         m != std::sregex_iterator(); ++m)
        if ((*m)[1] != (*m)[2]) misnamed.push_back((*m)[1].str() + " as " + (*m)[2].str());
    return misnamed;
}

TEST(Spellings, AStatusPrintsAsTheNameItIsDeclaredBy) {
    EXPECT_EQ(misnamed_statuses("inline constexpr A kOne = A::named(1, \"kOne\");\n"
                                "inline constexpr B kTwo =\n    nimbo::B::named(2, \"kToo\");"),
              std::vector<std::string>{"kTwo as kToo"});
    std::vector<std::string> misnamed;
    for (const fs::path& file : source_files())
        for (const std::string& m : misnamed_statuses(text_of(file)))
            misnamed.push_back(place_of(file) + ": " + m);
    EXPECT_EQ(::testing::PrintToString(misnamed), "{}")
        << "a status whose printed name is not the name it is declared by";
}

TEST(Spellings, EveryToolsFolderHasAReadme) {
    std::vector<std::string> without;
    for (const auto& e : fs::recursive_directory_iterator(kRoot / "tools")) {
        const std::string at = place_of(e.path());
        if (e.is_directory() && !at.starts_with("tools/converters/lib/") &&
            !fs::exists(e.path() / "README.md"))
            without.push_back(at);
    }
    if (!fs::exists(kRoot / "tools/README.md")) without.push_back("tools");
    EXPECT_EQ(::testing::PrintToString(without), "{}");
}

} // namespace
