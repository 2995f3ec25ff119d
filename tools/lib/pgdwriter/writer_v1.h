// The test-data writer for version-1 files: header records of 20-byte
// entries, PAK181-packed grids, and the installation's grid tables
// DATA\MAPTYPE.DAT and GRIB\GRID.DAT that name a version-1 grid.
#pragma once

#include <filesystem>

#include "gridfile/builder_v1.h"
#include "pgdwriter/writer.h"

namespace nimbo::pgdwriter {

// The file description only places the points for the fields' formulas;
// the file itself carries none. The run year is written as given (two
// digits allowed).
WriteResult write_pgd1(const std::filesystem::path& path, const FileSpec& spec);

// Adds `line` to the table at `table` (DATA\MAPTYPE.DAT) unless its code is
// listed already.
bool add_maptype_line(const std::filesystem::path& table, const MapTypeLine& line);

} // namespace nimbo::pgdwriter
