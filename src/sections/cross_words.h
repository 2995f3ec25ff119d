// The words of a cross section's set-up lines: each word of a line, from
// the last to the first, at one level of the section. The section's own
// words (edge labels, coordinate lines, level fields, the reuse of the
// previous section) come first, then the flag words, the generic operators
// and the field fetch.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "core/format/fixed_text.h"
#include "core/grid/gridstack.h"

namespace nimbo {

// What lasts from line to line of one set-up.
struct CrossSetupState {
    C8 extremes;                // high and low marks ("HILO" ...), blank: none
    int32_t saved_overlay = 0;  // "SCLR"
    bool keep_interval = false; // "CISV"
    int16_t previous_count = 0; // grids drawn by the previous line ("LAST")
    bool no_data_message = false;
};

enum class WordOutcome {
    kNext,        // on with the next word to the left
    kLevelFailed, // this level stays missing
    kNothing,     // the line samples and draws nothing (kGroupDrewNothing)
    kEndLine,     // the line ends without drawing, quietly
    kEndSetup,    // the whole set-up ends
};

// A constant a word of the line asked for, once a line.
struct AskedConstant {
    bool asked = false, usable = false;
    float value = 0;
};

// One line at one level.
struct CrossLine {
    std::span<C10> words;
    std::span<char> delims;
    int32_t count = 0; // words in the line
    GrdStk* stack = nullptr;
    CrossSetupState* setup = nullptr;
    int32_t level = 1; // level index in the section's list
    int32_t hour = 1;  // hour index in a time section's list
    // The words of a time section's lines, met after the generic
    // operators: nullopt for a word that is none of them.
    std::optional<WordOutcome> (*own_words)(CrossLine&, int32_t, const C10&) = nullptr;
    int32_t overlay_at_start = 0;
    C8 plot{"MXN"};     // plot word of the line
    bool titles = true; // "NLBL" clears it
    bool reuse = false; // "LAST" or "LSTn": the previous section drawn again
    int16_t reuse_count = 0;
    bool interval_kept = false;                // "CISV" was one of the words
    int32_t skip = 0;                          // operand words still to pass over
    std::array<AskedConstant, 50> constants{}; // by word position
    bool error_shown = false;                  // the line showed its error box
};

// Handles word k (1-based) of the line at the line's level (and hour).
WordOutcome cross_word(CrossLine& line, int32_t k);

// "XLTN" and "XLNT" on the section between (lat1, lon1) and (lat2, lon2):
// "ALAT" or "ALON", the one that varies more along the section for XLTN.
C4 section_coordinate(const C10& word, float lat1, float lon1, float lat2, float lon2);

} // namespace nimbo
