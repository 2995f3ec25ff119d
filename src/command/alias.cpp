/*
 * Replaces alias words in a group of command words by the words they stand for, in place, and logs
 * the group before and after when one is met. A call first refreshes a table shared by all calls,
 * which is read anew only when a file's stamp or the program folder has changed. The walk then
 * runs from the last slot to the first; after a replacement it jumps to the end of the inserted
 * words, so these are looked up too. A list of the expansions the walk is inside keeps a
 * definition from expanding itself without end.
 */
#include "command/alias.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "command/words.h"
#include "core/console/textrows.h"
#include "core/format/fortran_format.h"
#include "core/text/textconv.h"
#include "kit/paths.h"
#include "kit/read_files.h"
#include "kit/record_resets.h"
#include "kit/runlog.h"

using namespace nimbo;
namespace fs = std::filesystem;

namespace {

// One definition: its words with their delimiters.
struct Definition {
    std::vector<C10> words;
    std::vector<char> delims;
};

// What a file looked like when the table was read.
struct Stamp {
    bool exists = false;
    std::uintmax_t size = 0;
    fs::file_time_type time{};
    bool operator==(const Stamp&) const = default;
};

// A failure of either query gives the default stamp, so a file that stays missing compares equal
// each time and causes no new reading.
Stamp stamp_of(const fs::path& p) {
    std::error_code ec;
    Stamp s;
    s.size = fs::file_size(p, ec);
    if (ec) return {};
    s.time = fs::last_write_time(p, ec);
    if (ec) return {};
    s.exists = true;
    return s;
}

// Reads one alias file into the table; false when it cannot be opened.
bool read_aliases(const fs::path& p, std::unordered_map<std::string, Definition>& table) {
    FileReader in(p, std::ios::binary);
    if (!in) return false;
    for (std::string text; std::getline(in, text);) {
        if (!text.empty() && text.back() == '\r') text.pop_back();
        const C555 line(text);
        if (line[0] == '#' || line[0] == ' ') continue;
        const std::size_t eq = line.view().rfind('=');
        if (eq == std::string_view::npos) continue;
        const C10 name(line.view().substr(0, std::min<std::size_t>(eq, 10)));
        WordList l;
        int32_t count = 0;
        CONVSTRG2CMD(C555(line.view().substr(eq + 1)), l.words, l.delims, count);
        UPRCAS(l.words.data(), kLineWords - 1);
        if (count > kLineWords) // more than the 49 a definition keeps
            runlog::line("ALIAS " + name.trimmed() + " HAS " + std::to_string(count - 1) +
                         " WORDS; ONLY ITS FIRST " + std::to_string(kLineWords - 1) + " ARE USED");
        // Trailing blank words are dropped by counting down from the 49th; a blank word between
        // filled ones stays.
        int32_t n = kLineWords - 1;
        while (n > 0 && l.words[n - 1].blank())
            --n;
        if (n == 0) continue; // nothing to put in its place
        Definition d{std::vector<C10>(l.words.begin(), l.words.begin() + n),
                     std::vector<char>(l.delims.begin(), l.delims.begin() + n)};
        table.try_emplace(name.str(), std::move(d));
    }
    return true;
}

// The alias table of both files.
class AliasTable {
  public:
    // Reads the files again when either changed since the last reading.
    void refresh() {
        const fs::path data = resolve("DATA\\ALIAS.DAT"), user = resolve("USER\\ALIAS.USR");
        // The stamps are taken before the files are read, so a file changed during the reading
        // shows a different stamp at the next call and is read again.
        const Stamp sd = stamp_of(data), su = stamp_of(user);
        if (read_ && sd == data_ && su == user_ && folder_ == program_folder()) return;
        table_.clear();
        if (read_aliases(data, table_)) read_aliases(user, table_);
        data_ = sd;
        user_ = su;
        folder_ = program_folder();
        read_ = true;
    }
    // The pointer leads into the table and holds until the next refresh or reset; ALIAS refreshes
    // once, before its walk.
    const Definition* find(const C10& word) const {
        if (table_.empty()) return nullptr;
        const auto it = table_.find(word.str());
        return it == table_.end() ? nullptr : &it->second;
    }
    bool empty() const { return table_.empty(); }

  private:
    std::unordered_map<std::string, Definition> table_;
    Stamp data_, user_;
    fs::path folder_;
    bool read_ = false;
};

AliasTable& alias_table() {
    static AliasTable table;
    return table;
}
// Read again from the files of the program folder in use.
NIMBO_RECORD_RESET(alias_table, alias_table() = AliasTable{});

bool never_replaced(const C10& w) {
    return w == "TPCI" || w == "CPCI" || w == "PWAI";
}

void log_group(std::span<const C10> words, std::span<const char> delims, int32_t count) {
    std::string s = " ";
    for (int32_t k = 0; k < count; ++k)
        s += words[k].str() + delims[k];
    runlog::line(s);
}

void show(const char* message, std::string_view text) {
    C78 m(message);
    WTVLMMSG(m, text, 0, 2);
}

} // namespace

void ALIAS(std::span<C10> words, std::span<char> delims, int32_t capacity, int32_t count_in,
           int32_t& count_out) {
    // Set first, so the early returns hand back a valid count.
    count_out = count_in;
    if (count_in <= 0) return;
    AliasTable& table = alias_table();
    table.refresh();
    if (table.empty()) return;

    // The expansions the walk is inside: an alias word, and the first slot
    // of its definition.
    std::vector<std::pair<C10, int32_t>> inside;
    bool replaced = false, told_self = false;
    for (int32_t p = count_out - 1; p >= 0; --p) {
        // Left of its first slot an expansion is over, and the same alias may be replaced again.
        // Nested expansions can begin at one slot, hence the loop.
        while (!inside.empty() && p < inside.back().second)
            inside.pop_back();
        // A copy, since the definition overwrites this slot before the word is added to the list.
        const C10 word = words[p];
        if (never_replaced(word)) continue;
        const Definition* d = table.find(word);
        if (!d) continue;
        if (std::any_of(inside.begin(), inside.end(),
                        [&](const auto& e) { return e.first == word; })) {
            if (!told_self) {
                const std::string text =
                    "ALIAS " + word.trimmed() + " REFERS TO ITSELF - NOT REPLACED";
                show(text.c_str(), "");
                told_self = true;
            }
            continue;
        }
        const auto n = static_cast<int32_t>(d->words.size());
        // The group is logged once, still as it was passed in. The flag is set even if the
        // definition then does not fit, so the closing log lines are written in that case too.
        if (!replaced) log_group(words, delims, count_out);
        replaced = true;
        std::string def;
        for (std::size_t k = 0; k < d->words.size(); ++k)
            def += d->words[k].str() + d->delims[k];
        runlog::line(word.str() + "=" + def);
        // The alias's own slot is reused, so n words need n - 1 more: 48 slots and a definition of
        // 4 words make 51.
        if (count_out + n - 1 > std::min<int32_t>(capacity, static_cast<int32_t>(words.size()))) {
            show("Command line too long; no substitution                       made for alias "
                 "command:",
                 word.view());
            continue;
        }
        const char last_delim = delims[count_out - 1];
        const char own_delim = delims[p];
        // The tail is moved from its end backwards because source and target overlap. For A B C
        // with B standing for X Y, C goes from slot 2 to slot 3.
        if (n > 1) {
            std::move_backward(words.begin() + p + 1, words.begin() + count_out,
                               words.begin() + count_out + n - 1);
            std::move_backward(delims.begin() + p + 1, delims.begin() + count_out,
                               delims.begin() + count_out + n - 1);
        }
        count_out += n - 1;
        std::copy(d->words.begin(), d->words.end(), words.begin() + p);
        std::copy(d->delims.begin(), d->delims.end(), delims.begin() + p);
        // A definition that ends in a blank delimiter takes over the one that followed the alias,
        // which keeps the link to the next word.
        if (delims[p + n - 1] == ' ') delims[p + n - 1] = own_delim;
        // This matters when the alias was the last word: the delimiter that ended the group then
        // wins even over a non-blank one of the definition.
        delims[count_out - 1] = last_delim;
        inside.emplace_back(word, p);
        // The loop's --p then lands on the last inserted word: p = 1 and n = 2 give 3, then 2, the
        // slot of Y.
        p += n; // on from the last word of the definition
    }
    if (!replaced) return;
    WordList first;
    for (int32_t k = 0; k < std::min(kLineWords, count_out); ++k) {
        first.words[k] = words[k];
        first.delims[k] = delims[k];
    }
    C555 line;
    int32_t length = 0;
    COMPRESSSTRING(line, first.words, first.delims, length);
    runlog::line(" ");
    runlog::line(line.trimmed());
    runlog::line(" ");
    runlog::line((ListLine("TOTAL COMMANDS USED  = ") << count_out).str());
    runlog::line((ListLine("TOTAL COMMANDS AVAIL = ") << capacity - count_out).str());
}
