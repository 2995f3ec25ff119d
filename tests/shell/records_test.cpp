// Every global record has its reset: the records the headers declare, the
// list of ARCHITECTURE.md and the resets registered in the whole program
// (which this executable links through the program's entry) name the same
// records, so the tests' cases and the benchmarks start each session from
// the values a new run of the program finds.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>

#include "graphics/label_layout.h"
#include "kit/record_resets.h"
#include "maps/records.h"
#include "shell/entry.h"
#include "sounding/records.h"
#include "support/fixtures.h"

namespace fs = std::filesystem;

namespace {

const fs::path kRoot = fs::path(NIMBO_TEST_DIR).parent_path();

std::string text_of(const fs::path& p) {
    std::ifstream in(p);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The records the headers of src/ declare: `extern TYPE NAME;` of a name in
// capitals (a constant table is no record), and a variable in capitals
// defined in a header (`inline TYPE NAME = ...;`), which has to become one.
std::set<std::string> declared_records() {
    static const std::regex declared(
        R"(^\s*extern\s+(?!const\b|"C")[^;()]*\b([A-Z][A-Z0-9_]*)\s*;)");
    static const std::regex in_header(
        R"(^\s*inline\s+(?!constexpr\b|const\b)[^;()=]*\b([A-Z][A-Z0-9_]*)\s*(=|\{|;))");
    std::set<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(kRoot / "src")) {
        if (!e.is_regular_file() || e.path().extension() != ".h") continue;
        std::ifstream in(e.path());
        std::string line;
        std::smatch m;
        while (std::getline(in, line))
            if (std::regex_search(line, m, declared) || std::regex_search(line, m, in_header))
                names.insert(m[1].str());
    }
    return names;
}

// The records ARCHITECTURE.md lists: the names in capitals in backquotes
// from its list of where each record lives to the next heading.
std::set<std::string> listed_records() {
    const std::string page = text_of(kRoot / "ARCHITECTURE.md");
    const std::size_t from = page.find("A record lives in the lowest layer that reads it:");
    const std::size_t to = page.find("\n## ", from);
    if (from == std::string::npos) return {};
    const std::string list = page.substr(from, to - from);
    static const std::regex name("`([A-Z][A-Z0-9_]*)`");
    std::set<std::string> names;
    for (std::sregex_iterator it(list.begin(), list.end(), name), end; it != end; ++it)
        names.insert((*it)[1].str());
    return names;
}

std::string joined(const std::set<std::string>& names) {
    std::string out;
    for (const std::string& n : names)
        out += n + " ";
    return out;
}

std::set<std::string> missing_from(const std::set<std::string>& names,
                                   const std::set<std::string>& in) {
    std::set<std::string> out;
    for (const std::string& n : names)
        if (!in.contains(n)) out.insert(n);
    return out;
}

using RecordsTest = nimbo::testing::NimboTest;

TEST_F(RecordsTest, EveryRecordHasItsReset) {
    // The whole program, so that every record's definition is linked.
    volatile auto entry = &nimbo::program_entry;
    ASSERT_NE(entry, nullptr);

    std::set<std::string> registered;
    std::string twice;
    for (const nimbo::RecordReset& r : nimbo::registered_resets())
        if (!registered.insert(std::string(r.name)).second) twice += std::string(r.name) + " ";
    EXPECT_EQ(twice, "") << "registered more than once";

    const std::set<std::string> declared = declared_records(), listed = listed_records();
    ASSERT_GT(declared.size(), 50u);
    EXPECT_EQ(joined(missing_from(declared, registered)), "") << "records without a reset";
    EXPECT_EQ(joined(missing_from(declared, listed)), "") << "records ARCHITECTURE.md misses";
    EXPECT_EQ(joined(missing_from(listed, declared)), "")
        << "names ARCHITECTURE.md lists that no header declares";
}

TEST_F(RecordsTest, ResetGivesTheStartUpValues) {
    using namespace nimbo;
    LIXLVL = FixedText<3>("700");
    LABEL_BOARD.add_box(PixelBox{0, 0, 10, 10});
    MAP_LABEL_BOXES.push_back(PixelBox{0, 0, 10, 10});
    BGIMAGE = C20("OTHER.BMP");
    reset_registered_records();
    EXPECT_TRUE(LIXLVL.blank());
    EXPECT_TRUE(LABEL_BOARD.boxes().empty());
    EXPECT_TRUE(MAP_LABEL_BOXES.empty());
    EXPECT_EQ(BGIMAGE, "PLAN.BMP");
}

} // namespace
