// The line rules of map outlines: which stored points are drawn and how
// they are joined. Points are thinned on wide maps, a polyline ends at its
// marked point, a jump of more than 0.6 of the plot's width (a line across
// the map's back side) or a segment wholly outside the plot breaks it, and
// at most 249 points are held before they are drawn. The points still held
// when a file ends are not drawn. A whole file read through the rules skips
// converting the polylines that lie beyond the plot's sides, where it can
// tell that the rules would draw nothing of them.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "core/nav/earth_box.h"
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
    // True when every point of the box (degrees, longitude positive west)
    // has its plot x off 0..1, or every one its plot y; false where that
    // cannot be told without converting them.
    using Beyond = std::function<bool(const nav::EarthBox& box)>;

    OutlineLines(int32_t thinning, ToPlot to_plot, Pen pen, Beyond beyond = {})
        : nth_(thinning < 1 ? 1 : thinning), to_plot_(std::move(to_plot)), pen_(pen),
          beyond_(std::move(beyond)) {}

    // A new file: the held points are dropped.
    void start_file() {
        q_ = 1;
        b_ = 0;
    }
    // The points of one record of the file, every one converted.
    void record(std::span<const RawOutlinePoint> points, const OutlineForm& form);
    // Reads a whole outline file through the rules; false when it cannot be
    // read. A point beyond the globe (a latitude beyond 90 or a longitude
    // beyond 360 degrees, a damaged number) is left out, and the polyline
    // it stands in ends at the point before it. A polyline whose box lies
    // beyond the plot's sides goes through the rules unconverted where its
    // last points tell how it leaves them.
    bool file(const std::filesystem::path& path, const OutlineForm& form);
    // Of the last file read: the points converted.
    std::size_t points_converted() const { return converted_; }
    // Of the last file read: the points its records held, and those left
    // out as beyond the globe.
    std::size_t points_read() const { return read_; }
    std::size_t beyond_globe() const { return beyond_globe_; }

  private:
    static constexpr int32_t kHeld = 249;
    // Due points a polyline beyond the sides is followed back from its end.
    static constexpr std::size_t kDueTried = 4;
    // A stored point decoded; `due`: its place in its record takes it
    // whatever the line's state (the thinning's every n-th, the record's
    // last).
    struct Stored {
        float lat = 0, lon = 0;
        bool last = false, due = false;
    };
    // The points of a record decoded into `out`; `on_globe`: those beyond
    // the globe left out (counted), the point before each ending its
    // polyline, and the mark that opens a file of ten-thousandths kept
    // (`first`: the file's first record).
    void decode(std::span<const RawOutlinePoint> points, const OutlineForm& form,
                std::vector<Stored>& out, bool on_globe, bool first);
    // The rules on points in their order.
    void run(std::span<const Stored> points);
    // A polyline of a file read whole (the file's last may have no end).
    void polyline(std::span<const Stored> points);
    bool passed_unconverted(std::span<const Stored> points);
    void point(float x, float y);
    bool outside() const;
    void flush();

    int32_t nth_;
    ToPlot to_plot_;
    Pen pen_;
    Beyond beyond_;
    // Held points 1..q_-1 (at most 249), the current point at q_; b_: the
    // held points are drawn at the next point; r_: the current point ends
    // its polyline.
    std::array<float, kHeld + 2> x_{}, y_{};
    int32_t q_ = 1, b_ = 0, r_ = 0;
    // One record's points: decoded, the ones likely drawn gathered and
    // converted together, their plot positions by point.
    std::vector<float> lat_, lon_, gx_, gy_, px_, py_;
    std::vector<std::size_t> at_;
    std::vector<char> plotted_;
    std::vector<Stored> stored_, line_;
    std::size_t read_ = 0, beyond_globe_ = 0, converted_ = 0;
};

} // namespace nimbo
