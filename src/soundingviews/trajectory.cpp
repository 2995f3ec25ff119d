/*
 * Reads the forecast hours from CURRTIM.DSP, steps a parcel through the wind from hour to hour,
 * and shapes the arrowheads and labels for its track. The hours feed follow_parcel, which asks a
 * caller-supplied wind source at each new position and returns the steps; those flagged as heads
 * are the ones meant for arrowhead_at and head_labels. Reading also stores the number of hours in
 * FHRBLK.
 */
#include "soundingviews/trajectory.h"

#include <cmath>
#include <cstdlib>
#include <fstream>

#include "core/console/textrows.h"
#include "core/format/fortran_format.h"
#include "kit/paths.h"
#include "kit/read_files.h"
#include "kit/runlog.h"
#include "kit/strings.h"
#include "sections/records.h"
#include "soundingviews/point_location.h"

namespace nimbo {
namespace {

constexpr int32_t kMaxHours = 1000;
constexpr std::string_view kReadError = " ****ERROR READING PARMETERS FROM CURRTIM.DSP";

// An hour record read as a right-justified whole number of four columns;
// blanks alone read as 0.
std::optional<int32_t> hour_of(std::string_view record) {
    const std::size_t first = record.find_first_not_of(' ');
    if (first == std::string_view::npos) return 0;
    const std::string_view text = record.substr(first, record.find_last_not_of(' ') + 1 - first);
    bool ok = false;
    const int32_t h = IStringToInteger(text, &ok);
    if (!ok) return std::nullopt;
    return h;
}

} // namespace

std::optional<std::vector<int32_t>> read_forecast_hours(C90& message, std::string_view too_few,
                                                        bool read_error_row) {
    const auto read_error = [&]() -> std::optional<std::vector<int32_t>> {
        message = C90(kReadError);
        runlog::line(kReadError);
        if (read_error_row) WTVLMLN(2, kReadError);
        return std::nullopt;
    };
    FileReader in(resolve("CURRTIM.DSP"), std::ios::binary);
    if (!in) return read_error();
    std::vector<int32_t> hours;
    char rec[4];
    // Records are four bytes with no separator: "   0   6  12" gives 0, 6 and 12.
    while (static_cast<int32_t>(hours.size()) < kMaxHours && in.read(rec, 4)) {
        const auto h = hour_of(std::string_view(rec, 4));
        if (!h) return read_error();
        hours.push_back(*h);
    }
    // A file ending inside a record leaves 1 to 3 bytes in gcount and counts as a read error. The
    // size test comes first because after a full 1000 hours gcount still holds the 4 of the last
    // good read.
    if (static_cast<int32_t>(hours.size()) < kMaxHours && in.gcount() != 0) return read_error();
    // Set even when there are too few hours, but left as it was after a read error.
    FHRBLK.NTIM = static_cast<int16_t>(hours.size());
    if (hours.size() < 3) {
        show_point_message(message, too_few);
        return std::nullopt;
    }
    return hours;
}

std::optional<std::vector<int32_t>> read_trajectory_hours(C90& message) {
    return read_forecast_hours(message, "NOT ENOUGH TIMES TO PLOT TRAJECTORY", false);
}

Trajectory follow_parcel(const std::vector<int32_t>& hours, int32_t direction, int32_t step_minutes,
                         float lat, float lon, const ParcelWindSource& wind) {
    Trajectory t;
    const std::size_t n = hours.size();
    if (n < 2 || step_minutes <= 0) return t;
    for (std::size_t i = 0; i < n; ++i) {
        const int32_t h = hours[i];
        // The last hour has no successor, so it repeats the interval before it: after 6 and 12,
        // next is 18 and length 360 minutes.
        const int32_t next = i + 1 < n ? hours[i + 1] : 2 * h - hours[n - 2];
        const int32_t length = std::abs(h - next) * 60;
        // Lengths are multiples of 60, so this skips only repeated hours.
        if (length <= 1) continue;
        const bool last = i + 1 == n;
        for (int32_t e = 0; e < length; e += step_minutes) {
            // The wind is asked for hour h throughout the segment, at the parcel's moved position;
            // it is not interpolated in time. On failure the steps made so far are still returned.
            const ParcelWind w = wind(lat, lon, h);
            if (w.state != ParcelWind::State::ok) {
                t.stopped = true;
                t.why = w.why;
                return t;
            }
            if (i == 0 && e == 0) t.start_marker = true;
            // Shortens the closing step to end on the hour: 360 minutes in steps of 100 run 100,
            // 100, 100, 60.
            const int32_t minutes = std::min(step_minutes, length - e);
            const float dt = static_cast<float>(minutes * 60 * direction);
            TrajectoryStep s;
            s.lat0 = lat;
            s.lon0 = lon;
            s.u = w.u;
            s.v = w.v;
            s.p = w.p;
            s.hour = h;
            // Taken before lat moves, so both shifts use the step's starting latitude. Longitude
            // counts positive westward, hence the minus for u; a negative direction turns both
            // shifts round.
            const float coslat = std::cos(lat * 0.017453292f);
            lat = lat + w.v * dt / kMetresPerDegree;
            lon = lon - w.u * dt / (kMetresPerDegree * coslat);
            s.lat = lat;
            s.lon = lon;
            const bool first = e == 0;
            const bool end = e + minutes >= length;
            // A segment carries its head on its first step, except the last, which carries it on
            // its closing step so that the track ends in one.
            s.head = last ? end : first;
            s.label_hour = last ? hours[n - 1] : h;
            t.steps.push_back(s);
        }
    }
    return t;
}

Arrowhead arrowhead_at(int32_t ix, int32_t iy, float u, float v) {
    constexpr float kTurn = 150 * 0.017453292f;
    // The angle runs from the y axis towards x, so sine gives x and cosine y. The head's ends lie
    // 20 pixels from the tip, turned 150 degrees either way. For u = 10, v = 0 the tip is at (+13,
    // 0) and the ends at (-4, -10) and (-4, +10).
    const float a = (u == 0 && v == 0) ? 0.0f : std::atan2(u, v);
    const float tx = 12.99038f * std::sin(a), ty = 12.99038f * std::cos(a);
    const auto whole = [](float d) { return static_cast<int32_t>(std::lround(d)); };
    Arrowhead h;
    h.x = {ix + whole(tx + 20 * std::sin(a + kTurn)), ix + whole(tx),
           ix + whole(tx + 20 * std::sin(a - kTurn))};
    h.y = {iy + whole(ty + 20 * std::cos(a + kTurn)), iy + whole(ty),
           iy + whole(ty + 20 * std::cos(a - kTurn))};
    return h;
}

HeadLabels head_labels(const TrajectoryStep& step, bool isentropic, const C4& level) {
    const auto left = [](std::string text) {
        const std::size_t first = text.find_first_not_of(' ');
        text.erase(0, first == std::string::npos ? text.size() : first);
        // For blank text find_last_not_of gives npos, and npos + 1 wraps to 0, so the erase is
        // harmless on the empty string.
        text.erase(text.find_last_not_of(' ') + 1);
        return text.substr(0, 12);
    };
    return {left(fmt_i(step.label_hour, 5)),
            left(isentropic ? fmt_i(static_cast<int32_t>(step.p), 5) : level.str())};
}

} // namespace nimbo
