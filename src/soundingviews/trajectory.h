// An air parcel followed through the forecast hours of the open file: the
// hour list, and the forward steps of the parcel with the wind of each
// interval's first hour. The wind comes from a source the caller gives
// (the fields of the open file for TRAJ), so the stepping stands alone.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/format/fixed_text.h"

namespace nimbo {

// The hours of CURRTIM.DSP in file order (at most 1000). A file that cannot
// be opened or a record that does not read as an hour: the read-error line
// into the message line and the log; fewer than 3 hours: the message in the
// message line, the log and text row 2 with a pause. Nothing on either.
std::optional<std::vector<int32_t>> read_trajectory_hours(C90& message);
// The same with the message for fewer than 3 hours, and the read-error line
// also in text row 2 when asked.
std::optional<std::vector<int32_t>> read_forecast_hours(C90& message, std::string_view too_few,
                                                        bool read_error_row);

// The wind at the parcel for one sub-step.
struct ParcelWind {
    enum class State { ok, off_grid, missing };
    State state = State::ok;
    float u = 0, v = 0; // m/s, east and north
    float p = 0;        // hPa, on an isentropic level
    std::string why;    // for the log when the wind is missing
};
// Wind at (latitude, longitude positive west) for the hour.
using ParcelWindSource = std::function<ParcelWind(float lat, float lon, int32_t hour)>;

// The wind of the open file at the request's level and the given hour, read
// on the window of at most 8 by 8 points about the parcel (its size left in
// nx and ny); a polar-stereographic grid's components turned to the earth.
// Off the grid, a failed fetch or a missing value stops the parcel.
ParcelWindSource open_file_wind(int32_t& nx, int32_t& ny, bool isentropic);

// One sub-step: the move from (lat0, lon0) to (lat, lon) with the wind at
// its start. `head` marks the steps after which an arrowhead and labels are
// drawn, `label_hour` the hour written there.
struct TrajectoryStep {
    float lat0 = 0, lon0 = 0, lat = 0, lon = 0;
    float u = 0, v = 0, p = 0;
    int32_t hour = 0;
    bool head = false;
    int32_t label_hour = 0;
};

struct Trajectory {
    std::vector<TrajectoryStep> steps;
    bool start_marker = false; // the first sub-step of the first interval ran
    bool stopped = false;      // the parcel left the grid or the wind went missing
    std::string why;           // why it stopped (empty when it left the grid)
};

// Kilometres aside, the stepping's earth: metres per degree of latitude.
inline constexpr float kMetresPerDegree = 111111.0f;

// Runs the parcel through the ordered hours (reversed already for a
// backward run; direction -1 then). Each interval runs from its hour to the
// next, the last on by the previous spacing; equal hours are skipped. Sub-
// steps of `step_minutes` (the rest of the interval for the last one).
Trajectory follow_parcel(const std::vector<int32_t>& hours, int32_t direction, int32_t step_minutes,
                         float lat, float lon, const ParcelWindSource& wind);

// The arrowhead at pixel (ix, iy) along the wind (u to the right, v up; a
// calm wind points up): the right arm end, the tip and the left arm end.
struct Arrowhead {
    std::array<int32_t, 3> x{}, y{};
};
Arrowhead arrowhead_at(int32_t ix, int32_t iy, float u, float v);

// The labels of a head: the hour, and the level (the parcel's pressure in
// whole hPa on an isentropic level, else the level word), left-justified.
struct HeadLabels {
    std::string hour, level;
};
HeadLabels head_labels(const TrajectoryStep& step, bool isentropic, const C4& level);

} // namespace nimbo
