// A data file that an earlier conversion wrote where this one writes (each
// forecast hour or each parameter of a run converted by a command of its
// own, as they arrive): its fields read back, so that a later conversion of
// the same run and grid adds its fields to them rather than replacing the
// file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "gribdecode.h"
#include "gridfile/pgdfile.h"

namespace nimbo::converters {

struct EarlierField {
    std::string param, level; // the level as the table names it (" SFC" the surface)
    int16_t hour = 0;
    // In the sink: its version-2 packing as stored (packed_record), or its
    // values (reals, rows from the south).
    int64_t packed_at = -1, values_at = -1;
    int64_t undefined = 0; // points without a value (version 3)
};

struct EarlierFile {
    std::filesystem::path path;
    int version = 0; // 2 (NAME.GRB) or 3 (RUN.NAME)
    PgdHeader header;
    std::vector<EarlierField> fields; // without the map fields
    // NAME.GRB beside RUN.NAME (`path`), left by a conversion that did not
    // end: it goes with `path` replaced.
    std::filesystem::path left_behind;
    // Not read for want of room where this conversion keeps the fields
    // (its disk full): the file itself may be whole.
    bool no_room = false;
};

// The earlier data files of base name `base` in `dir`: "base.GRB" and
// "RUN.base", those that are there.
std::vector<std::filesystem::path> earlier_file_paths(const std::filesystem::path& dir,
                                                      const std::string& base);

// True where the version-2 data file `grb` is what a conversion that moved
// its fields into the version-3 data file `run` of the same run and grid
// left behind, having stopped before it removed it: `run` holds every
// field of it.
bool left_by_version_change(const std::filesystem::path& grb, const std::filesystem::path& run);

// Reads the data file `path` (version 2, or version 3 with its inventory
// and field files) with its fields into `sink`; false, with why in `why`,
// where it is no data file of a whole grid that can be read through.
bool read_earlier_file(const std::filesystem::path& path, const ValueSink& sink, EarlierFile& out,
                       std::string& why);

} // namespace nimbo::converters
