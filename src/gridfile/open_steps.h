// The steps of opening a named data file, in their order: its slot, its
// size, its kind (gridfile/file_recognition.h), its grid against the one
// on display, its place, its directory, its map fields, its map.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/console/statuses.h"
#include "core/format/fixed_text.h"
#include "gridfile/file_recognition.h"
#include "gridfile/statuses.h"

namespace nimbo {

// Says `text` on message row `row` in `mode`.
void show_open_line(std::string_view text, int16_t row, int32_t mode);

// A further file needs a free slot and may not be open already; a file
// opened again is named by its slot. The step's ending, or none to go on
// (as for the steps below).
std::optional<OpenExit> check_open_slot(bool new_file);

// The file exists and is not empty; an empty file ends the open with the
// status it was given.
std::optional<OpenExit> check_file_size(const std::filesystem::path& file, const std::string& full,
                                        const C60& name);

// The file's grid against the one on display: a different grid is taken
// on a plan view (the map is recentred) and refused on a section.
std::optional<OpenExit> match_display_grid(bool new_file, C60& name, const std::string& full);

// Whether the open files in slots a and b are drawn on one map: both on
// one grid (as the opener compares them), or any two files on a custom
// grid, which takes every file.
bool files_share_map(int16_t a, int16_t b);
// The open files that do not share the map most open files share (that of
// the lowest file among those as many share), in order: the members an
// ensemble over every open file cannot take, whichever file is in use.
std::vector<int16_t> files_off_common_map();

// The display grid's size, from the custom grid or the file's lead; a
// further file takes the first free slot.
void place_file(bool new_file, const FileLead& lead, const C45& slot_name, int32_t& nx, int32_t& ny,
                bool& slot_given);

// The file's directory built by the builder of its kind and version.
std::optional<OpenExit> build_file_directory(const C60& name, const C45& slot_name, int32_t& nx,
                                             int32_t& ny, nimbo::FileStatus& status);

// A file of ours must hold the latitudes of its points, and stored map
// fields that its grid can have; kFileNoLatLon when it does not.
std::optional<OpenExit> check_map_fields(const C60& name, int32_t nx, int32_t ny,
                                         nimbo::FileStatus& status);

// The map set up for the file (recentred on a new grid, kFileOpenedOtherGrid), the
// file made the open one with its level and hour lists, and a notice when
// it was converted anew.
void show_file_map(bool new_file, const C60& name, nimbo::FileStatus& status);

} // namespace nimbo
