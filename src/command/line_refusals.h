// Lines refused before anything of them runs: too many words or
// characters, a control byte in a macro line, a group left open, two words
// that contradict each other. Each refusal says why on the prompt row and
// the run log.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "command/statuses.h"
#include "core/format/fixed_text.h"

namespace nimbo {

// A line of more than 555 characters (blanks at its end left out) is
// refused before anything runs: its row, the prompt and the run log say
// why and the status is kGroupTooLong. False when it fits.
bool refuse_long_line(std::string_view text, LineStatus& status);

// Words past a list's fiftieth have no slot: a line with more of them
// before its mask part (whose groups the mask executor cuts on their own)
// would run cut short, so it is refused and its row and the run log say why.
bool refused_as_too_long(const C555& text, LineStatus& status);

// A line of more characters than a line holds is refused whole, as one of
// too many words: cut, it would run something else than was written.
bool refused_for_length(std::string_view why, std::string_view kind, LineStatus& status);

// A byte below the blank (a NUL among them) has no place in a command: a
// macro line holding one would run words that look like others, so it is
// refused and named.
bool refused_for_control_bytes(const C555& text, LineStatus& status);

// A group opened with "(" or "[" and never closed, or closed and never
// opened, leaves the words it meant to hold to the words around them: the
// line is refused and says which. The text of text words, the picture name
// of SAVS and macro calls are the user's own and not looked at.
bool refused_for_open_group(const C555& text, LineStatus& status);

// A file word ("FI02", "FIL3", "SFIL") leads the words of a group that
// draw from a file, on that file. A word that acts only at the head of a
// line or group (OPEN, DELETE, BSMP, SAVS, the text and help words, the
// repeat-time words) cannot follow it: the group is refused before either
// word acts, with the reason naming both, and the status kLineFileWordRefused.
bool refused_after_file_word(std::span<const C10> words, LineStatus& status);

// Two words of a group that each set what the group takes only once: the
// same word twice ("DUMP DUMP"), or two of a kind where one would be
// dropped unsaid ("SBSI MUSI", two parcels; "C060 C030", two contour
// intervals; two ways of drawing a wind, two contour modes, two line
// patterns). The reason naming both, as in "SBSI AND MUSI ARE TWO PARCEL
// WORDS FOR ONE GROUP ..."; empty when there are none. The text of text
// and help lines is not looked at.
std::string contradictory_words(std::span<const C10> words);

} // namespace nimbo
