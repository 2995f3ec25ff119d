// The operand words: the layer, time and anomaly operators that fetch a
// field twice and combine the two, the words that take a number (or a
// name, or a layer) from the word after them, the constant prompts and the
// stored grids. Written for any word chain that walks a group from its
// last word: the executor and the section set-ups share them.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "core/format/fixed_text.h"
#include "core/grid/gridstack.h"

namespace nimbo {

// The request mode of a group: 1 with "CLIMO30" or "ANOMLY30", 2 with
// "CLIMO60" or "ANOMLY60", else 0 (the last such word decides).
int32_t request_mode(std::span<const C10> words, int32_t nwords);

// Rewrites the group so that the operands of every layer, time and anomaly
// operator are fetched twice: "TMDF TEMP" becomes "TMDF TEMP FHR2 TEMP
// FHR1" (the last delimiter moving to the new last word), "LYDF" uses
// "LVL2"/"LVL1", "ANOMLY30 TEMP" becomes "ANOMLY30 TEMP CLIMO30 TEMP".
// False, with the list unchanged from the operator that did not fit on,
// when a rewrite would pass the list's slots.
bool rewrite_operators(std::span<C10> words, std::span<char> delims, int32_t& nwords);

// A layer, time or anomaly operator as the stack count makes it: "SDIF",
// "SSUM", "SAVR", "STND" with two grids, "VDIF", "VSUM", "VAVR", "VTND"
// with four; any other word, or another count, as it stands.
C10 layer_time_form(const C10& w, int16_t count);
// "SDIF", "STND", "VDIF", "VTND": the differences and tendencies of two
// grids or two wind pairs.
bool is_difference_word(const C10& w);

// A word that takes the word after it as its number, name or layer.
struct OperandCall {
    GrdStk& stack;
    std::span<const C10> words;
    int32_t index = 0; // the current word (1-based): the operand
    int32_t skip = 0;  // out: the operator words to pass over
    // The mask executor's walk: the range words set the mask thresholds.
    bool mask = false;
};
enum class Operand {
    kNone,   // the word is no operand: on down the chain
    kDone,   // carried out
    kFailed, // the failure path
};
Operand numeric_argument(OperandCall& c);

// The distance in metres from (lat, lon) (degrees, longitude positive
// west) pushed onto the stack, named "DIST"; the two slots above the top
// hold the latitudes and longitudes on the way. False when the map fields
// cannot be made or the stack is full.
bool push_distance(GrdStk& stack, float lat, float lon);

// "SADC" to "VPOW" standing alone: the constant is asked for.
Operand constant_prompt(GrdStk& stack, const C10& w);

// "WSTOSnn", "WSTOVnn", "RSTOSnn", "RSTOVnn": the top grid or pair to the
// numbered file, or back.
Operand stored_grid(GrdStk& stack, const C10& w);

// An operator word that reached the fetch of fields stands without the
// operands it takes: what it needs, as in "TMDF NEEDS A FIELD ON ITS RIGHT
// AND THE TWO HOURS, AS IN "TMDF TEMP 850 SFHS 0 24"". Empty for any other
// word.
std::string operand_hint(const C10& w);

} // namespace nimbo
