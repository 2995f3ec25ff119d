// One observation drawn as a station model: numbers and weather symbols
// around the station's position with its wind, kept apart from the station
// models already drawn.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "planview/statuses.h"
#include "core/format/fixed_text.h"
#include "planview/station_overlap.h"

namespace nimbo {

// Report values, -9999 missing: 1 latitude, 2 longitude (east positive),
// 4 temperature and 5 dew point (Celsius), 8 pressure figure or height,
// 9 wind direction, 10 speed (m/s), 12 pressure tendency, 13 sky cover,
// 14 past weather, 15 present weather; 3, 6, 7 and 11 are carried.
using ReportValues = std::array<float, 15>;

// A station's plot position (longitude positive west, brought within 180
// degrees of the map centre); false when it has none.
bool station_plot(float lat, float lon, float& x, float& y);
// The pixel of a plot position; false when it lies outside the plot.
bool plot_pixel(float x, float y, float& px, float& py);

} // namespace nimbo

// Places one report: units of the settings (temperature line 12, wind speed
// line 13) applied to the values in place, the position on the plot, the
// overlap test against the list while `size` is not 0 (a position that
// does not overlap is appended). Status kNoFailure drawn, kStationOverlaps
// skipped as overlapping, unchanged for a position outside the plot. Reports of type "QKSA" or
// "SATW" show their wind only.
void STATIONPLOT(nimbo::ReportValues& values, nimbo::OverlapList& list, float size,
                 const nimbo::C4& type, nimbo::StationPlotStatus& status);

// The box of a station model over the first n positions of the extent
// table, scaled by the text size and the size factor; with the wind flag
// each extent is at least half a barb.
void SFMCOF(int32_t n, bool wind, float size, nimbo::StationBox& box, nimbo::DrawStatus& status);

// Draws the elements of one report at the pixel (x, y): numbers rounded
// (halves away from zero) at their offsets, the wind as a barb or an arrow
// (settings line 14), the symbols; with the type flag the wind alone.
void SFMPLT(float x, float y, float lat, float lon, std::span<const float> values, int32_t n,
            bool type_flag, nimbo::DrawStatus& status);

// Present-weather symbols in special colour 3, one at each point.
void GWTHR(int32_t count, std::span<const float> codes, std::span<const float> x,
           std::span<const float> y, std::span<const int32_t> x_offsets,
           std::span<const int32_t> y_offsets, nimbo::DrawStatus& status);
