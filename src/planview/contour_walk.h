// The lines of one contour level: which grid edges the level crosses, and
// the walk that follows each line from cell to cell.
//
// Grid positions are columns 1..NX from the west and rows 1..NY from the
// south. Edges are flagged in rows counted from the north: bit 1 for the
// edge to the eastern neighbour, bit 2 for the edge to the southern one.
#pragma once

#include <cstdint>
#include <limits>
#include <span>
#include <vector>

namespace nimbo {

// One traced line: its crossing points in grid positions, in the order
// walked, and whether it was started on the grid's border (an open line).
struct ContourLine {
    std::vector<float> x, y;
    bool from_border = false;
};

struct LevelLines {
    int32_t crossings = 0; // edges the level crosses
    std::vector<ContourLine> lines;
    // The step reaches the lines only through the edges they cross whose
    // values differ by no more than 0.001 of it: the differences of those
    // edges reach up to flat_up_to, those of the others start above
    // steep_from, and any step whose thousandth lies in between gives the
    // same lines.
    double flat_up_to = 0, steep_from = std::numeric_limits<double>::infinity();
    bool same_for_step(double step) const;
};

// A line ends at this many points; the rest of it is found again as another
// line.
inline constexpr std::size_t kContourLinePoints = 500;

// A grid made ready for contouring at many levels: the missing points, and
// the range of values in each tile of cells once a level needs them, found
// once. The grid is not copied: it must outlive this.
class ContourGrid {
  public:
    ContourGrid(std::span<const float> grid, int32_t nx, int32_t ny);
    // The lines of one level, as contour_level_lines gives them; a line
    // ends at `longest` points.
    LevelLines lines(double level, double step, int32_t missing,
                     std::size_t longest = kContourLinePoints) const;
    // The lines of many levels, each as the call for that level alone gives
    // them, the edges they cross found in one pass over the grid.
    std::vector<LevelLines> lines(std::span<const double> levels, double step, int32_t missing,
                                  std::size_t longest = kContourLinePoints) const;

    static constexpr int32_t kTile = 32; // columns of a tile; a tile is one row of cells high
    std::span<const float> grid;
    int32_t nx = 0, ny = 0;
    bool usable = false;
    std::vector<int64_t> missing_at; // missing points, row-major from the north
    // The tiles' ranges, found by prepare_tiles.
    void prepare_tiles() const;
    mutable int32_t tiles = 0;            // tiles across
    mutable std::vector<float> low, high; // per row from the north and tile
};

// Traces the level V through the NX by NY grid (rows from the south, values
// above 1.0E25 or not numbers missing): the lines from the border first,
// then those ending at missing points (while `missing` - 2 per line - lasts),
// then the closed ones. `step` is the level step: an edge whose values
// differ by no more than 0.001 of it puts its crossing on its second point.
// Fewer than 3 crossings give no line; so does a grid under 2 by 2.
LevelLines contour_level_lines(std::span<const float> grid, int32_t nx, int32_t ny, double level,
                               double step, int32_t missing);

} // namespace nimbo
