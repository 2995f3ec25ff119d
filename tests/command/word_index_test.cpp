// The word index (WORDS.md) stays in step with the code: each of its
// tables lists the steps of the routine its heading names in the order
// that routine takes them, every routine it names is declared or defined
// in the file it names, the diagnostic table's rows stand in the table's
// order with their own words, and every word of the flag words' tables is
// named.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "command/diagnostic_table.h"
#include "command/flag_words.h"
#include "support/fixtures.h"

namespace fs = std::filesystem;

namespace {

const fs::path kRoot = fs::path(NIMBO_TEST_DIR).parent_path();

std::string text_of(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> cells_of(const std::string& row) {
    std::vector<std::string> cells;
    std::stringstream s(row.substr(1));
    std::string cell;
    while (std::getline(s, cell, '|'))
        cells.push_back(cell);
    return cells;
}

std::vector<std::string> all_of(const std::string& text, const std::regex& re) {
    std::vector<std::string> out;
    for (std::sregex_iterator it(text.begin(), text.end(), re), end; it != end; ++it)
        out.push_back((*it)[1].str());
    return out;
}

// One table of the page: its heading, and its rows cut into cells.
struct Table {
    std::string heading;
    std::vector<std::vector<std::string>> rows;
};

std::vector<Table> tables_of(const std::string& page) {
    std::vector<Table> tables;
    std::stringstream in(page);
    std::string line;
    while (std::getline(in, line)) {
        if (line.starts_with("## ")) {
            tables.push_back({line, {}});
        } else if (line.starts_with("| ") && !tables.empty() && !line.starts_with("| order") &&
                   !line.starts_with("| first word")) {
            tables.back().rows.push_back(cells_of(line));
        }
    }
    return tables;
}

// The line of FILE that declares or defines NAME: NAME's parenthesis on a
// line that begins at the margin (a call stands indented).
std::size_t definition_at(const std::string& text, const std::string& name) {
    const std::regex at("(^|\\n)[A-Za-z][^(\\n;]*\\b" + name + "\\(");
    std::smatch m;
    if (!std::regex_search(text, m, at)) return std::string::npos;
    return static_cast<std::size_t>(m.position(0));
}

// The body of NAME's definition in the text: from its brace to the one
// that closes it, comments, strings and characters passed over.
std::string body_of(const std::string& text, const std::string& name) {
    const std::regex at("(^|\\n)[A-Za-z][^(\\n;]*\\b" + name + "\\([^;{]*\\{");
    std::smatch m;
    if (!std::regex_search(text, m, at)) return {};
    std::size_t k = static_cast<std::size_t>(m.position(0) + m.length(0));
    const std::size_t from = k;
    for (int depth = 1; k < text.size() && depth > 0; ++k) {
        const char c = text[k];
        if (c == '/' && k + 1 < text.size() && text[k + 1] == '/') {
            k = text.find('\n', k);
            if (k == std::string::npos) break;
        } else if (c == '"' || c == '\'') {
            for (++k; k < text.size() && text[k] != c; ++k)
                if (text[k] == '\\') ++k;
        } else if (c == '{') {
            ++depth;
        } else if (c == '}') {
            --depth;
        }
    }
    return text.substr(from, k - from);
}

// Where a step stands in the body, from `from` on: a quoted word as it is
// written, a routine where it is called.
std::size_t step_at(const std::string& body, const std::string& step, std::size_t from) {
    if (step.starts_with("\"")) return body.find(step, from);
    std::smatch m;
    const std::string rest = body.substr(from);
    if (!std::regex_search(rest, m, std::regex("\\b" + step + "\\s*\\("))) return std::string::npos;
    return from + static_cast<std::size_t>(m.position(0));
}

using WordIndexTest = nimbo::testing::NimboTest;

TEST_F(WordIndexTest, TheStepsStandInTheOrderOfTheirCode) {
    const std::vector<Table> tables = tables_of(text_of(kRoot / "WORDS.md"));
    ASSERT_FALSE(tables.empty());
    static const std::regex routine_heading("^## .*: `(\\w+)` in `([^`]+)`");
    static const std::regex step("`(\"[^\"]+\"|\\w+)`");
    static const std::regex handler_list("((?:`\\w+`, )*`\\w+`) \\(`([^`]+)`\\)");
    int routines = 0;
    for (const Table& t : tables) {
        std::smatch h;
        if (!std::regex_search(t.heading, h, routine_heading)) continue;
        ++routines;
        SCOPED_TRACE(t.heading);
        const std::string code = text_of(kRoot / h[2].str());
        const std::string body = body_of(code, h[1].str());
        ASSERT_FALSE(body.empty()) << h[1] << " not found in " << h[2];
        ASSERT_FALSE(t.rows.empty());
        std::size_t at = 0;
        for (const std::vector<std::string>& row : t.rows) {
            ASSERT_EQ(row.size(), 4u) << row[0];
            const std::vector<std::string> steps = all_of(row[2], step);
            ASSERT_EQ(steps.size(), 1u) << row[0];
            const std::size_t found = step_at(body, steps[0], at);
            EXPECT_NE(found, std::string::npos)
                << "step " << row[0] << " (" << steps[0] << ") not after the step before it";
            if (found != std::string::npos) at = found + 1;
            // Every routine named, in the file named after it.
            int named = 0;
            for (std::sregex_iterator it(row[3].begin(), row[3].end(), handler_list), end;
                 it != end; ++it) {
                const std::string file = text_of(kRoot / (*it)[2].str());
                EXPECT_FALSE(file.empty()) << (*it)[2];
                const std::string names = (*it)[1].str();
                for (const std::string& name : all_of(names, std::regex("`(\\w+)`"))) {
                    ++named;
                    EXPECT_NE(definition_at(file, name), std::string::npos)
                        << name << " is not in " << (*it)[2];
                }
            }
            EXPECT_GT(named, 0) << "step " << row[0] << " names no routine";
        }
    }
    EXPECT_GE(routines, 6);
}

TEST_F(WordIndexTest, TheDiagnosticRowsAreTheTables) {
    const std::string page = text_of(kRoot / "WORDS.md");
    const std::size_t from = page.find("## The diagnostic table");
    ASSERT_NE(from, std::string::npos);
    std::vector<std::vector<std::string>> rows;
    std::stringstream in(page.substr(from));
    std::string line;
    while (std::getline(in, line))
        if (line.starts_with("| `")) rows.push_back(cells_of(line));

    const auto table = nimbo::diagnostic_table();
    ASSERT_EQ(rows.size(), table.size());
    static const std::regex quoted("\"(\\w+)\"");
    static const std::regex handler("`(\\w+)` \\(`([^`]+)`\\)");
    for (std::size_t k = 0; k < table.size(); ++k) {
        const nimbo::DiagRow& r = table[k];
        const std::string first =
            r.members.empty() ? std::string(r.key) + "..." : std::string(r.members[0].word);
        EXPECT_EQ(rows[k][0], " `" + first + "` ") << "row " << k + 1;
        std::set<std::string> own{std::string(r.key)};
        for (const nimbo::DiagMember& m : r.members)
            own.insert(std::string(m.word));
        for (const std::string& w : all_of(rows[k][1], quoted))
            EXPECT_TRUE(own.contains(w)) << w << " is not a word of row " << k + 1;
        std::smatch h;
        ASSERT_TRUE(std::regex_search(rows[k][2], h, handler)) << "row " << k + 1;
        EXPECT_NE(definition_at(text_of(kRoot / h[2].str()), h[1].str()), std::string::npos)
            << h[1] << " is not in " << h[2];
    }
}

TEST_F(WordIndexTest, EveryFlagTableWordIsNamed) {
    const std::string page = text_of(kRoot / "WORDS.md");
    const std::size_t from = page.find("## A flag word");
    const std::size_t to = page.find("\n## ", from + 1);
    ASSERT_NE(from, std::string::npos);
    const std::string section = page.substr(from, to - from);
    std::string missing;
    for (std::string_view w : nimbo::flag_table_words())
        if (section.find("\"" + std::string(w) + "\"") == std::string::npos)
            missing += std::string(w) + " ";
    EXPECT_EQ(missing, "");
}

} // namespace
