// The line rules of map outlines: which stored points are drawn and how
// they are joined. Points are thinned on wide maps, a polyline ends at its
// marked point, a jump of more than 0.6 of the plot's width (a line across
// the map's back side) or a segment wholly outside the plot breaks it, and
// at most 249 points are held before they are drawn. The points still held
// when a file ends are not drawn.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "maps/outlines.h"

namespace nimbo {

class OutlineLines {
  public:
    // Positions in degrees (longitude positive west) to plot fractions, many
    // at once; lon may be overwritten.
    using ToPlot = std::function<void(std::span<const float> lat, std::span<float> lon,
                                      std::span<float> x, std::span<float> y)>;
    // The pen that draws the held points: 3 move, 2 draw.
    using Pen = void (*)(float x, float y, int32_t pen);

    OutlineLines(int32_t thinning, ToPlot to_plot, Pen pen)
        : nth_(thinning < 1 ? 1 : thinning), to_plot_(std::move(to_plot)), pen_(pen) {}

    // A new file: the held points are dropped.
    void start_file() {
        q_ = 1;
        b_ = 0;
    }
    // The points of one record of the file.
    void record(std::span<const RawOutlinePoint> points, const OutlineForm& form);
    // Reads a whole outline file through the rules; false when it cannot be
    // read. A point beyond the globe (a latitude beyond 90 or a longitude
    // beyond 360 degrees, a damaged number) is left out, and the polyline
    // it stands in ends at the point before it.
    bool file(const std::filesystem::path& path, const OutlineForm& form);
    // Of the last file read: the points its records held, and those left
    // out as beyond the globe.
    std::size_t points_read() const { return read_; }
    std::size_t beyond_globe() const { return beyond_; }

  private:
    static constexpr int32_t kHeld = 249;
    void point(float x, float y);
    bool outside() const;
    void flush();

    int32_t nth_;
    ToPlot to_plot_;
    Pen pen_;
    // Held points 1..q_-1 (at most 249), the current point at q_; b_: the
    // held points are drawn at the next point; r_: the current point ends
    // its polyline.
    std::array<float, kHeld + 2> x_{}, y_{};
    int32_t q_ = 1, b_ = 0, r_ = 0;
    // One record's points: decoded, the ones likely drawn gathered and
    // converted together, their plot positions by point.
    std::vector<float> lat_, lon_, gx_, gy_, px_, py_;
    std::vector<std::size_t> at_;
    std::vector<char> last_, plotted_;
    std::size_t read_ = 0, beyond_ = 0;
};

} // namespace nimbo
