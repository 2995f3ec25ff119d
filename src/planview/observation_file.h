// The observation file OBS\<name>.DAT of the open data file: a surface list
// ended by the "99999" marker, the upper-air soundings, then the sections
// opened by their markers ("11111" scatterometer winds, "22222" wind
// profiles, "33333" aircraft, "44444" satellite winds, "55555" satellite
// soundings). Fixed columns; -9999 (within 0.1) is missing. The file is
// only read.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/format/fixed_text.h"
#include "core/grid/missing.h"
#include "kit/read_files.h"

namespace nimbo::obs {

// A report's value within 0.1 of kReportMissing (core/grid/missing.h).
inline bool missing(float v) {
    return v > kReportMissing - 0.1f && v < kReportMissing + 0.1f;
}

// The data directory's OBS\ folder and the open file's name up to its first
// "." with ".DAT"; nothing when the name would leave the folder.
std::optional<std::filesystem::path> observation_path();
// The name as the log shows it: OBS\<name>.DAT.
std::string observation_name();

// The marker code of a marker line (" **** 99999"), else empty.
std::string_view marker_code(std::string_view line);

// A four-character identifier whose first character is blank gets the
// letter K in its place.
C4 with_k(C4 id);

// The file's lines, with one line of look-back.
class ObsReader {
  public:
    explicit ObsReader(const std::filesystem::path& path);
    bool is_open() const { return static_cast<bool>(in_); }
    bool next(std::string& line);
    // The line just read is read again by the next call.
    void unread(std::string line);
    void rewind();
    // Reads on to the line after the marker with the code; false at the end
    // of the file.
    bool skip_to_marker(std::string_view code);

  private:
    FileReader in_;
    std::optional<std::string> back_;
};

// A surface report (two lines): identifier (the K rule applied), WMO
// number and the 15 report values.
struct SurfaceReport {
    C4 id;
    FixedText<5> wmo;
    std::array<float, 15> v{};
};
// False when a value does not read.
bool read_surface_report(std::string_view first, std::string_view second, SurfaceReport& r);

// A level line: flag, then pressure, height, temperature, dew point, wind
// direction and speed (as many as the line's layout holds; the rest
// missing).
struct ObsLevel {
    int32_t flag = 0;
    float p = kReportMissing, z = kReportMissing, t = kReportMissing, td = kReportMissing,
          dir = kReportMissing, speed = kReportMissing;
};
bool read_level_line(std::string_view line, ObsLevel& l, int32_t values = 6);

// An upper-air sounding from its "FOUND" line on: station, position and
// the levels of its first part when that is "TTAA".
struct Sounding {
    C4 id;
    FixedText<5> wmo;
    float lat = kReportMissing, lon = kReportMissing, elevation = kReportMissing;
    bool ttaa = false;
    std::vector<ObsLevel> levels;
};
// True for a line holding "FOUND" within columns 2-9.
bool is_found_line(std::string_view line);
// Reads the block after its "FOUND" line; false at the end of the file. A
// marker met on the way is left for the next read.
bool read_sounding(ObsReader& f, Sounding& s);

// The record of a single-line section (scatterometer, aircraft, satellite
// winds): kind (columns 1-8), identifier (11-18), latitude (21-27),
// longitude (28-35), then `n` fields of a blank and 8 columns.
struct PointRecord {
    FixedText<8> kind, id;
    float lat = kReportMissing, lon = kReportMissing;
    std::array<float, 6> f{};
};
bool read_point_record(std::string_view line, int32_t n, PointRecord& r);

// A position line of the wind-profile and satellite-sounding sections:
// latitude, longitude and elevation in 10-column fields from column 2.
bool read_position_line(std::string_view line, float& lat, float& lon, float& elevation);

// A count line in free format; false when it holds no integer.
bool read_count(std::string_view line, int32_t& n);

} // namespace nimbo::obs
