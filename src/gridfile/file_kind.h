// Files named as data files that are none of ours: a GRIB file not yet
// converted, or any other file (a text file, a picture). Such a file is
// refused with what it is, and never offered for deletion: the program did
// not write it. A file that is ours but damaged is told apart by its
// header's lead and version words.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace nimbo {

// The bytes of a file's start that tell its kind: the header record's lead
// and description of a processed data file.
inline constexpr std::size_t kKindBytes = 500;

// Why the file whose first bytes are `head` (up to kKindBytes of them) is
// no processed data file: "A GRIB FILE: CONVERT IT WITH NGRB2VLM32 FIRST",
// or "NOT A PROCESSED DATA FILE" (with " - IT HOLDS TEXT" where its first
// bytes are text); empty when it may be one. `version_known`: words 99 and
// 100 name a version; where they do not, a lead no data file has (grid size
// and window, bytes 4-15) makes the file a foreign one.
std::string foreign_file(std::string_view head, bool version_known);

// Why words 99 and 100 of a description name no version of a data file.
std::string version_fault(int32_t v, int32_t w);

} // namespace nimbo
