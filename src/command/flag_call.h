// One call of FLGSET as its word families see it: the group's words, the
// current word, the stack count, the working level and hour, and the
// result and consumed count being built. Each family answers the result it
// sets, 0 when the word is not one of its own.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "command/statuses.h"
#include "core/console/statuses.h"
#include "core/format/fixed_text.h"
#include "core/grid/gridstack.h"

namespace nimbo {

struct FlagCall {
    GrdStk& stack;
    int16_t& ngrid;
    std::span<C10> words;
    std::span<char> delims;
    int32_t& index;
    int32_t& consumed;
    C4 level;         // working copy of the request's level
    int16_t hour = 0; // working copy of the request's forecast hour
    C4 entry_level;   // the two as the call found them
    int16_t entry_hour = 0;

    // Word k of the group (1-based); blank outside the list.
    const C10& at(int32_t k) const {
        static const C10 blank;
        return k >= 1 && k <= static_cast<int32_t>(words.size())
                   ? words[static_cast<std::size_t>(k - 1)]
                   : blank;
    }
    char delim_at(int32_t k) const {
        return k >= 1 && k <= static_cast<int32_t>(delims.size())
                   ? delims[static_cast<std::size_t>(k - 1)]
                   : ' ';
    }
    const C10& word() const { return at(index); }
    const C10& first() const { return at(1); }
};

// The hour, level and layer words, with the trailing-word rules.
FlagStatus hour_level_words(FlagCall& c);
// The last tests: level and hour words.
FlagStatus level_or_hour_word(FlagCall& c);
// Writes the working level and hour back to the request and its copies.
void write_back(const FlagCall& c);
// Loads the open file's level list when it has changed; false when it is
// missing or empty ("????", the list of an hour without data, is neither:
// it leaves no level codes).
bool level_list_ready();

// Logs "NUMBER NOT READ: <word> - -9999 USED": a number that does not
// read is taken as -9999.
void log_unread_number(std::string_view word);

// For a word that takes values after it (SFHR, SLVL, CNSM ...) and was
// left without them, so that it was looked for as a field: what it takes
// ("SFHR TAKES AN HOUR AFTER IT, AS IN ..."); empty for any other word.
std::string keyword_value_hint(const C10& word);

// For a named level word ("MSL", "TROP") of a level the open file does not
// hold, so that it was looked for as a field: that it is no level of the
// file, and the levels it holds; empty for any other word.
std::string missing_level_hint(const C10& word);

// The area words (the group's first word "AREA" or "ASTN", or the current
// word "AREA") and the page, picture and panel words.
FlagStatus area_words(FlagCall& c);
FlagStatus page_words(FlagCall& c);

} // namespace nimbo
