// Reading fields at one point of the grid: the window of at most 8 by 8
// grid points about the point made the displayed part of the grid while
// the fields are read, and each field's value at the point (bilinear on
// the window; the point's own value on a custom display grid).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "soundingviews/point_window.h"

namespace nimbo {

// Columns and rows of the window about the full-grid position (x, y),
// held inside the grid's displayed part.
struct FetchWindow {
    int32_t i1 = 0, i2 = 0, j1 = 0, j2 = 0;
    // Columns 1..across continuing the window east of the last column of a
    // global grid, across the 0-degree seam (0: none).
    int32_t across = 0;
    // No window at all, or (with `single_line`) a window of one column or row.
    bool collapsed(bool single_line) const {
        return single_line ? i2 <= i1 || j2 <= j1 : i1 > i2 || j1 > j2;
    }
};
FetchWindow fetch_window(float x, float y);
// The full-grid position lies in the grid's displayed part (or between the
// last column of a global grid and its first).
bool inside_display_grid(float x, float y);

// While it lives the window is the displayed part of the grid; nx and ny
// are the size fields are read on. The window's lines go to the log after
// `prefix`.
class PointFetch {
  public:
    PointFetch(std::string_view prefix, float x, float y, const FetchWindow& w);
    PointFetch(const PointFetch&) = delete;
    PointFetch& operator=(const PointFetch&) = delete;

    // The field at SPCBLK's level and hour at the point; false when field
    // evaluation does not deliver it.
    bool at(std::string_view name, float& v);
    float* block() { return block_.data(); }
    std::size_t points() const { return points_; }

    int32_t nx = 0, ny = 0;

  private:
    // The field on the window and the columns across the seam, side by side.
    bool at_round(std::string_view name);

    std::optional<PointWindow> window_;
    FetchWindow w_;
    bool custom_ = false;
    int32_t i_ = 0, j_ = 0; // the point's grid column and row
    float px_ = 0, py_ = 0; // its position in the window
    std::size_t points_ = 0;
    std::vector<float> block_;
};

} // namespace nimbo
