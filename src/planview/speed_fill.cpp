/*
 * Fills the picture with wind speed in colour bands and supplies the stroke colour and colour key
 * that go with the fill. set_up fixes the bands and draws the fill, band_colour then sets the
 * colour for strokes laid over it, and complete draws the key and ends the fill. The steps share
 * one SpeedFill. Outside contour modes 4 and 5 set_up leaves `on` false, which makes the other two
 * return at once.
 */
#include "planview/speed_fill.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "core/format/fortran_format.h"
#include "core/grid/missing.h"
#include "core/state/panels.h"
#include "graphics/colours.h"
#include "graphics/records.h"
#include "kit/presentation.h"
#include "kit/record_resets.h"
#include "kit/runlog.h"
#include "kit/surface.h"
#include "planview/contour_config.h"
#include "planview/kit_contours.h"

namespace nimbo {
namespace {

constexpr int32_t kGradientBands = 20;

// k counts from 0 here, while band_rgb counts from 1. There is no range check; the calls below
// pass 0 and 1, the two ends of a gradient.
void set_filtab(int32_t k, const Rgb& c) {
    const auto i = static_cast<std::size_t>(k);
    FILTAB.red[i] = c.red, FILTAB.green[i] = c.green, FILTAB.blue[i] = c.blue;
}

// Band k, counted from 1, sits in slot k - 1. A k outside 1 to kMax takes the nearest end, so 0
// gives the colour of band 1 instead of reading before the array.
int32_t band_rgb(const BandColours& c, int32_t k) {
    const auto i = static_cast<std::size_t>(std::clamp(k, 1, BandColours::kMax) - 1);
    return WRGB(c.red[i], c.green[i], c.blue[i]);
}

} // namespace

// Built on the first call, so it does not depend on the order in which source files are
// initialised; callers share the one object through the reference.
SpeedFill& arrow_speed_fill() {
    static SpeedFill fill;
    return fill;
}

SpeedFill& streamline_speed_fill() {
    static SpeedFill fill;
    return fill;
}
NIMBO_RECORD_RESET(speed_fills, arrow_speed_fill() = SpeedFill{},
                   streamline_speed_fill() = SpeedFill{});

// Mode 5 draws before the keys are worked out, mode 4 after them, because its band limits are the
// keys. In mode 4 complete has to run before the next set_up: kept_count is taken from
// FILTAB.count, which this method then overwrites.
void SpeedFill::set_up(std::span<float> speed, int32_t nx, int32_t ny, float smallest,
                       float largest, ContourConfigStatus& status) {
    mode = PNLBLK.contour_mode;
    on = mode == 4 || mode == 5;
    if (!on) return;
    float x0 = 0, y0 = 0, x1 = 1, y1 = 1;
    IGrUnitsFromPixels(0, 0, x0, y0);
    IGrUnitsFromPixels(static_cast<float>(PNLBLK.width), static_cast<float>(PNLBLK.height), x1, y1);
    PNLBLK.frame = {x0, y0, x1, y1};
    place_kit_grid(nx, ny);

    if (mode == 5) {
        FILTAB.count = 2;
        float low = kOpenLow, high = kOpenHigh;
        Rgb a = PNLBLK.grad_fill_min, b = PNLBLK.grad_fill_max;
        if (has_config())
            GETGRADDATCFG(low, high, a.red, a.green, a.blue, b.red, b.green, b.blue, status);
        // An end still at its open marker takes the data's own extreme. With low set to 10, high
        // open and speeds from 3 to 47, the gradient runs from 10 to 47.
        if (low == kOpenLow) low = smallest;
        if (high == kOpenHigh) high = largest;
        set_filtab(0, a);
        set_filtab(1, b);
        n = kGradientBands;
        CTOURFILLCOLORINTP(n, 2, colours);
        CTFLTMINMAX(speed, nx, ny, low, high, GMISS);
        IPgStyle(1, 0, 0, 0, WRGB(a.red, a.green, a.blue));
        IPgStyle(2, 0, 0, 0, WRGB(b.red, b.green, b.blue));
        IPgUnitsZ(low, high);
        IPgNewPlot(8, n, 0, kPgGradient);
        frame_area();
        IPgOptions(GMISS);
        keep_map_labels_clear();
        IPgConGrad2(speed, nx, ny);
    } else {
        frame_area();
        kept_count = FILTAB.count;
        levels.fill(GMISS);
        int32_t kind = 1, counter = 0, scratch = 0;
        if (has_config()) {
            GETFILLDATCFG(kind, counter, FILTAB.count, levels, scratch, status);
        } else {
            // Two colours, to suit the two line-gradient ends that may go into FILTAB below. The
            // default colours are asked for with kept_count because this line has replaced the
            // original count.
            FILTAB.count = 2;
        }
        if (scratch != kConfigColoursCut) {
            if (levels[0] == kOpenLow) levels[0] = smallest;
            if (levels[1] == kOpenHigh) levels[1] = largest;
        }
        if (kind < 1 || kind > 3) {
            runlog::line(ListLine("SPEED FILL: FILL KIND") << kind << "DRAWN AS KIND 1");
            kind = 1;
        }
        // Kind 3 takes the FILTAB colours as they are, one to a band; kinds 1 and 2 both get
        // kGradientBands bands.
        if (kind == 3) {
            n = FILTAB.count;
            if (n > SpeedFill::kLevels) {
                runlog::line(ListLine("SPEED FILL: BANDS") << n << "CLAMPED TO" << kLevels);
                n = SpeedFill::kLevels;
            }
            // At least one band, since the key step below divides by n.
            n = std::max(n, 1);
            for (int32_t k = 0; k < n; ++k) {
                const auto i = static_cast<std::size_t>(k);
                colours.red[i] = FILTAB.red[i];
                colours.green[i] = FILTAB.green[i];
                colours.blue[i] = FILTAB.blue[i];
            }
        } else {
            n = kGradientBands;
            // Without a file the bands take the contour-fill defaults; the
            // line gradient's two ends where there are none.
            if (has_config() || !default_band_colours(n, kept_count, colours)) {
                if (!has_config()) {
                    set_filtab(0, PNLBLK.grad_line_min);
                    set_filtab(1, PNLBLK.grad_line_max);
                }
                CTOURFILLCOLORINTP(n, FILTAB.count, colours);
            }
            CTFLTMINMAX(speed, nx, ny, kOpenLow, kOpenHigh, GMISS);
        }
        for (int32_t k = 1; k <= n; ++k)
            IPgStyle(k, kPgSolid, 0, 0, band_rgb(colours, k));
        IPgNewPlot(8, n, 0, kPgFill);
        IPgOptions(GMISS);
    }

    // n bands have n + 1 edges. Speeds from 0 to 50 in 20 bands give a step of 2.5 and edges 0,
    // 2.5 and so on up to 50; the texts leave out the last edge. When smallest equals largest the
    // step is 0 and the edges coincide.
    keys.assign(static_cast<std::size_t>(n) + 1, smallest);
    const float step = (largest - smallest) / static_cast<float>(n);
    for (std::size_t k = 1; k < keys.size(); ++k)
        keys[k] = keys[k - 1] + step;
    texts.clear();
    for (int32_t k = 0; k < n; ++k)
        texts.push_back(fmt_f(keys[static_cast<std::size_t>(k)], 9, 2));
    if (mode == 4) {
        // The lowest band takes every speed under its key as well.
        std::vector<float> limits(keys.begin(), keys.begin() + n);
        limits[0] = std::numeric_limits<float>::lowest();
        keep_map_labels_clear();
        IPgConFill2(speed, nx, ny, limits);
    }
}

void SpeedFill::band_colour(float) const {
    // A stroke in its band's colour would vanish into the fill under it:
    // black, but in the colour a colour word asked for.
    if (!on || n < 1) return;
    const ClrSta& c = CLRSTA;
    // The colour index counts from 1 and is held to 1 to 16 before it becomes a slot, so an index
    // of 0 reads slot 0 and one of 20 reads slot 15.
    IGrColourN(word_colour_in_force()
                   ? c.palette[static_cast<std::size_t>(std::clamp(c.index, 1, 16) - 1)]
                   : 0);
}

void SpeedFill::complete() {
    if (!on) return;
    if (mode == 5) {
        static const std::vector<std::string> kEnds{"Min", "Max"};
        draw_colour_key(kEnds, 66, 3);
        WGrTextFont(103, 0, PNLBLK.text_width, PNLBLK.text_height);
    } else {
        draw_colour_key(texts, 85, 9);
        // Gives FILTAB back the count it had before set_up put the fill's own there.
        FILTAB.count = kept_count;
    }
    PNLBLK.colour_key = true;
    IPgArea(0, 0, 1, 1);
    CLRSTA.over_fill = true;
}

} // namespace nimbo
