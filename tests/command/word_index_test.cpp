// The word index (WORDS.md) stays in step with the code: each of its
// tables lists the steps of the routine its heading names in the order
// that routine takes them; every row follows its words to the file that
// does the work (each routine in the file that holds its body, each hop
// through a routing table to the routine the table is filled with); every
// quoted word of a row is one the code of that row tests, and none that an
// earlier row's own test takes; the diagnostic table's rows stand in the
// table's order with their own words; and every word of the flag words'
// tables is named.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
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

// The body of NAME's definition in the text (a member's may stand
// indented): from its brace to the one that closes it, comments, strings
// and characters passed over; empty where the text holds no body of NAME.
std::string body_of(const std::string& text, const std::string& name) {
    const std::regex at("(^|\\n)[ \\t]*[A-Za-z][^(\\n;]*\\b" + name + "\\([^;{]*\\{");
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

bool names(const std::string& text, const std::string& pattern) {
    return std::regex_search(text, std::regex(pattern));
}

std::vector<std::string> split(const std::string& text, const std::string& by) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find(by, from)) != std::string::npos; from = at + by.size())
        parts.push_back(text.substr(from, at - from));
    parts.push_back(text.substr(from));
    return parts;
}

std::string trimmed(const std::string& s) {
    const std::size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// One link of a "handled by" chain: routines, each with the file that holds
// its body, or entries of a routing table with its header and the file
// that fills it.
struct Link {
    std::vector<std::string> names, files;
    std::string table, header, filler; // a routing table's
};

// The links of one chain ("a (f) → b of T (h, filled in w) → c (g)"); a
// link that reads as neither is a fault.
std::vector<Link> links_of(const std::string& chain, std::string& faults) {
    static const std::regex hop(
        "((?:`\\w+`, )*`\\w+`) of `(\\w+)` \\(`([^`]+)`, filled in `([^`]+)`\\)");
    static const std::regex group("((?:`[\\w:]+`, )*`[\\w:]+`) \\(`([^`]+)`\\)(, )?");
    static const std::regex name("`([\\w:]+)`");
    std::vector<Link> links;
    for (const std::string& part : split(chain, " → ")) {
        Link link;
        std::smatch m;
        if (std::regex_match(part, m, hop)) {
            link.names = all_of(m[1].str(), name);
            link.table = m[2].str();
            link.header = m[3].str();
            link.filler = m[4].str();
        } else {
            std::string read;
            for (std::sregex_iterator it(part.begin(), part.end(), group), end; it != end; ++it) {
                read += (*it)[0].str();
                for (const std::string& n : all_of((*it)[1].str(), name)) {
                    link.names.push_back(n);
                    link.files.push_back((*it)[2].str());
                }
            }
            if (read != part) faults += "\"" + part + "\" is no link; ";
        }
        links.push_back(link);
    }
    return links;
}

// A member written `Type::member` is the member's name in the code that
// calls it.
std::string called_name(const std::string& name) {
    const std::size_t at = name.rfind("::");
    return at == std::string::npos ? name : name.substr(at + 2);
}

// The body of a routine in the text: a member's outside its type
// (`Type::member(...) {`) or inside the type's definition; empty where the
// text holds none.
std::string routine_body(const std::string& text, const std::string& name) {
    std::string body = body_of(text, name);
    const std::size_t at = name.rfind("::");
    if (!body.empty() || at == std::string::npos) return body;
    std::smatch m;
    if (!std::regex_search(text, m,
                           std::regex("\\b(class|struct) " + name.substr(0, at) + "\\b[^;{]*\\{")))
        return {};
    const std::string type = text.substr(static_cast<std::size_t>(m.position(0)));
    return body_of(type.substr(0, type.find("\n};")), called_name(name));
}

// Whether a body calls the routine (`name(`, `obj.name(`, `p->name(`, a
// template's `name<T>(`, a type's constructor `Name reads;`), or calls it
// through a table of routines of `file_text` that lists it (`kTable[k](`
// where `kTable = {..., name, ...}`).
bool calls(const std::string& body, const std::string& name, const std::string& file_text) {
    const std::string n = called_name(name);
    if (names(body, "\\b" + n + "\\s*(<[^;(){}]*>\\s*)?\\(") ||
        names(body, "\\b" + n + "\\s+\\w+\\s*[;({]"))
        return true;
    static const std::regex table("\\b(\\w+)\\s*=\\s*\\{([^;]*)\\};");
    for (std::sregex_iterator it(file_text.begin(), file_text.end(), table), end; it != end; ++it)
        if (names((*it)[2].str(), "\\b" + n + "\\b") &&
            names(body, "\\b" + (*it)[1].str() + "\\s*\\[[^\\]]*\\]\\s*\\("))
            return true;
    return false;
}

// The faults of a "handled by" cell: a routine whose body is not in the
// file named, a routine the link before it does not name, a table entry
// its table lacks or the link before it does not reach, or one that is not
// filled with the routine after it.
std::string chain_faults(const std::string& cell) {
    std::string faults;
    for (const std::string& chain : split(trimmed(cell), "; ")) {
        const std::vector<Link> links = links_of(chain, faults);
        for (std::size_t k = 0; k < links.size(); ++k) {
            const Link& l = links[k];
            const Link* before = k > 0 ? &links[k - 1] : nullptr;
            // A hop holds where a routine of the link before it calls it.
            std::string before_bodies, before_files;
            if (before)
                for (std::size_t r = 0; r < before->files.size(); ++r) {
                    const std::string text = text_of(kRoot / before->files[r]);
                    before_bodies += routine_body(text, before->names[r]);
                    before_files += text;
                }
            if (!l.table.empty()) {
                const std::string header = text_of(kRoot / l.header);
                const std::string filler = text_of(kRoot / l.filler);
                const std::size_t at = header.find("struct " + l.table + " {");
                const std::string members = at == std::string::npos
                                                ? std::string()
                                                : header.substr(at, header.find("\n};", at) - at);
                if (members.empty()) faults += l.header + " holds no " + l.table + "; ";
                const Link* after = k + 1 < links.size() ? &links[k + 1] : nullptr;
                if (!after || !after->table.empty() || after->names.size() != l.names.size()) {
                    faults += l.table + ": not followed by one routine an entry; ";
                    continue;
                }
                for (std::size_t e = 0; e < l.names.size(); ++e) {
                    const std::string& entry = l.names[e];
                    if (!names(members, "\\b" + entry + "\\s*[,;]"))
                        faults += l.table + " has no " + entry + "; ";
                    if (before && !names(before_bodies, "\\." + entry + "\\b"))
                        faults += entry + " is not reached from the link before it; ";
                    if (!names(filler, "\\." + entry + "\\s*=[^;]*\\b" + after->names[e] + "\\b"))
                        faults += entry + " is not filled with " + after->names[e] + " in " +
                                  l.filler + "; ";
                }
                continue;
            }
            for (std::size_t r = 0; r < l.names.size(); ++r) {
                if (routine_body(text_of(kRoot / l.files[r]), l.names[r]).empty())
                    faults += l.names[r] + " has no body in " + l.files[r] + "; ";
                if (before && before->table.empty() &&
                    !calls(before_bodies, l.names[r], before_files))
                    faults += l.names[r] + " is not called by the link before it; ";
            }
        }
    }
    return faults;
}

// What the code of a row tests words against: its string literals, their
// blanks trimmed, and the starts it declares ("PWA" in
// `substr(0, 3) == "PWA"`, `starts_with("TXT")`, `word_starts(w, "TPC")`).
struct CodeWords {
    std::set<std::string> literals, starts;
    std::set<char> letters; // compared a character at a time: `w[0] == 'C'`, `case 'H':`

    void add(const std::string& code) {
        static const std::regex literal("\"([^\"\\\\\\n]*)\"");
        static const std::regex starts_with(
            "(?:starts_with\\(|word_starts\\([^,()]*,\\s*)\"([A-Z0-9]{3,})\"\\)");
        static const std::regex cut("substr\\(0,\\s*(\\d+)\\)\\s*[!=]=\\s*\"([A-Z0-9]{3,})\"");
        for (const std::string& l : all_of(code, literal))
            literals.insert(trimmed(l));
        for (const std::string& l : all_of(code, starts_with))
            starts.insert(l);
        static const std::regex letter("(?:[!=]=\\s*|case\\s+)'([A-Z])'");
        for (const std::string& l : all_of(code, letter))
            letters.insert(l[0]);
        for (std::sregex_iterator it(code.begin(), code.end(), cut), end; it != end; ++it)
            if (std::stoul((*it)[1].str()) == static_cast<unsigned long>((*it)[2].length())) starts.insert((*it)[2].str());
    }
};

// Whether the code holds a quoted word of the page: a literal that is the
// word, or a start the code declares that the word begins with. A word
// with lower-case letters is a pattern, the lower-case letters standing
// for any character: held where a literal matches it whole ("WINn" by
// "WIN1") or is one of its upper-case runs ("LTMn" by "LTM"); a pattern
// whose capitals stand alone ("Cnnn", "Gsnn") where the code compares a
// character with each of them. Numbers are no words.
bool held(const std::string& word, const CodeWords& code) {
    if (word.empty() || word[0] < 'A' || word[0] > 'Z') return true;
    if (std::any_of(word.begin(), word.end(), [](char c) { return c >= 'a' && c <= 'z'; })) {
        std::string pattern;
        for (const char c : word)
            pattern += c >= 'a' && c <= 'z'                          ? std::string("[A-Z0-9.+-]")
                       : std::isalnum(static_cast<unsigned char>(c)) ? std::string(1, c)
                                                                     : "\\" + std::string(1, c);
        const std::regex whole(pattern);
        const std::vector<std::string> runs = all_of(word, std::regex("([A-Z0-9.+-]{2,})"));
        for (const std::string& l : code.literals)
            if (std::regex_match(l, whole) || std::find(runs.begin(), runs.end(), l) != runs.end())
                return true;
        return runs.empty() && std::all_of(word.begin(), word.end(), [&](char c) {
                   return c < 'A' || c > 'Z' || code.letters.contains(c);
               });
    }
    if (code.literals.contains(word)) return true;
    return std::any_of(code.starts.begin(), code.starts.end(),
                       [&](const std::string& s) { return word.starts_with(s); });
}

TEST(WordIndexHeldTest, AMadeUpWordIsNotHeld) {
    CodeWords code;
    code.add(R"(if (w == "KINX" || w == "CPOS" || w == "LTM1") return;
                if (name.view().substr(0, 3) != "PWA") return;
                if (w.starts_with("TXT")) return;
                if (w[0] != 'C') return;
                const char quit = 'Q';
                switch (w[0]) { case 'H': return; })");
    const struct {
        const char* word;
        bool held;
    } cases[] = {{"KINX", true}, {"KINXZZ", false}, {"CPOSITIVE", false}, {"CPO", false},
                 {"PWAT", true}, {"PWA", true},     {"TXT4", true},       {"TX", false},
                 {"LTMn", true}, {"LTMZn", false},  {"LTM1", true},       {"500", true},
                 {"Cnnn", true}, {"Hnnn", true},    {"Qnnn", false},      {"Znnn", false},
                 {"Cn+n", true}, {"CnZn", false}};
    for (const auto& c : cases)
        EXPECT_EQ(held(c.word, code), c.held) << c.word;
}

using WordIndexTest = nimbo::testing::NimboTest;

TEST_F(WordIndexTest, TheStepsStandInTheOrderOfTheirCode) {
    const std::vector<Table> tables = tables_of(text_of(kRoot / "WORDS.md"));
    ASSERT_FALSE(tables.empty());
    static const std::regex routine_heading("^## .*: `(\\w+)` in `([^`]+)`");
    static const std::regex step("`(\"[^\"]+\"|\\w+)`");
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
            EXPECT_EQ(chain_faults(row[3]), "") << "step " << row[0];
        }
    }
    EXPECT_GE(routines, 6);
}

// Every quoted word of a row is tested by the code the row names (the
// heading's file, the files of its routines and tables), and none of them
// is the quoted step of an earlier row, which would take it first.
TEST_F(WordIndexTest, EveryWordIsTheCodeOfItsRow) {
    const std::vector<Table> tables = tables_of(text_of(kRoot / "WORDS.md"));
    static const std::regex routine_heading("^## .*: `(\\w+)` in `([^`]+)`");
    static const std::regex quoted("\"([^\"]+)\"");
    static const std::regex file("`(src/[^`]+)`");
    int words = 0;
    for (const Table& t : tables) {
        std::smatch h;
        if (!std::regex_search(t.heading, h, routine_heading)) continue;
        SCOPED_TRACE(t.heading);
        std::map<std::string, std::string> taken; // quoted step -> its row
        for (const std::vector<std::string>& row : t.rows) {
            CodeWords code;
            code.add(text_of(kRoot / h[2].str()));
            for (const std::string& f : all_of(row[3], file))
                code.add(text_of(kRoot / f));
            for (const std::string& phrase : all_of(row[1], quoted)) {
                ++words;
                for (const std::string& w : split(phrase, " "))
                    EXPECT_TRUE(held(w, code)) << w << " of row " << row[0];
                const auto earlier = taken.find(phrase);
                if (earlier != taken.end())
                    ADD_FAILURE() << phrase << " of row " << row[0] << " is taken by row "
                                  << earlier->second;
            }
            for (const std::string& s : all_of(row[2], quoted))
                taken.emplace(trimmed(s), row[0]);
        }
    }
    EXPECT_GT(words, 100);
}

// The three words a newcomer follows from the line to the picture: each
// row's chain reaches files and routines that exist, each hop named by the
// one before it, and each word is one the code of its rows tests.
TEST_F(WordIndexTest, TheThreeWordsAreFollowedToTheirCode) {
    const std::string page = text_of(kRoot / "WORDS.md");
    const std::size_t from = page.find("## Three words from the line to the picture");
    ASSERT_NE(from, std::string::npos);
    const std::string section = page.substr(from, page.find("\n## ", from + 1) - from);
    static const std::regex row("\\n\\| \"(\\w+)\" \\|[^|]*\\|([^\\n]*)\\|");
    static const std::regex file("`(src/[^`]+)`");
    std::map<std::string, CodeWords> code;
    for (std::sregex_iterator it(section.begin(), section.end(), row), end; it != end; ++it) {
        const std::string word = (*it)[1].str(), chain = (*it)[2].str();
        EXPECT_EQ(chain_faults(chain), "") << word << ": " << chain;
        for (const std::string& f : all_of(chain, file))
            code[word].add(text_of(kRoot / f));
    }
    for (const char* word : {"CPOS", "XSCT", "STRM"}) {
        ASSERT_TRUE(code.contains(word)) << word << " has no path";
        EXPECT_TRUE(held(word, code[word])) << word << " is tested by none of its code";
    }
}

// Every command word the users' guide names (a word alone in backquotes,
// or in the first column of its tables; the fields of a converted run,
// which are the data file's names, aside) stands in the index: quoted, or
// matched by a quoted pattern (its "n" a digit, its other lower-case
// letters any character) or by a row of every word with a start ("TPC...").
TEST_F(WordIndexTest, EveryWordOfTheUsersGuideIsInTheIndex) {
    std::string guide = text_of(kRoot / "resources/DOC/NIMBOSCAN Users Guide.md");
    ASSERT_FALSE(guide.empty());
    guide = guide.substr(0, guide.find("\n# The fields of a converted model run"));
    std::set<std::string> words;
    for (const std::string& w : all_of(guide, std::regex("`([A-Z][A-Z0-9+-]*)`")))
        words.insert(w);
    for (const std::string& cell : all_of(guide, std::regex("\\n\\| ([^|\\n]+) \\|")))
        for (const std::string& w : all_of(cell, std::regex("([A-Z][A-Z0-9+-]+)")))
            words.insert(w);
    ASSERT_GT(words.size(), 300u);

    const std::string page = text_of(kRoot / "WORDS.md");
    std::set<std::string> quoted;
    std::vector<std::regex> patterns;
    for (const std::string& phrase : all_of(page, std::regex("\"([^\"]+)\"")))
        for (const std::string& w : split(phrase, " ")) {
            quoted.insert(w);
            if (std::none_of(w.begin(), w.end(), [](char c) { return c >= 'A' && c <= 'Z'; }) ||
                std::none_of(w.begin(), w.end(), [](char c) { return c >= 'a' && c <= 'z'; }))
                continue;
            std::string pattern;
            for (const char c : w)
                pattern += c == 'n'               ? std::string("[0-9]")
                           : c >= 'a' && c <= 'z' ? std::string("[A-Z0-9.+-]")
                           : std::isalnum(static_cast<unsigned char>(c)) ? std::string(1, c)
                                                                         : "\\" + std::string(1, c);
            patterns.emplace_back(pattern);
        }
    const std::vector<std::string> starts = all_of(page, std::regex("`([A-Z0-9]+)\\.\\.\\.`"));
    std::string missing;
    for (const std::string& w : words) {
        const bool found =
            quoted.contains(w) ||
            std::any_of(patterns.begin(), patterns.end(),
                        [&](const std::regex& p) { return std::regex_match(w, p); }) ||
            std::any_of(starts.begin(), starts.end(),
                        [&](const std::string& s) { return w.starts_with(s); });
        if (!found) missing += w + " ";
    }
    EXPECT_EQ(missing, "") << "words of the users' guide that WORDS.md does not name";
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

    // A row's routine is called by the diagnostic words (their dispatch and
    // handlers) or filled into their routing table.
    std::string callers;
    for (const char* f : {"diagnostic_words.cpp", "diagnostic_dispatch.cpp", "diagnostic_stack.cpp",
                          "diagnostic_wind_words.cpp", "diagnostic_field_words.cpp",
                          "diagnostic_section_words.cpp", "diagnostic_routines.cpp"})
        callers += text_of(kRoot / "src/command" / f);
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
        EXPECT_FALSE(body_of(text_of(kRoot / h[2].str()), h[1].str()).empty())
            << h[1] << " has no body in " << h[2];
        EXPECT_TRUE(names(callers, "\\b" + h[1].str() + "\\b")) << h[1] << " is not reached";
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
