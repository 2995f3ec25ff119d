/*
 * Keeps the list of past command lines in CMDS.LST, newest first, with the list as it stood one
 * line earlier in CMDS.CPY. LSTCMD either shows the list, swaps a recalled entry into the caller's
 * words, or records a new line. A record holds words and delimiters in fixed columns, which
 * record_to_list takes apart again.
 */
#include "command/history.h"

#include <array>
#include <fstream>
#include <string>
#include <vector>

#include "command/words.h"
#include "core/console/textrows.h"
#include "kit/own_files.h"
#include "kit/paths.h"
#include "kit/read_files.h"
#include "kit/trace.h"

using namespace nimbo;

namespace {

using Record = FixedText<kHistoryRecordLength>;

// A file that cannot be read gives an empty list, so callers check the entry number against the
// size. A trailing carriage return is dropped to keep it out of the record.
std::vector<Record> read_records(const char* name) {
    std::vector<Record> records;
    FileReader in(resolve(name));
    std::string text;
    while (std::getline(in, text)) {
        if (!text.empty() && text.back() == '\r') text.pop_back();
        records.emplace_back(text);
    }
    return records;
}

void write_records(const char* name, const std::vector<Record>& records) {
    nimbo::OwnFile out(resolve(name), std::ios::trunc);
    for (const Record& r : records)
        out << r.view() << '\n';
}

// Entry number of a label: "1"-"9" give 1-9, "A"-"L" give 10-21; 0 otherwise.
int32_t entry_of(char label) {
    if (label >= '1' && label <= '9') return label - '0';
    if (label >= 'A' && label <= 'L') return label - 'A' + 10;
    return 0;
}

// Inverse of entry_of for 1 to 21: 9 gives '9', 10 gives 'A', 21 gives 'L'.
char label_of(int32_t entry) {
    return entry <= 9 ? static_cast<char>('0' + entry) : static_cast<char>('A' + entry - 10);
}

void record_to_list(const Record& r, std::span<C10> words, std::span<char> delims) {
    for (int32_t k = 0; k < kLineWords; ++k) {
        // Word k fills 10 columns from 11 * k, its delimiter the next one: word 2 is in columns 22
        // to 31, its delimiter in 32. The last word has none and gets a blank.
        words[k] = C10(r.view().substr(11 * k, 10));
        if (k < kLineWords - 1)
            delims[k] = r[11 * k + 10];
        else
            delims[k] = ' ';
    }
}

void list_history(const std::vector<Record>& records) {
    WTVLMLN(0, std::string(78, ' '));
    WTVLMLN(0, "INPUT 4 LETTER COMMANDS AND DELIMITERS, MENU, EXIT, OR RPT#");
    WTVLMLN(0, "                -->> LISTING OF LAST COMMANDS <<--");
    for (int32_t n = 1; n <= kHistoryEntries; ++n) {
        // Entries past the end of the file are listed as blank records.
        const Record r = n <= static_cast<int32_t>(records.size()) ? records[n - 1] : Record();
        WTVLMLN(n + 4, std::string(" RPT") + label_of(n) + "-" + r.str());
    }
}

} // namespace

bool nimbo::history_line(int32_t n, C555& line) {
    const std::vector<Record> records = read_records("CMDS.LST");
    // n counts from 1; out of range, `line` is left untouched.
    if (n < 1 || n > static_cast<int32_t>(records.size())) return false;
    std::array<C10, kLineWords> words;
    std::array<char, kLineWords> delims{};
    record_to_list(records[static_cast<std::size_t>(n - 1)], words, delims);
    int32_t length = 0;
    COMPRESSSTRING(line, words, delims, length);
    return true;
}

void nimbo::create_history() {
    const std::vector<Record> blank(kHistoryStartRecords);
    write_records("CMDS.LST", blank);
    write_records("CMDS.CPY", blank);
}

void LSTCMD(std::span<C10> words, std::span<char> delims, int32_t recall, LineStatus& status) {
    trace("LSTCMD start");
    status = kNoFailure;
    std::vector<Record> records = read_records("CMDS.LST");
    if (words[0] == "CMDS" || words[0] == "LCMD") {
        list_history(records);
        status = kHistoryListed;
        return;
    }
    const std::string_view w1 = words[0].view();
    const bool rpt = w1.substr(0, 3) == "RPT", cmd = w1.substr(0, 3) == "CMD";
    const int32_t n = entry_of(w1[3]);
    // A recall word that fails this test, such as "RPTZ", is recorded below like an ordinary line.
    if (recall == 1 && (rpt || cmd) && words[0].len_trim() == 4 && n >= 1 &&
        n <= static_cast<int32_t>(records.size())) {
        // Read now, because record_to_list overwrites the delimiters.
        const bool overlay = delims[0] == '&';
        if (cmd) {
            WTVLMLN(0, std::string(78, ' '));
            const Record& r = records[n - 1];
            // 11 * 48 + 10 is 538 columns, the first 49 words with the delimiters between them.
            WTVLMLN(0, std::string("  RPT") + label_of(n) + "-" + r.str().substr(0, 11 * 48 + 10));
            status = kHistoryListed;
            return;
        }
        record_to_list(records[n - 1], words, delims);
        if (overlay) {
            // Finds the last word before the first blank slot, to carry the '&' over: with three
            // words, slot 4 is blank and delims[2] is set.
            int32_t slot = 16; // every one of slots 2 to 16 holds a word
            for (int32_t k = 2; k <= 16; ++k)
                if (words[k - 1].blank()) {
                    slot = k - 1;
                    break;
                }
            delims[slot - 1] = '&';
        }
        // Status is still kNoFailure and the recall itself is not recorded.
        return;
    }
    // A new line: newest first, the oldest entry drops off.
    if (records.size() > static_cast<std::size_t>(kHistoryEntries)) records.resize(kHistoryEntries);
    // Written before CMDS.LST changes, so the copy lacks the new line.
    write_records("CMDS.CPY", records);
    std::vector<Record> updated{Record(word_list_image(words, delims).view())};
    for (std::size_t k = 0; k < records.size() && k < static_cast<std::size_t>(kHistoryEntries - 1);
         ++k)
        updated.push_back(records[k]);
    // The listing and recall count on 21 entries, even when the file was
    // not created at start-up.
    updated.resize(kHistoryEntries);
    write_records("CMDS.LST", updated);
    trace("LSTCMD end");
}
