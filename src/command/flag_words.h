// The flag words: display, contour, level, hour and output switches of the
// request. Every word the executor, the mask executor and the section
// set-ups do not know themselves comes here before the generic operators
// and the field fetch.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "command/statuses.h"
#include "core/console/statuses.h"
#include "core/format/fixed_text.h"
#include "core/grid/gridstack.h"

namespace nimbo {

// What the flag words keep between calls: the level and layer saved by
// "SVLV"/"SVLY", the default station-area size of the area words ("NS"
// words), and the open file's level codes (CURRLEV.DSP) with the write
// count of the list files at which they were read.
struct FlgBlk {
    C4 saved_level;
    C4 saved_bottom, saved_top;
    C4 station_area{"  30"};
    std::vector<C4> levels;
    int64_t levels_read_at = -1;
    // The hour word the walk of a group met last: its place, the stack
    // count then, and its hour. Index 0: none yet in this pass.
    struct HourWord {
        int32_t index = 0;
        int16_t stack = 0, hour = 0;
        C10 word;
    } last_hour;
    // The level word met last, as the hour word, and the level it names.
    struct LevelWord {
        int32_t index = 0;
        int16_t stack = 0;
        C10 word;
        C4 level;
    } last_level;
};
extern FlgBlk FLGBLK;

// The line words of the profile analysis: the parcel words "MUSI", "SBSI",
// "MLSI", "USSI" and "VTMP". They hold for their whole group wherever they
// stand in it: `apply_line_words` sets what the group's words set (taken as
// the walk takes them, from the last word, so the leftmost parcel word
// wins) before any field of the group is formed.
bool is_line_word(const C10& word);
void apply_line_words(std::span<const C10> words);
// Whether the words (up to the first blank one) are line words only, at
// least one.
bool only_line_words(std::span<const C10> words);

// The words of the flag tables (the switches, line patterns and parcel
// words), sorted: the word list of the command reference is made of the
// program's own tables.
std::vector<std::string_view> flag_table_words();

} // namespace nimbo

// Interprets the word at `index` (1-based) of `words`; `consumed` counts
// the words before it that served as its keyword and values. Result
// kFlagHandled, kFlagStop, kFlagFailed, or kNoFailure when the word is no
// flag word.
void FLGSET(nimbo::GrdStk& stack, int32_t nx, int32_t ny, int16_t& ngrid,
            std::span<nimbo::C10> words, std::span<char> delims, int32_t& index, int32_t& consumed,
            nimbo::FlagStatus& result, int32_t length);
