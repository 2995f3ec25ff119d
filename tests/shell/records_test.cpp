// Every global record has its reset: the records the headers declare, the
// list of ARCHITECTURE.md and the resets registered in the whole program
// (which this executable links through the program's entry) name the same
// records, so the tests' cases and the benchmarks start each session from
// the values a new run of the program finds. Every other piece of state a
// source keeps (its statics, thread_local ones among them, and the
// variables of its anonymous namespace) has its reset too, or says why it
// needs none.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "command/diagnostic_routines.h"
#include "command/shell_routes.h"
#include "core/console/textrows.h"
#include "graphics/label_layout.h"
#include "graphics/plan_routes.h"
#include "gridfile/routes.h"
#include "kit/picture_routes.h"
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

// Whether TEXT names NAME as a whole word.
bool names_in(const std::string& text, const std::string& name) {
    return std::regex_search(text, std::regex("(^|[^\\w])" + name + "([^\\w]|$)"));
}

// The last line of the body that opens at line `from` (its braces matched,
// those of comments and quoted texts left out); the last line where the
// body never closes.
std::size_t body_end(const std::vector<std::string>& lines, std::size_t from) {
    int depth = 0;
    bool opened = false;
    for (std::size_t j = from; j < lines.size(); ++j) {
        const std::string& l = lines[j];
        for (std::size_t c = 0; c < l.size(); ++c) {
            if (l.compare(c, 2, "//") == 0) break;
            if (l[c] == '"' || (l[c] == '\'' && (c == 0 || !std::isalnum(l[c - 1])))) {
                const char q = l[c];
                for (++c; c < l.size() && l[c] != q; ++c)
                    if (l[c] == '\\') ++c;
                continue;
            }
            if (l[c] == '{') ++depth, opened = true;
            if (l[c] == '}' && --depth == 0 && opened) return j;
        }
    }
    return lines.size() - 1;
}

// The lines of the resets a source registers: their statements, and the
// bodies of the routines of the source they call, and of the ones those
// call in turn.
std::vector<std::size_t> reset_lines(const std::vector<std::string>& lines) {
    static const std::regex reset(R"(^\s*NIMBO_RECORD(_RESET)?\()");
    static const std::regex called(R"(\b(\w+)\s*\()");
    std::vector<std::size_t> at;
    std::string statements;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        if (!std::regex_search(lines[k], reset)) continue;
        for (std::size_t j = k; j < lines.size(); ++j) {
            at.push_back(j);
            statements += lines[j] + "\n";
            if (lines[j].find(");") != std::string::npos) break;
        }
    }
    // The routines called, and the routines they call in turn.
    static const std::regex margin(R"(^[A-Za-z][^;]*\b(\w+)\s*\()");
    std::set<std::string> followed;
    for (std::vector<std::string> texts{statements}; !texts.empty();) {
        const std::string text = texts.back();
        texts.pop_back();
        for (std::sregex_iterator it(text.begin(), text.end(), called), end; it != end; ++it) {
            const std::string routine = (*it)[1].str();
            if (!followed.insert(routine).second) continue;
            for (std::size_t k = 0; k < lines.size(); ++k) {
                std::smatch m;
                if (!std::regex_search(lines[k], m, margin) || m[1].str() != routine ||
                    lines[k].back() == ';')
                    continue;
                std::string body;
                for (std::size_t j = k, end = body_end(lines, k); j <= end; ++j) {
                    at.push_back(j);
                    if (j > k) body += lines[j] + "\n";
                }
                texts.push_back(body);
                break;
            }
        }
    }
    return at;
}

// The state kept in src/ that nothing resets: a static of a function, a
// static or thread_local variable, or a variable at the margin of a source
// (its anonymous namespace), that is no constant. Each is answered for by
// its own name, whatever else its file or its function keeps: a reset its
// file registers names it, in its statement or in the body of a routine of
// the file that the statement calls, directly or through others (a
// function's static where the function hands it back, `return name;`); or
// it says "needs no reset", and why, on its own line or in the comment
// right above it.
std::vector<std::string> unreset_state(const fs::path& root) {
    static const std::regex prefix(R"(^(static|thread_local|inline)\s+)");
    static const std::regex keyword(
        R"(^(using|typedef|namespace|struct|class|enum|union|template|friend|extern|return|)"
        R"(static_assert|case|default|goto|delete|throw|else|public|private|protected|const)\b)");
    static const std::regex variable(
        R"(^[A-Za-z_][\w:<>, *&+]*?[\s*&]([\w:]*\w)\s*(\[[^\]]*\]\s*)?(=.*|\{.*|;)$)");
    static const std::regex function_pointer(R"(^[^(]*\(\*&?\s*\w+\)\s*\()");
    static const std::regex declared_name(R"(([A-Za-z_]\w*)\s*(\[[^\]]*\]\s*)?(=.*|\{.*|;)$)");
    std::vector<std::string> found;
    for (const auto& e : fs::recursive_directory_iterator(root / "src")) {
        const std::string ext = e.path().extension().string();
        if (!e.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
        std::vector<std::string> lines;
        {
            std::ifstream in(e.path());
            for (std::string l; std::getline(in, l);)
                lines.push_back(l);
        }
        const std::vector<std::size_t> resets = reset_lines(lines);
        // The declaration at line k, and the kinds of its prefix.
        const auto declares = [&](std::size_t k, std::string& kinds) {
            std::string code = lines[k].substr(0, lines[k].find("//"));
            code.erase(code.find_last_not_of(" \t") + 1);
            const bool indented = !code.empty() && (code[0] == ' ' || code[0] == '\t');
            std::string s = code.substr(std::min(code.find_first_not_of(" \t"), code.size()));
            kinds.clear();
            std::smatch m;
            while (std::regex_search(s, m, prefix)) {
                kinds += m[1].str() + " ";
                s = m.suffix();
            }
            if (indented && kinds.find("static") == std::string::npos &&
                kinds.find("thread_local") == std::string::npos)
                return false;
            if (ext == ".h" && !indented && kinds.empty()) return false;
            if (code.find("constexpr") != std::string::npos || std::regex_search(s, keyword) ||
                s.starts_with("NIMBO_"))
                return false;
            if (std::regex_search(s, function_pointer)) return true;
            return std::regex_match(s, m, variable) && !m[1].str().ends_with("operator");
        };
        for (std::size_t k = 0; k < lines.size(); ++k) {
            std::string kinds;
            if (!declares(k, kinds)) continue;
            std::smatch m;
            std::string code = lines[k].substr(0, lines[k].find("//"));
            code.erase(code.find_last_not_of(" \t") + 1);
            const std::string declared =
                std::regex_search(code, m, declared_name) ? m[1].str() : std::string();
            std::string named; // the resets, the declaration itself aside
            for (const std::size_t r : resets)
                if (r != k) named += lines[r] + "\n";
            if (!declared.empty() && names_in(named, declared)) continue;
            // "needs no reset" right above, or in a comment above the row of
            // declarations it stands in that names it (`name`).
            bool said = lines[k].find("needs no reset") != std::string::npos, in_row = false;
            for (std::size_t up = k; up-- > 0 && !said;) {
                std::string other;
                if (declares(up, other)) {
                    in_row = true;
                    continue;
                }
                std::string block; // the comment that ends on this line
                for (std::size_t c = up + 1; c-- > 0;) {
                    const std::size_t at = lines[c].find_first_not_of(" \t");
                    if (at == std::string::npos || !lines[c].substr(at).starts_with("//")) break;
                    block += lines[c] + "\n";
                    up = c;
                }
                if (block.empty()) break;
                said = block.find("needs no reset") != std::string::npos &&
                       (!in_row || names_in(block, "`" + declared + "`"));
            }
            if (!said)
                found.push_back(fs::relative(e.path(), root).generic_string() + ":" +
                                std::to_string(k + 1) + " " + lines[k]);
        }
    }
    return found;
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

TEST_F(RecordsTest, EveryStaticHasItsResetOrSaysWhyNot) {
    const std::vector<std::string> found = unreset_state(kRoot);
    std::string listed;
    for (const std::string& f : found)
        listed += "\n  " + f;
    EXPECT_EQ(listed, "") << "state kept without a reset";
}

// A source that registers a reset answers for what its reset names and no
// more: not a second static of the function it resets, nor one of the
// function after a routine the reset calls (written on one line), nor a
// variable in a row under another's "needs no reset"; a function's
// thread_local says why it needs none like any other.
TEST_F(RecordsTest, AStaticIsAnsweredForOnItsOwn) {
    const fs::path& root = folder_.path();
    fs::create_directories(root / "src");
    std::ofstream(root / "src/state.cpp") << R"(namespace {
Kept& kept() {
    static Kept k;
    static int second = 0;
    return k;
}
void clear_all() {
    cleared = 0;
}
int cleared = 0;
int forgotten = 0;
// Set once as the program starts: needs no reset.
int folder = 0;
int added = 0;
} // namespace
NIMBO_RECORD_RESET(kept, kept() = Kept{});
NIMBO_RECORD_RESET(all, clear_all());
void work() {
    thread_local std::vector<float> scratch;
    static int calls = 0;
}
Table& table() { static Table t; return t; }
NIMBO_RECORD_RESET(table, table() = Table{});
int lookups() {
    static int looked = 0;
    return ++looked;
}
)";
    std::string found;
    for (const std::string& f : unreset_state(root))
        found += f + "\n";
    for (const char* kept : {"forgotten", "scratch", "calls", "second", "added", "looked"})
        EXPECT_NE(found.find(kept), std::string::npos) << kept << " passes unanswered";
    for (const char* answered : {"Kept k", "cleared", "folder"})
        EXPECT_EQ(found.find(answered), std::string::npos) << answered << " is answered for";
}

TEST_F(RecordsTest, ResetGivesTheStartUpValues) {
    using namespace nimbo;
    LIXLVL = FixedText<3>("700");
    // A test's doubles in the routing tables.
    gridfile_routes().clrscrn = nullptr;
    plan_routes().clrbar = nullptr;
    picture_routes().winsaveload = nullptr;
    shell_routes().wtspecln = nullptr;
    text_row_routes().grftxt = nullptr;
    diagnostic_routines().calcisal = nullptr;
    LABEL_BOARD.add_box(PixelBox{0, 0, 10, 10});
    MAP_LABEL_BOXES.push_back(PixelBox{0, 0, 10, 10});
    BGIMAGE = C20("OTHER.BMP");
    reset_registered_records();
    EXPECT_TRUE(LIXLVL.blank());
    EXPECT_TRUE(LABEL_BOARD.boxes().empty());
    EXPECT_TRUE(MAP_LABEL_BOXES.empty());
    EXPECT_EQ(BGIMAGE, "PLAN.BMP");
    EXPECT_TRUE(gridfile_routes().clrscrn && plan_routes().clrbar && picture_routes().winsaveload &&
                shell_routes().wtspecln && text_row_routes().grftxt &&
                diagnostic_routines().calcisal);
}

} // namespace
