// The levels of the kit contour modes (their own rules, apart from the
// tracer's), the clamping of a grid into a value range and the spreading of
// a few fill colours over many bands.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace nimbo {

// The level arrays of a kit contour plot.
struct KitLevels {
    static constexpr int32_t kMax = 1000;
    static constexpr int32_t kLabelled = 651, kUnlabelled = 650; // label codes
    std::array<int32_t, kMax> labels{};                          // whole-number label of each level
    std::array<float, kMax> levels{};                            // level values
    std::array<int32_t, kMax> codes{};                           // label code
    std::array<float, kMax> shown{}; // label after the label-scaling word
    int32_t count = 0;
    // The range the levels were spread over: the field's, or, at an end an
    // automatic fill's handful of isolated points stretch, the rest's.
    float low = 0, high = 0;
};

// The band colours of a colour fill.
struct BandColours {
    static constexpr int32_t kMax = 100;
    std::array<int32_t, kMax> red{}, green{}, blue{};
};

} // namespace nimbo

// Levels of the nx by ny grid (rows from the south) with the requested
// interval (0: none; it may be set to the table's interval or to 0), the
// grid's statistics into WINBLK and the plot frame into PNLBLK. The count
// stays as it was when no level list can be made. The levels span the
// field's range; those of a fill (modes 3 and 4) without an interval or
// contour limits leave out, at either end, a handful of isolated points
// (at most a thousandth of the points, no two of them neighbours) that
// stretch the range of the rest by more than a sixth: those lie in the
// end band, open to the extremes. A region's extremes always set it.
void CTOURCALC(std::span<const float> grid, int32_t nx, int32_t ny, nimbo::KitLevels& levels,
               float& interval);
// Raises every value that is not exactly `missing` to low and lowers it to
// high.
void CTFLTMINMAX(std::span<float> grid, int32_t nx, int32_t ny, float low, float high,
                 float missing);
// Spreads the first m FILTAB colours over n band colours (at most 100):
// from each colour n / (m - 1) - 1 bands (at least 1) step towards the
// next; where that would run past colour m, the m colours are spread
// evenly instead (no band takes a colour the table was not given). A
// count m below 2 gives every band FILTAB's first colour.
void CTOURFILLCOLORINTP(int32_t n, int32_t m, nimbo::BandColours& colours);

namespace nimbo {
// The default colours of n bands (at most 100): the contour-fill defaults
// (FILTAB's first `count` colours, cold to warm) taken evenly from the first
// to the last, every band its own table colour while there are enough, in
// between two neighbours where there are more bands than colours. False,
// and nothing set, with fewer than two colours.
bool default_band_colours(int32_t n, int32_t count, BandColours& colours);
} // namespace nimbo
