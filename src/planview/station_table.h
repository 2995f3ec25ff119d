// The station-table record, shared by the look-ups and the station
// overlays: one fixed-column line per station (identifier 1-5, latitude
// 6-11 F6.2, longitude 12-18 F7.2 east positive, elevation 19-23 I5, station
// number 26-31, name 33-62, state 64-65, country 67-68).
#pragma once

#include <fstream>
#include <string>
#include <string_view>

#include "core/format/fixed_text.h"
#include "kit/read_files.h"

namespace nimbo {

inline constexpr std::string_view kStationTable = "DATA\\STNID.DAT";
inline constexpr std::string_view kPrimeTable = "DATA\\STNID-PRIME.DAT";

struct StationRecord {
    FixedText<5> id;
    float lat = 0, lon = 0; // table convention: east positive
    float elevation = 0;
    FixedText<6> number;
    FixedText<30> name;
    C2 state, country;
};

// The columns of a line (1-based), blank beyond its end.
std::string_view line_columns(std::string_view line, std::size_t first, std::size_t width);

// Reads the position columns (1-18), the first 31 with `through_number`,
// or the whole record with `full`. Columns beyond a short line read as
// blanks and 0; false when a number field holds something else.
enum class RecordFields { Position, ThroughNumber, Full };
bool read_station_record(std::string_view line, StationRecord& r,
                         RecordFields fields = RecordFields::Full);

// A table opened for reading only (a missing table is never created).
// next() gives each line without its line end.
class StationTableReader {
  public:
    explicit StationTableReader(std::string_view name);
    bool is_open() const { return static_cast<bool>(in_); }
    bool next(std::string& line);
    void rewind();

  private:
    FileReader in_;
};

// Same text without regard to case.
bool same_text_nocase(std::string_view a, std::string_view b);

} // namespace nimbo
