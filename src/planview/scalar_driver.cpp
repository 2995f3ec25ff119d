#include "planview/scalar_driver.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "command/mask_grid.h"
#include "core/grid/missing.h"
#include "core/nav/records.h"
#include "core/state/panels.h"
#include "core/state/request.h"
#include "core/state/run_flags.h"
#include "core/text/textconv.h"
#include "graphics/colours.h"
#include "graphics/pages.h"
#include "graphics/pen.h"
#include "graphics/records.h"
#include "gridfile/records.h"
#include "kit/surface.h"
#include "kit/trace.h"
#include "maps/keeping.h"
#include "maps/mapwindow.h"
#include "maps/records.h"
#include "planview/colour_number.h"
#include "planview/contour_tracer.h"
#include "planview/grid_window.h"
#include "planview/gridded_values.h"
#include "planview/kit_contours.h"
#include "planview/kit_levels.h"
#include "planview/plot_start.h"
#include "sections/section_frame.h"
#include "sections/section_values.h"
#include "sections/vfill.h"

namespace nimbo {
namespace {

bool begins(std::string_view word, std::string_view with) {
    return word.substr(0, with.size()) == with;
}

// The extremes words that ask the value plotter for marks.
bool asks_for_marks(std::string_view e) {
    return begins(e, "HILO") || begins(e, "MXMN") || begins(e, "MAX") || begins(e, "MIN") ||
           begins(e, "HII") || begins(e, "LOW");
}

// Vertical offset of a plotted value, in cell heights, by the value word.
float value_offset(std::string_view v) {
    static constexpr std::array<std::pair<std::string_view, float>, 6> kOffsets{{
        {"DAT+", 0.125f},
        {"DAT-", -0.15f},
        {"DATT", 0.2f},
        {"DATB", -0.24f},
        {"DATO", 0.4f},
        {"DATU", -0.48f},
    }};
    for (const auto& [word, offset] : kOffsets)
        if (v.substr(0, 4) == word && v.substr(4).find_first_not_of(' ') == std::string_view::npos)
            return offset;
    return -0.01f;
}

// A line that begins with a colour word keeps its colour for the contours
// of the word's group (each pass of signed contours): they find it
// pending. A plot of another group of the line keeps its overlay's colour.
void take_colour(int32_t entry_colour) {
    if (CLRWRD && CLRSTA.pending > 0) {
        SETCOLR(static_cast<int16_t>(entry_colour));
        CNTBLK.colour_restore = false;
    }
}

// The kit contour modes: levels, the kit primed, the mode's drawing. The
// kit knows one value for missing: every point that the statistics take as
// none (the operators' 1.0E30, an infinity, no number) is given it first,
// so that a fill leaves it unfilled as the lines leave it out.
void kit_contours(std::span<float> work, int32_t nx, int32_t ny) {
    for (float& v : work)
        if (is_absent(v) && v != GMISS) v = GMISS;
    KitLevels levels;
    float interval = WINBLK.interval;
    CTOURCALC(work, nx, ny, levels, interval);
    BOGUS(work, nx, ny);
    switch (PNLBLK.contour_mode) {
    case 1:
        CTOURLINE(work, nx, ny, levels, interval);
        break;
    case 2:
        CTOURLINEGRAD(work, nx, ny, levels, interval);
        break;
    case 3:
    case 4:
        CTOURFILL(work, nx, ny, levels, interval);
        break;
    default:
        CTOURFILLGRAD(work, nx, ny, levels, interval);
        break;
    }
}

} // namespace
} // namespace nimbo

void DOQCON(float* grid, int32_t& nx, int32_t& ny, std::span<const int32_t> mask,
            const nimbo::C8& value_word, const nimbo::C8& extremes_word, char view) {
    using namespace nimbo;
    trace("******** doqcon start ");
    MSCBLK.contour_labels = true;
    WINBLK.label_power = 0; // set by the labels this plot draws
    // The colour current on entry: the one a colour word of the group left
    // pending, else the one last drawn in.
    const int32_t entry_colour = CLRSTA.pending > 0 ? CLRSTA.pending : CLRSTA.colour;
    const int32_t entry_nx = nx, entry_ny = ny;
    const std::size_t points =
        nx > 0 && ny > 0 ? static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny) : 0;

    // The mask blanks every point it does not keep, once.
    apply_mask(mask, points, grid);

    IGrPenAttributes(PNLBLK.line_width);
    PNLBLK.view = view;
    const std::string_view vw = value_word.view(), ew = extremes_word.view();
    C4 chars;
    std::array<int16_t, 4> codes{};
    ICHSUB(C4(vw.substr(0, 4)), chars, codes);
    const float saved_interval = WINBLK.interval;
    const int32_t saved_scaling = WINBLK.label_scaling;
    const bool values_only = begins(vw, "DAT") || begins(vw, "BOX");

    // The window and the working size.
    Window win;
    if (view == 'X') {
        win.width = nx;
        win.height = ny;
        if (!values_only && grid && points > 0) VFILL(grid, nx, ny);
    } else {
        win = plan_window();
    }
    if (PNLBLK.contour_mode > 0 && KGDBLK.CGRFLG && PNLBLK.custom_width > 0 &&
        PNLBLK.custom_height > 0) {
        nx = win.width = PNLBLK.custom_width;
        ny = win.height = PNLBLK.custom_height;
        win.i1 = win.j1 = 1;
    }
    const bool empty = nx < 1 || ny < 1 || win.width < 1 || win.height < 1 || !grid;
    const bool dneg = begins(vw, "DNEG"), dpos = begins(vw, "DPOS");
    // Where the window is the whole grid and nothing writes into the values,
    // they are drawn where they lie; otherwise from a copy of the window.
    const bool whole =
        win.i1 == 1 && win.j1 == 1 && win.width == entry_nx && win.height == entry_ny;
    // The kit's fills write into their values only a missing value other
    // than GMISS (made GMISS): a whole grid without one is filled where it
    // lies, unchanged, and no copy of it is made.
    const bool kit = PNLBLK.contour_mode >= 1 && PNLBLK.contour_mode <= 5;
    const bool fill_in_place =
        whole && !empty && !dneg && !dpos &&
        (PNLBLK.contour_mode == 3 || PNLBLK.contour_mode == 4) &&
        std::all_of(grid, grid + points, [](float v) { return !is_absent(v) || v == GMISS; });
    const bool copied = !whole || (kit && !fill_in_place) || dneg || dpos;
    std::vector<float> work;
    float largest = -9.0e31f, smallest = 9.0e31f;
    if (!empty && copied) copy_window(grid, entry_nx, entry_ny, win, work, largest, smallest);
    const std::span<float> values =
        copied ? std::span<float>(work) : std::span<float>(grid, empty ? 0 : points);

    if (MSCBLK.single_contour && WINBLK.window_set != 1) --WINBLK.window_set;

    // Page and overlay bookkeeping, and the picture started on the map.
    begin_plot(view == 'X' ? 'X' : 'M');

    const auto end = [&] {
        nx = entry_nx;
        ny = entry_ny;
        WINBLK.label_scaling = 0;
        MSCBLK.contour_labels = false;
        trace("doqcon end ");
    };
    if (empty) return end();

    const int32_t wx = win.width, wy = win.height;
    bool plot_values = true;
    if (values_only || (ew.size() >= 4 && ew[3] == 'D')) {
        // Values, boxes or marks only.
    } else if (PNLBLK.contour_mode >= 1 && PNLBLK.contour_mode <= 5) {
        kit_contours(values, wx, wy);
        // A fill covers the section's frame: drawn again over it.
        if (view == 'X' && PNLBLK.contour_mode >= 3) draw_section_frame(wx, wy);
    } else {
        if (dneg || dpos) {
            const float T = 0.001f * (largest - smallest);
            const float saved_high = PNLBLK.contour_high, saved_low = PNLBLK.contour_low;
            const int32_t saved_pattern = CLRSTA.pattern;
            PNLBLK.contour_high = dneg ? 0.0f : T;
            CLRSTA.pattern = dneg ? 2 : 0;
            CLRNUM(entry_colour);
            SETCOLR(static_cast<int16_t>(OVLCNT + 1));
            take_colour(entry_colour);
            float interval = WINBLK.interval;
            CTOUR(work, wx, wy, interval);
            WINBLK.label_scaling = saved_scaling;
            PNLBLK.contour_high = saved_high;
            copy_window(grid, entry_nx, entry_ny, win, work, largest, smallest);

            PNLBLK.contour_low = dpos ? T : 0.0f;
            CLRSTA.pattern = dpos ? 2 : 0;
            CLRNUM(entry_colour);
            SETCOLR(static_cast<int16_t>(OVLCNT + 1));
            take_colour(entry_colour);
            interval = WINBLK.interval;
            CTOUR(work, wx, wy, interval);
            PNLBLK.contour_low = saved_low;
            CLRSTA.pattern = saved_pattern;
            CLRNUM(entry_colour);
            SETCOLR(static_cast<int16_t>(OVLCNT + 1));
        } else {
            take_colour(entry_colour);
            float interval = WINBLK.interval;
            CTOUR(values, wx, wy, interval);
        }
        WINBLK.label_scaling = saved_scaling;
        plot_values = asks_for_marks(ew);
    }
    WINBLK.interval = saved_interval;

    if (plot_values) {
        float size = 0.01f;
        if (begins(vw, "BOX")) {
            if (codes[3] > 9) return end(); // "BOX" without a digit: nothing
            size = -(codes[3] + 1) * 0.005f;
        }
        // A section's values are laid out between its lines, with labels
        // at its edges; the marks of the extremes words stay the plan
        // view's.
        if (view == 'X' && begins(vw, "DAT") && !asks_for_marks(ew))
            draw_section_values(values, wx, wy, value_offset(vw));
        else
            PRTVAL(values, wx, wy, WINBLK.interval, size, 0.0f, value_offset(vw), vw, ew);
    }
    end();
}
