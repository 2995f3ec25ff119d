// Reads the test soundings into SNDBLK: the SPC-style %RAW% listing and the
// comma table (PRES, HGHT, TEMP, DWPT, WDIR, WSPD), the fixed-column
// radiosonde listing (PRES HGHT TEMP DWPT RELH MIXR DRCT SKNT ...; blanks
// missing), the six-column blank-separated table and the three-column
// profile (PRES TEMP DWPT, no heights or winds). Every level of the file is
// kept, those below ground too; missing values are -9999. A file holding a
// value that is no finite number ("nan", "inf", 1e39) is refused whole.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "sounding/analysis/sndprof.h"

namespace nimbo::tools {

// Fills the levels and the count of SNDBLK from the file; the number of
// levels, or -1 (with a message in `error`) when the file cannot be read,
// holds no level, or a line of its table holds another count of numbers
// than the lines before it or than a level has (a file cut short, or of
// another kind). A level whose pressure is no pressure (1E30, 0, missing)
// is left out, with a line in `left_out` naming it.
int load_sounding(const std::filesystem::path& file, std::string* error = nullptr,
                  std::vector<std::string>* left_out = nullptr);

// The levels of SNDBLK that have a temperature, as the profile the profile
// analysis takes.
SndProf sounding_profile();

} // namespace nimbo::tools
