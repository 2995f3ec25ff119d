// What the converter keeps of a model run's fields until their data file
// is written, and the writing: the map fields of a grid the navigation
// does not place, the description of the file, the file whole or not at
// all.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "gribgrid.h"
#include "pgdwriter/pak181.h"
#include "pgdwriter/writer.h"
#include "spool.h"

namespace nimbo::converters {

// One field of an output file: its values or their packing in the spool,
// and where it came from (input file, message and place in the message).
struct FieldRef {
    std::string param, level;
    int16_t hour = 0;
    int64_t values_at = -1, packed_at = -1;
    int64_t undefined = 0;
    double precision = 0; // of the GRIB message
    bool packs = true;    // the version-2 packing keeps that precision
    pgdwriter::Pak181Differences differences;
    std::size_t file = 0; // kEarlier: a field of the data file this one adds to
    long message = 0;
    int32_t ordinal = 0;
    std::string processed; // what it is over a time, or empty
    int32_t label = -1;    // the perturbation number its message labels it with, or -1
};

// The `file` of a field read back from an earlier conversion's data file.
constexpr std::size_t kEarlier = static_cast<std::size_t>(-1);

// All fields of one model run on one grid (of one member of an ensemble).
struct Group {
    std::string model; // three letters
    int16_t year = 0, month = 0, day = 0, hour = 0;
    const GribGrid* grid = nullptr;
    int32_t member = -1; // the ensemble member, -1 for none
    std::string written; // the name of its data file, once written
    std::deque<FieldRef> fields;
    std::set<std::tuple<std::string, std::string, int16_t>> seen;
};

// The map fields that the program reads from a data file: "ALAT" and
// "ALON" (degrees, positive west), "DMAP" (the distance of one grid step,
// m) and "FFFF" (the Coriolis parameter), from ecCodes' positions; "DMAP"
// of a conformal projection in its closed form at each point's latitude,
// as the readers give it where the navigation places the points.
struct MapFields {
    std::vector<float> lat, west, step, coriolis;
    explicit MapFields(const GribGrid& g);
    std::vector<std::pair<const char*, const std::vector<float>*>> named() const;
};

// Whether the packing of version 2 gives a grid's latitudes and longitudes
// back within the tolerance: a fine grid's points stay within a thousandth
// of a grid length of where its source puts them, as the navigation must
// place them to be trusted with them.
bool positions_fit_packing(const MapFields& m, int32_t nx, int32_t ny);

// The name of a group's data file without its version's decoration:
// model, grid letter, run, octant ("_A"), ensemble member ("_M03").
std::string group_name(const Group& g);

// The version of a group's data file, 2 unless its fields, the earlier
// data file it adds to (of `earlier_version`, 0 for none) or the map
// fields it must keep (null where the navigation places the grid) ask for
// 3, and why.
struct DataFileVersion {
    int version = 2;
    std::string why;
};
DataFileVersion data_file_version(const Group& g, int earlier_version, const MapFields* maps);

// The note on a group's data file written at `path`: its fields, those of
// the earlier data file at `earlier` (none where empty) among them, its
// version and why, and whether it keeps the map fields.
std::string written_note(const std::filesystem::path& path, const Group& g,
                         const std::filesystem::path& earlier, int version, const std::string& why,
                         bool maps);

// The description of a group's data file, its fields read from `spool`
// as they are written (or a batch of it taken as their field file).
pgdwriter::FileSpec data_file_spec(const Group& g, const std::shared_ptr<const MapFields>& maps,
                                   int version, Spool& spool);

// Writes a data file under its name in `dir`, whole or not at all, on the
// disk before it is moved into place: the data file of the name there
// stays as it was until the new one replaces it in one step.
pgdwriter::WriteResult store_data_file(const pgdwriter::FileSpec& spec,
                                       const std::filesystem::path& dir, const std::string& name,
                                       int version);

// For each ensemble run among `groups`, how many members were written into
// `dir` and where: a data file each, which the ensemble words (EAVG, EVAR,
// ESTD) read when all are open.
std::vector<std::string> member_notes(const std::deque<Group>& groups,
                                      const std::filesystem::path& dir);

} // namespace nimbo::converters
