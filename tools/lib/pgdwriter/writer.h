// The test-data writer: writes a valid version-2 processed grid data file
// from a small description, for the tests and for the sample of `make run`.
// It is not part of the program, which only reads these files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/io/binio.h"
#include "gridfile/pgdfile.h"
#include "gridfile/records.h"
#include "pgdwriter/pak181.h"
#include "pgdwriter/placed_file.h"

namespace nimbo::pgdwriter {

// One point of the stored window, handed to a field's formula.
struct Point {
    int32_t i = 0, j = 0;   // full-grid column and row (from 1)
    float lat = 0, lon = 0; // degrees, longitude positive east (-180..180)
    // Rotation from earth-relative to grid-relative vector components:
    // ugrid = crot*u - srot*v, vgrid = srot*u + crot*v.
    float crot = 1, srot = 0;
};

using Formula = std::function<float(const Point&)>;
// Fills the values of the whole window (i fastest), read when the field is
// written: a large field need not stay in memory.
using Loader = std::function<bool(std::vector<float>& values, std::string& error)>;
// Gives the values of the whole window where they lie already, without a
// copy (they need to last until the next field is read); an empty span,
// and `error` set, where it cannot.
using Viewer = std::function<std::span<const float>(std::string& error)>;
// Gives the version-2 packing of the window's values, made already.
using Packing = std::function<bool(Pak181Grid& packed, std::string& error)>;
// Copies the window's values, as the 4-byte little-endian reals of a
// version-3 record, into the open file `fd` at its byte `at` (values that
// lie in a file already go from file to file in the kernel); false, and
// `error` set, where it cannot.
using RealsCopy = std::function<bool(int fd, int64_t at, std::string& error)>;
// Copies the version-2 packing of the window's values, made already, as
// the file stores it (V0, A and B, then the words, little-endian) into the
// open file `fd` at its byte `at`, and gives that packing without its
// words; false, and `error` set, where it cannot.
using PackingCopy = std::function<bool(int fd, int64_t at, Pak181Grid& packed, std::string& error)>;
// Moves a file that holds the records of the fields of one forecast hour
// already, one after another as their field file holds them, to `to` (the
// field file's part name), given the fields' `source` places and the
// bytes of a record; false, nothing moved, where there is none: the
// writer then writes the field file.
using FieldFileTake = std::function<bool(std::span<const int64_t> sources, std::size_t record_bytes,
                                         const std::filesystem::path& to)>;

struct Field {
    std::string param; // up to four characters
    std::string level; // four characters ("0000" or " SFC" for the surface)
    int16_t hour = 0;
    Formula formula;           // either a formula of the point...
    std::vector<float> values; // ...or the window's values, i fastest...
    Loader load;               // ...or a loader of them...
    Viewer view;               // ...or a view of them
    // Version 2 stores this packing of them where there is one (the other
    // versions read the values).
    Packing packing;
    // Version 3 copies them so where they can be (the others read them),
    // version 2 their packing.
    RealsCopy copy_reals;
    PackingCopy copy_packing;
    // Where the maker keeps the field's record, for FileSpec's
    // take_field_file (-1: nowhere it knows).
    int64_t source = -1;
    int16_t kind = 0;          // ensemble files: event kind and bounds
    float lower = 0, upper = 0;
    // The step of the values' source (0: none stated), which the packing
    // keeps where it can (pgdwriter/pak181.h).
    float precision = 0;
    // The values' packing differences, when their maker has them already.
    std::optional<Pak181Differences> differences;
    // No value is missing, as their maker knows: the packing need not look.
    bool complete = false;
};

// A field given by its formula.
inline Field formula_field(std::string param, std::string level, int16_t hour, Formula f) {
    Field fd;
    fd.param = std::move(param);
    fd.level = std::move(level);
    fd.hour = hour;
    fd.formula = std::move(f);
    return fd;
}

struct FileSpec {
    std::string model = "TSTA";                 // the 4th character is the grid-type letter
    Kgds kgds{};                                // word 99 and 100: version words (0, 0 for GRIB)
    int16_t ixs = 1, ixe = 0, jys = 1, jye = 0; // stored window (0: the whole grid)
    int32_t nrecfl = 0; // slots per group; 0: as many as the header record holds
    // Grid size word; 0: one record per grid where that record fits the
    // slot record's 16-bit length word, else the fewest records that do.
    int32_t igdsiz = 0;
    int16_t year = 2026, month = 12, day = 12, hour = 0;
    bool ensemble = false;
    // ALAT and ALON at " SFC" for every hour of the fields (the opener needs
    // them); ALON positive west.
    bool add_latlon = true;
    std::vector<Field> fields;
    // Version 3: field files made already, moved into place whole.
    FieldFileTake take_field_file;
};

struct WriteResult {
    bool ok = false;
    // The file moved into place under its name (a failure after it, as its
    // folder not flushed, leaves it there).
    bool placed = false;
    std::string error;
    PgdLayout layout;
    int32_t nrecfl = 0;
    int32_t lstrec = 0;
    float max_error = 0; // largest packing error of any value
    float max_step = 0;  // largest packing step of any grid
};

// The stored window of a spec (an end of 0 takes the grid's size).
struct Window {
    int16_t ixs, ixe, jys, jye;
    int32_t nx() const { return ixe - ixs + 1; }
    int32_t ny() const { return jye - jys + 1; }
};
Window window_of(const FileSpec& s);

// The spec's fields, led by ALAT and ALON at " SFC" for every hour when
// the description asks for them.
std::vector<Field> fields_with_latlon(const FileSpec& spec);
// The points of a spec's stored window, worked out the first time a
// formula needs them (fields given by values or loaders do not).
class WindowPoints {
  public:
    explicit WindowPoints(const FileSpec& spec);
    std::size_t size() const { return count_; }
    const std::vector<Point>& get();

  private:
    const FileSpec& spec_;
    std::size_t count_;
    std::vector<Point> pts_;
    bool made_ = false;
};

// The values of a field over the window's points; false (and `error` set)
// when a field given by values has the wrong number of them or its loader
// fails.
bool field_values(const Field& f, WindowPoints& pts, std::vector<float>& values,
                  std::string& error);
// The same without a copy for a field given by a view: `out` is the view,
// else `values`.
bool field_values(const Field& f, WindowPoints& pts, std::vector<float>& values,
                  std::span<const float>& out, std::string& error);

// The grid size word for a window of `version` (2, or 3 and 4): the file
// description's own, else one record per grid when its record length fits 16 bits, else
// the fewest records per grid whose length does; -1 when none does.
int32_t grid_size_word(const FileSpec& spec, const Window& w, int version);

// Refuses a spec without a four-character model name or with a window
// smaller than 2 x 2 (the reason in `res`).
bool spec_usable(const FileSpec& spec, const Window& w, WriteResult& res);
// The lead and description of the described header records.
PgdHeader spec_header(const FileSpec& spec, const Window& w, int32_t igdsiz, int32_t nrecfl,
                      int32_t lstrec);
// Slots per group: the description's, or as many as the fields need and `most`
// allows; false (the reason in `res`) when they do not fit.
bool slots_per_group(const FileSpec& spec, std::size_t nfields, int32_t most, WriteResult& res);
// Cuts the file at `lstrec` records (the last group may end before its
// slots do), closes it and sets res.ok; false, the reason in `res`, where
// either fails.
bool end_file(PlacedFile& out, int64_t lstrec, int32_t reclen, WriteResult& res);

// The byte at which record `n` (from 1) of `reclen` bytes starts.
int64_t record_start(int64_t n, int32_t reclen);

// Packs one grid of field `fd` and writes it into its R records of
// `reclen` bytes from record `first` (`grid`, the buffer of the records,
// is made R records long), noting the packing error in `res`. False, with
// the reason in `res`, when the values mix missing and ordinary points
// (the packing cannot carry them: write such a field into a version-3
// file; nothing is written then) or the records cannot be written.
bool store_packed(PlacedFile& out, int32_t reclen, const Field& fd, std::span<const float> values,
                  const Window& w, int64_t first, int32_t R, std::vector<unsigned char>& grid,
                  WriteResult& res);

// The points of the stored window in row order, with their latitude,
// longitude and wind rotation from the grid's navigation.
std::vector<Point> window_points(const FileSpec& spec);

// Writes a version-2 file at `path` (a file or a link there is replaced).
WriteResult write_pgd2(const std::filesystem::path& path, const FileSpec& spec);
// Writes the version-2 data file `name` of `dir` whole or not at all: under
// its part name first, on the disk before it is moved into place; nothing
// is left of it where a step fails before the move.
WriteResult publish_pgd2(const std::filesystem::path& dir, const std::string& name,
                         const FileSpec& spec);

// The name a file is written under before it is moved into place: hidden
// beside it, so that its folder never shows a file half written.
std::filesystem::path part_name(const std::filesystem::path& path);

// Adds the line "nnn L" (grid number, grid-type letter) to the grid-type
// table at `table` unless the letter is listed already.
bool add_grid_table_line(const std::filesystem::path& table, int32_t grid_number, char letter);

} // namespace nimbo::pgdwriter
