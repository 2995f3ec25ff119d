#include "layers/status_reads.h"

#include <algorithm>
#include <cctype>
#include <regex>
#include <sstream>

#include "layers/source_tree.h"

namespace nimbo::testing::tree {

namespace {

bool word_char(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// The first character before `at` that is not white space (0 at the start).
char before(const std::string& code, std::size_t at) {
    while (at > 0 && std::isspace(static_cast<unsigned char>(code[at - 1])))
        --at;
    return at > 0 ? code[at - 1] : '\0';
}

// The first character from `at` on that is not white space, and its place.
std::size_t next_at(const std::string& code, std::size_t at) {
    while (at < code.size() && std::isspace(static_cast<unsigned char>(code[at])))
        ++at;
    return at;
}
char next(const std::string& code, std::size_t at) {
    at = next_at(code, at);
    return at < code.size() ? code[at] : '\0';
}

// The word that ends just before `end` (white space skipped), and where it
// starts.
std::string word_before(const std::string& code, std::size_t end, std::size_t* start = nullptr) {
    while (end > 0 && std::isspace(static_cast<unsigned char>(code[end - 1])))
        --end;
    std::size_t from = end;
    while (from > 0 && word_char(code[from - 1]))
        --from;
    if (start) *start = from;
    return code.substr(from, end - from);
}

// The routine whose argument list holds `at`: the word before the opening
// parenthesis that encloses it ("" for none, as in a lambda's list).
std::string enclosing_call(const std::string& code, std::size_t at) {
    int depth = 0;
    for (std::size_t k = at; k-- > 0;) {
        const char c = code[k];
        if (c == ')' || c == ']' || c == '}') ++depth;
        if (c == '(' || c == '[' || c == '{') {
            if (depth == 0) return c == '(' ? word_before(code, k) : "";
            --depth;
        }
    }
    return "";
}

// The end of the block that holds `at` (the place of its closing brace).
std::size_t block_end(const std::string& code, std::size_t at) {
    int depth = 0;
    for (std::size_t k = at; k < code.size(); ++k) {
        if (code[k] == '{') ++depth;
        if (code[k] == '}' && depth-- == 0) return k;
    }
    return code.size();
}

// Whether the block that holds `at` is a routine's body (or a block within
// one), not a class's, a namespace's or a braced list's.
bool in_routine(const std::string& code, std::size_t at) {
    int depth = 0;
    for (std::size_t k = at; k-- > 0;) {
        if (code[k] == '}') ++depth;
        if (code[k] != '{') continue;
        if (depth-- > 0) continue;
        // The head of the block: back to the statement before it.
        std::size_t from = k;
        while (from > 0 && code[from - 1] != ';' && code[from - 1] != '{' && code[from - 1] != '}')
            --from;
        static const std::regex outer(R"(\b(?:struct|class|union|enum|namespace)\b|=\s*$)");
        return !std::regex_search(code.substr(from, k - from), outer);
    }
    return false;
}

int line_at(const std::string& code, std::size_t at) {
    int line = 1;
    for (std::size_t k = 0; k < at; ++k)
        line += code[k] == '\n';
    return line;
}

// Each whole word of `code` from `from` to `to`, with its place.
template <class Visit>
void each_word(const std::string& code, Visit visit, std::size_t from = 0,
               std::size_t to = std::string::npos) {
    to = std::min(to, code.size());
    for (std::size_t k = from; k < to;) {
        if (!word_char(code[k]) || (k > 0 && word_char(code[k - 1]))) {
            ++k;
            continue;
        }
        std::size_t end = k;
        while (end < to && word_char(code[end]))
            ++end;
        visit(code.substr(k, end - k), k, end);
        k = end;
    }
}

// Whether the word at [start, end) names a thing of its own: not a member
// of another (a.st, p->st) nor a name within a scope (x::st).
bool standalone(const std::string& code, std::size_t start) {
    while (start > 0 && std::isspace(static_cast<unsigned char>(code[start - 1])))
        --start;
    if (start == 0) return true;
    const char c = code[start - 1];
    const char c2 = start >= 2 ? code[start - 2] : '\0';
    return c != '.' && !(c == '>' && c2 == '-') && !(c == ':' && c2 == ':');
}

} // namespace

std::string scanned_code(const std::string& text) {
    std::istringstream in(text);
    std::string code;
    for (std::string line; std::getline(in, line);)
        code += code_of(line) + '\n';
    return code;
}

void learn_status_types(const std::string& code, StatusKnowledge& known) {
    static const std::regex alias(R"(\busing\s+(\w+)\s*=\s*(?:nimbo::)?StatusOf<)");
    for (std::sregex_iterator it(code.begin(), code.end(), alias), end; it != end; ++it)
        known.types.insert((*it)[1].str());
}

void learn_status_setters(const std::string& code, StatusKnowledge& known) {
    each_word(code, [&](const std::string& word, std::size_t start, std::size_t end) {
        if (!known.types.contains(word)) return;
        const std::size_t amp = next_at(code, end);
        if (amp >= code.size() || code[amp] != '&' || code[amp + 1] == '&') return;
        std::size_t from = start;
        if (from >= 2 && code[from - 1] == ':' && code[from - 2] == ':')
            word_before(code, from - 2, &from); // nimbo::
        if (word_before(code, from) == "const") return;
        const std::string routine = enclosing_call(code, start);
        if (!routine.empty()) known.setters[word].insert(routine);
    });
}

std::vector<std::string> unread_statuses(const std::string& code, const StatusKnowledge& known) {
    std::vector<std::string> found;
    each_word(code, [&](const std::string& type, std::size_t start, std::size_t end) {
        if (!known.types.contains(type)) return;
        // TYPE NAME followed by ; = or {, after a statement's start.
        std::size_t name_from = next_at(code, end);
        std::size_t name_end = name_from;
        while (name_end < code.size() && word_char(code[name_end]))
            ++name_end;
        if (name_end == name_from) return;
        const std::string name = code.substr(name_from, name_end - name_from);
        const char after = next(code, name_end);
        if (after != ';' && after != '=' && after != '{') return;
        std::size_t head = start;
        if (head >= 2 && code[head - 1] == ':' && code[head - 2] == ':')
            word_before(code, head - 2, &head); // nimbo::
        if (word_before(code, head) == "const") word_before(code, head, &head);
        const char lead = before(code, head);
        if (lead != ';' && lead != '{' && lead != '}' && lead != ':') return;
        if (!in_routine(code, start)) return;
        const bool initialised = after != ';';
        bool written = initialised, read = false;
        std::size_t last_write = initialised ? name_from : 0, last_read = 0;
        // Each use after the declaration, to the end of its block.
        const auto use = [&](const std::string& word, std::size_t at, std::size_t word_end) {
            if (word != name || !standalone(code, at)) return;
            const std::size_t following = next_at(code, word_end);
            bool sets = code[following] == '=' && code[following + 1] != '=';
            const char lead_in = before(code, at);
            const char follow = code[following];
            if ((lead_in == '(' || lead_in == ',') && (follow == ')' || follow == ',')) {
                const auto setters = known.setters.find(type);
                sets = sets || (setters != known.setters.end() &&
                                setters->second.contains(enclosing_call(code, at)));
            }
            (sets ? written : read) = true;
            (sets ? last_write : last_read) = at;
        };
        each_word(code, use, name_end, block_end(code, name_end));
        if (read && last_write > last_read)
            found.push_back(std::to_string(line_at(code, last_write)) + ":" + name + " (set last)");
        if (!read)
            found.push_back(std::to_string(line_at(code, start)) + ":" + name +
                            (written ? "" : " (never set)"));
    });
    return found;
}

std::vector<int> unexplained_ignores(const std::string& text) {
    static const std::regex quoted(R"("(?:[^"\\]|\\.)*")");
    // How near above the reason stands: within this many lines, with no
    // blank line between.
    constexpr int kReach = 4;
    std::istringstream in(text);
    std::vector<int> found;
    int n = 0, reason_at = -kReach - 1;
    for (std::string line; std::getline(in, line);) {
        ++n;
        const std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos) {
            reason_at = -kReach - 1;
            continue;
        }
        const std::string code = code_of(line);
        if (line.compare(first, 2, "//") == 0 ||
            std::regex_replace(line, quoted, "\"\"").find("//") != std::string::npos)
            reason_at = n;
        const bool sets_aside = code.find("ignore_status(") != std::string::npos &&
                                code.find("void ignore_status(") == std::string::npos;
        if (!sets_aside) continue;
        if (n - reason_at > kReach)
            found.push_back(n);
        else
            reason_at = n; // one reason above a run of them
    }
    return found;
}

} // namespace nimbo::testing::tree
