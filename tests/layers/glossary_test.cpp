// ARCHITECTURE.md's glossary of the routines named in capitals stays true:
// every such routine a header of src/ declares is listed under that header
// and no other, and the ones the program never calls are marked so there,
// as their headers say. A header's word for it ("The program does not call
// it") is held to the code as well: the name of a routine so marked stands
// in no code of src/ but its own declaration and definition, and a routine
// whose name stands nowhere else carries the words. Where the page and the
// headers part, the page as the headers have it is written into the build
// folder (glossary.md), to be pasted over the page's.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "layers/architecture_page.h"
#include "layers/source_tree.h"

namespace fs = std::filesystem;
using namespace nimbo::testing::tree;

namespace {

constexpr const char* kHeading = "## The routines of the Parts, by family";
// The words that mark a routine the program does not call: "The program
// does not call it: its tests do.", "Nothing calls it yet ...".
constexpr const char* kNotCalled = "The program does not call it";
bool says_not_called(const std::string& comment) {
    return comment.find("does not call it") != std::string::npos ||
           comment.find("Nothing calls it") != std::string::npos;
}

struct Routine {
    std::string name;
    bool not_called = false;
    bool operator<(const Routine& o) const { return name < o.name; }
    bool operator==(const Routine& o) const = default;
};

// Header (from src/) -> its routines in capitals, in the order declared.
using Families = std::map<std::string, std::vector<Routine>>;

// The routine in capitals a line of code declares or defines ("void
// GRDGET(" at the start of a line, after its type), else empty.
std::string declared_in(const std::string& code) {
    static const std::regex declared(
        R"(^\s*(?:(?:inline|static|constexpr|extern|\[\[nodiscard\]\])\s+)*)"
        R"([A-Za-z_][\w:<>,*& ]*?[\s*&]([A-Z][A-Z0-9_]*[A-Z0-9])\s*\()");
    static const std::regex statement(R"(^\s*(return|else|case|goto|throw|delete|new|do)\b)");
    std::smatch m;
    if (!std::regex_search(code, m, declared) || std::regex_search(code, statement)) return {};
    return m[1].str();
}

// A header's routines in capitals; a routine is marked where the comment
// right above its declaration, or beside it, says the program does not call
// it.
std::vector<Routine> routines_of(const fs::path& header) {
    std::ifstream in(header);
    std::vector<Routine> found;
    std::set<std::string> seen; // overloads once
    bool comment = false, marked = false;
    for (std::string line; std::getline(in, line);) {
        const std::size_t at = line.find_first_not_of(" \t");
        if (at != std::string::npos && line.compare(at, 2, "//") == 0) {
            if (!comment) marked = false;
            comment = true;
            marked |= says_not_called(line);
            continue;
        }
        comment = false;
        const std::string code = code_of(line);
        const std::string name = declared_in(code);
        if (name.empty()) continue;
        marked |= says_not_called(line.substr(code.size())); // on the declaration's own line
        if (seen.insert(name).second) found.push_back({name, marked});
        marked = false;
    }
    return found;
}

Families header_families() {
    Families families;
    for (const auto& e : fs::recursive_directory_iterator(kRoot / "src"))
        if (e.is_regular_file() && e.path().extension() == ".h")
            if (auto r = routines_of(e.path()); !r.empty())
                families[slashed(fs::relative(e.path(), kRoot / "src"))] = std::move(r);
    return families;
}

// Name -> how many lines of code of src/ name it, besides the lines that
// declare or define it.
std::map<std::string, int> named_in_code(const std::set<std::string>& names) {
    std::map<std::string, int> count;
    for (const fs::path& file : source_files()) {
        if (!place_of(file).starts_with("src/")) continue;
        for (const std::string& code : code_lines(file)) {
            std::optional<std::string> own; // read where a name is found
            for (std::size_t k = 0; k < code.size();) {
                if (!std::isalpha(static_cast<unsigned char>(code[k])) && code[k] != '_') {
                    ++k;
                    continue;
                }
                std::size_t end = k;
                while (end < code.size() &&
                       (std::isalnum(static_cast<unsigned char>(code[end])) || code[end] == '_'))
                    ++end;
                const std::string word = code.substr(k, end - k);
                if (names.contains(word)) {
                    if (!own) own = declared_in(code);
                    if (word != *own) ++count[word];
                }
                k = end;
            }
        }
    }
    return count;
}

// The page's glossary: its families and what each does, header first.
struct Page {
    Families families;
    std::map<std::string, std::string> does;
};

Page page_glossary() {
    std::ifstream in(kRoot / "ARCHITECTURE.md");
    Page page;
    static const std::regex row(R"(^\| `([^`]+)` \| (.*) \| (.*) \|$)");
    static const std::regex listed("`([A-Z][A-Z0-9_]*)`( \\(not called\\))?");
    std::string folder;
    bool in_glossary = false;
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("## ")) in_glossary = line == kHeading;
        if (!in_glossary) continue;
        if (line.starts_with("### `")) folder = line.substr(5, line.find('`', 5) - 5);
        std::smatch m;
        if (!std::regex_match(line, m, row) || m[1].str() == "family") continue;
        const std::string header = folder + "/" + m[1].str();
        page.does[header] = m[2].str();
        const std::string cell = m[3].str();
        auto& routines = page.families[header];
        for (std::sregex_iterator it(cell.begin(), cell.end(), listed), end; it != end; ++it)
            routines.push_back({(*it)[1].str(), (*it)[2].matched});
    }
    return page;
}

// The header's first sentence.
std::string first_sentence(const fs::path& header) {
    std::ifstream in(header);
    std::string text;
    for (std::string line; std::getline(in, line) && line.starts_with("//");) {
        std::string words = line.substr(2);
        words.erase(0, words.find_first_not_of(' '));
        if (words.empty()) {
            if (!text.empty()) break;
            continue;
        }
        text += (text.empty() ? "" : " ") + words;
    }
    for (std::size_t at = text.find('.'); at != std::string::npos; at = text.find('.', at + 1))
        if (at + 1 == text.size() || text[at + 1] == ' ') return text.substr(0, at + 1);
    return text;
}

// The glossary as the headers have it, the families in the order of the
// layer table, each as the page says it does where it says it.
std::string glossary_text(const Families& families, const Page& page) {
    std::ostringstream out;
    std::set<std::string> done;
    auto folder_of = [](const std::string& header) { return header.substr(0, header.rfind('/')); };
    std::vector<std::string> folders;
    for (const LayerRow& r : layer_rows())
        for (const std::string& f : r.folders)
            folders.push_back(f);
    for (const auto& [header, routines] : families)
        if (std::find(folders.begin(), folders.end(), folder_of(header)) == folders.end())
            folders.push_back(folder_of(header));
    for (const std::string& folder : folders) {
        bool first = true;
        for (const auto& [header, routines] : families) {
            if (folder_of(header) != folder) continue;
            if (first)
                out << "\n### `" << folder << "`\n\n| family | what it does | routines |\n"
                    << "|---|---|---|\n";
            first = false;
            const auto said = page.does.find(header);
            out << "| `" << header.substr(folder.size() + 1) << "` | "
                << (said != page.does.end() ? said->second : first_sentence(kRoot / "src" / header))
                << " | ";
            for (std::size_t k = 0; k < routines.size(); ++k)
                out << (k ? ", " : "") << "`" << routines[k].name << "`"
                    << (routines[k].not_called ? " (not called)" : "");
            out << " |\n";
        }
    }
    return out.str();
}

TEST(Glossary, ListsEveryRoutineUnderItsFamily) {
    const Families headers = header_families();
    ASSERT_GT(headers.size(), 200u);
    const Page page = page_glossary();
    std::vector<std::string> differ;
    std::set<std::string> all;
    for (const auto& [h, r] : headers)
        all.insert(h);
    for (const auto& [h, r] : page.families)
        all.insert(h);
    for (const std::string& h : all) {
        auto in_header = headers.contains(h) ? headers.at(h) : std::vector<Routine>{};
        auto on_page = page.families.contains(h) ? page.families.at(h) : std::vector<Routine>{};
        std::sort(in_header.begin(), in_header.end());
        std::sort(on_page.begin(), on_page.end());
        if (in_header != on_page) differ.push_back(h);
    }
    if (!differ.empty()) {
        const fs::path out = fs::path(NIMBO_BUILD_DIR) / "glossary.md";
        std::ofstream(out) << kHeading << "\n" << glossary_text(headers, page);
        ADD_FAILURE() << "the glossary of ARCHITECTURE.md and the headers differ on "
                      << ::testing::PrintToString(differ) << "; the tables as the headers have "
                      << "them are in " << out;
    }
}

// The mark tells the truth: a routine the program never names carries it,
// and one it names does not.
TEST(Glossary, MarksTheRoutinesTheProgramDoesNotCall) {
    std::set<std::string> names;
    const Families headers = header_families();
    for (const auto& [h, routines] : headers)
        for (const Routine& r : routines)
            names.insert(r.name);
    const std::map<std::string, int> named = named_in_code(names);
    std::vector<std::string> called_but_marked, uncalled_unmarked;
    for (const auto& [h, routines] : headers)
        for (const Routine& r : routines) {
            const bool called = named.contains(r.name);
            if (called && r.not_called) called_but_marked.push_back(h + " " + r.name);
            if (!called && !r.not_called) uncalled_unmarked.push_back(h + " " + r.name);
        }
    EXPECT_TRUE(called_but_marked.empty()) << "said not to be called, but named in src/: "
                                           << ::testing::PrintToString(called_but_marked);
    EXPECT_TRUE(uncalled_unmarked.empty())
        << "named nowhere in src/ but their declaration and definition, without \"" << kNotCalled
        << "\" above the declaration: " << ::testing::PrintToString(uncalled_unmarked);
}

TEST(Glossary, FindsTheDeclarationsInCapitals) {
    const struct {
        const char* code;
        const char* name;
    } cases[] = {
        {"void GRDGET(const C4& name, float* grid, nimbo::FieldStatus& status);", "GRDGET"},
        {"inline float TMFK(float t) {", "TMFK"},
        {"nimbo::MapScaleStatus& W3FB04(", "W3FB04"},
        {"    return GRDGET(name, grid, status);", ""},
        {"    GRDGET(name, grid, status);", ""},
        {"    const float t = TMFK(x);", ""},
        {"void grdget_helper(int n);", ""},
        {"#define NIMBO_RECORD(x)", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(declared_in(c.code), c.name) << c.code;
}

} // namespace
