// The two end points of a cross section, from the command's words, a typed
// answer or the last section's record, and the checks they must pass before
// they are tried on the grid.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/format/fixed_text.h"

namespace nimbo {

// How a section word gives its ends: latitude/longitude pairs (XSCT, XSCI,
// XSCH), two station identifiers (XSTN, XSTI, XSTH), or the last section
// (CROS, CRSI, CRSH).
enum class EndsFrom { kPairs, kStations, kLastSection, kNone };
EndsFrom ends_from(const C10& word);
// The level source a section word asks for: 1 (2 with all levels) for the
// pressure words, 3 isentropic, 4 height; 0 for no section word.
int16_t level_source_of(const C10& word, bool all_levels);

struct SectionEnds {
    float lat1 = 0, lon1 = 0, lat2 = 0, lon2 = 0; // degrees, longitudes positive west
    C4 left_station, right_station;               // blank for typed pairs
};

enum class EndsRead {
    kRead,  // ends in place
    kAsk,   // not usable: ask the user (or fail)
    kLeave, // "9999": leave cross-section mode
};

// Words 2 onwards of the command group (words[0] is the section word).
EndsRead ends_from_words(EndsFrom from, std::span<const C10> words, std::span<const char> delims,
                         SectionEnds& ends);
// A typed answer to the prompt; a blank answer is not usable.
EndsRead ends_from_answer(EndsFrom from, std::string_view answer, SectionEnds& ends);
// The prompt for the answer.
std::string_view ends_prompt(EndsFrom from);

// Why an unattended run cannot take a section's place from the line of
// `word` (nobody answers the prompt): what the set-up line takes, with an
// example, and that the field comes on the next line; or, when `off_grid`,
// that the place lies off the data file's grid. `points`: 2 for a cross
// section's ends, 1 for a time section's point; `stations` for the station
// words. `typed`, the numbers the line gave: one that is no latitude or
// longitude is named as written.
std::string unattended_place_reason(const C10& word, int points, bool stations, bool off_grid,
                                    std::string_view typed = {});

// Brings each longitude within 180 degrees of the map centre's.
void bring_near_centre(SectionEnds& ends, float centre_lon);
// kAsk for a latitude above 90, a longitude above 720 (in magnitude) or two
// ends at one place (longitudes a whole circle apart, or both at one pole
// are one place too); kLeave when latitude 1 is 99.9 or more (the mark of
// no section); checks are skipped for the mark itself.
EndsRead check_ends(const SectionEnds& ends);
// What check_ends refuses in ends it does not take, for the run's reason:
// "THE TWO ENDS ARE ONE PLACE ..."; empty for ends it takes.
std::string ends_fault(const SectionEnds& ends);

} // namespace nimbo
