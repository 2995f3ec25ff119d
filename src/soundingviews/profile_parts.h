// The steps of the point profile behind POINTPROFILE: the station named
// from the table, the profile from the grids and from the observation file.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "core/console/statuses.h"
#include "core/format/fixed_text.h"
#include "soundingviews/point_sounding.h"

namespace nimbo {

inline constexpr std::string_view kStationNotFound = " ---- STATION NOT FOUND - TRY AGAIN  ----  ";
inline constexpr std::string_view kOffGrid =
    " ---- GRID POINT NOT FOUND - GRID LOCATION OFF GRID ----  ";

// STNIDINFO by position (1), identifier (2, the place's identifier) or
// number (3) into the place: the number as five digits and "0", a "."
// ending the identifier dropped, the position taken for modes 2 and 3. Not
// found: "N/A", "N/A" and "STATION NOT FOUND", false.
bool name_station(int32_t mode, PointPlace& place);
// A line in the message line, the log and text row 2, without a pause.
void show_row_message(std::string_view text, C90& message);
// A station the table or the file lacks: the row's own words in the
// message line, the log and text row 2; the run's reason names the station
// asked for.
void show_station_not_found(const PointRequest& r, C90& message);

// A pressure level of the level list: its code and value.
struct LevelCode {
    C4 code;
    float value = 0; // hPa
};
// The pressure levels of CURRLEV.DSP of at least the options' lowest level
// value, bottom first, at most the options' cap; none after a message.
std::optional<std::vector<LevelCode>> level_list(const PointProfileOptions& o, C90& message);

// The ground under the point, where a model's profile file starts: the
// surface pressure and, where the file has them all, the ground's height,
// its air temperature and dew point (the 2 m fields standing in) and its
// wind (the 10 m one standing in), turned to the earth at longitude `lon`
// (positive west). None without a surface pressure. SPCBLK's level word
// comes back as it was.
struct GroundLevel {
    float pres = 0;                     // hPa
    bool whole = false;                 // the values below were all delivered
    float hght = 0, temp = 0, dwpt = 0; // m, C, C
    float drct = 0, sped = 0;           // degrees, knots
};
class PointFetch;
std::optional<GroundLevel> ground_level(PointFetch& fetch, float lon);

// The gridded profile; POINTPROFILE's status (none, the status kept as
// passed, after a message about the level list).
std::optional<PointViewStatus> gridded_profile(const PointProfileOptions& options,
                                               PointPlace& place, PointSounding& sounding,
                                               int32_t& nx, int32_t& ny, C90& message);
// The observed profile of the open file's observation file.
std::optional<PointViewStatus> observed_profile(const PointProfileOptions& options,
                                                PointPlace& place, PointSounding& sounding,
                                                C90& message);

} // namespace nimbo
