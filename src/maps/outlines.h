// Map outline files and the map list.
//
// An outline file is a direct-access binary file of records of 250
// (latitude, longitude) integer pairs, longitudes positive west. A latitude
// of magnitude at or above the form's threshold marks the point that ends a
// polyline (the offset is folded into it); a latitude equal to the end
// marker ends the record's points, and a record that begins with it (or
// cannot be read whole) ends the file. The classic form (MAPFIL\WORLD.MAP,
// a base map) holds 2-byte tenths of a degree; the files of the map list
// USER\MAPFILE.DAT hold 4-byte hundredths, or ten-thousandths when the
// file's first integer is 9999999.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "kit/read_files.h"
#include "maps/records.h"
#include "maps/statuses.h"

namespace nimbo {

struct OutlineForm {
    int32_t bytes = 2;            // width of one integer
    int32_t record_length = 1000; // bytes
    float unit = 0.1f;            // degrees per count
    int32_t threshold = 3000;     // |latitude| from here on marks a polyline's end
    int32_t offset = 5000;        // folded into a marked latitude
    int32_t end_marker = 6666;
};
inline constexpr OutlineForm kClassicForm{2, 1000, 0.1f, 3000, 5000, 6666};
inline constexpr OutlineForm kHundredthsForm{4, 2000, 0.01f, 30000, 50000, 666666};
inline constexpr OutlineForm kTenThousandthsForm{4, 2000, 0.0001f, 3000000, 5000000, 666666};
inline constexpr int32_t kOutlinePoints = 250;    // pairs per record
inline constexpr int32_t kFineFileMark = 9999999; // first integer of a ten-thousandths file

// One stored pair as it stands in the file.
struct RawOutlinePoint {
    int32_t lat = 0, lon = 0;
};

// A stored pair in degrees; `last` when it ends its polyline.
struct OutlinePoint {
    float lat = 0, lon = 0;
    bool last = false;
};
OutlinePoint decode_outline_point(RawOutlinePoint p, const OutlineForm& form);
// A longitude brought within 180 degrees of the map centre's `flon`.
float near_centre(float lon, float flon);

// An outline file read record by record.
class OutlineReader {
  public:
    // False when the file cannot be read.
    bool open(const std::filesystem::path& path, const OutlineForm& form);
    // The points of the next record; false once the file has ended.
    bool next(std::vector<RawOutlinePoint>& points);

  private:
    // The file is read some records at a time: its records are read through
    // once, and a whole file held would cost its pages at every reading.
    FileReader in_;
    std::vector<unsigned char> bytes_;
    std::size_t at_ = 0, filled_ = 0;
    OutlineForm form_;
    bool ended_ = true;
};

// An outline file's name ("MAPFIL\..." as the settings, the base-map word
// and the map list write it) as a file of the program folder; none when it
// does not name a file inside MAPFIL\.
std::optional<std::filesystem::path> outline_path(std::string_view name);

} // namespace nimbo

// Reads the map list USER\MAPFILE.DAT (or USER\<word>.DAT once, when MSCBLK's
// list override is set) into `list`: at most 200 lines, "!" comments, a
// blank line ending it, 20 entries. Status kMapListUnopened when the list
// cannot be opened, else kNoFailure; entries whose files cannot be opened
// are logged and kept.
void MAPFILEREAD(nimbo::MapList& list, nimbo::MapListStatus& status);
