// The head of the sounding views' text panels: where the profile comes
// from (the model and date, or the observation file's word and date), the
// station, its position and, for a model profile, the grid point.
#pragma once

#include <array>
#include <string>

#include "soundingviews/point_sounding.h"

namespace nimbo {

// Which panel the head is for: the skew-T/Stuve panel writes the observed
// longitude positive east and leaves the grid point out of the observed
// layout; the hodograph's keeps both as in the model layout. The
// tephigram's takes the observed layout for every observed profile and
// writes the model layout's longitude and grid point at columns of its own.
enum class PanelKind { diagram, hodograph, tephigram };

// The observed layout is used when the profile came from the observation
// file and (but for the tephigram) the station table knew the station.
bool observed_layout(PanelKind kind, const PointPlace& place);

// Characters 8 to 13 of the data file's name up to its first "." (kept
// by the observed profile).
std::string observation_file_word(const PointPlace& place);

// Lines 1 to 6 of the panel; `date` is the date text of the picture.
std::array<std::string, 6> panel_head(PanelKind kind, const PointPlace& place,
                                      const std::string& date);

} // namespace nimbo
