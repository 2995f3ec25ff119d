/*
 * Draws pen movements on the surface in units of a 0 to 1 square and, while a page is being
 * recorded, appends the same movements to it. PLOT takes those units directly; PLOTPX takes pixels
 * and scales them by factors that SETGRAPHICSPARMS derives from the window size, so it depends on
 * that set-up having run.
 */
#include "graphics/pen.h"

#include <cmath>

#include "core/state/panels.h"
#include "core/state/run_flags.h"
#include "graphics/page_file.h"
#include "graphics/records.h"
#include "kit/surface.h"

namespace {

// Whole pixels of a pixel position, toward zero; positions beyond the range
// of a pixel count are held at its ends.
int32_t truncate_pixel(float v) {
    // Written so that a NaN also gets the lower bound; converting one to an integer is undefined.
    if (!(v > -1.0e9f)) return -1000000000;
    if (v > 1.0e9f) return 1000000000;
    return static_cast<int32_t>(v);
}

void pen_from(float x, float y, int32_t pen) {
    using namespace nimbo;
    // Codes above 4 draw nothing and can only reach the page file. Of the rest, those other than 2
    // and 3 mark a single point.
    if (pen <= 4) {
        if (pen == 3) {
            IGrMoveTo(x, y);
        } else if (pen == 2) {
            IGrLineTo(x, y);
        } else {
            IGrMoveTo(x, y);
            IGrLineTo(x, y);
        }
    }
    if (PAGUNT == 1) {
        DRWBLK.record_colour = static_cast<int16_t>(CLRSTA.index);
        write_pen_record(x, y, static_cast<int16_t>(CLRSTA.index), pen,
                         static_cast<int16_t>(OVLCNT));
    }
}

} // namespace

void PLOT(float x, float y, int32_t pen) {
    if (pen == 999) return;
    pen_from(x, y, pen);
}

void PLOTPX(float x, float y, int32_t pen) {
    using nimbo::PNLBLK;
    // The replay reads x and y of this code as a line count and a label number, so they must not
    // be scaled as pixels.
    if (pen == 10) {
        pen_from(x, y, pen);
        return;
    }
    int32_t i = truncate_pixel(x);
    int32_t j = truncate_pixel(y);
    if (pen == 18) {
        i = PNLBLK.width + 1;
        j = PNLBLK.height + 1;
    }
    // In a window 800 pixels wide, x = 400.7 becomes pixel 400 and then 0.5.
    pen_from(static_cast<float>(i) * PNLBLK.sx, static_cast<float>(j) * PNLBLK.sy, pen);
}

void SETGRAPHICSPARMS() {
    using namespace nimbo;
    // Four panels divide the base sizes below by 4, so SMOSTP becomes 7.5 instead of 30.
    const float s = PNLBLK.panels == 4 ? 4.0f : 1.0f;
    IGrUnits(0, 0, 1, 1);
    int32_t W = 0, H = 0;
    IGrUnitsToPixels(1, 1, W, H);
    const float A = static_cast<float>(W) / static_cast<float>(H);
    int32_t RH = A >= 1.7f ? 13 : 14;
    int32_t CW = 8;
    if (H < 700) {
        CW = 6;
        RH = 12;
    }
    if (A == 1.976816f) RH = 14;

    PnlBlk& p = PNLBLK;
    p.width = W;
    p.height = H;
    p.aspect = p.aspect2 = A;
    p.row_height = RH;
    p.char_width = CW;
    p.sx = 1.0f / static_cast<float>(W);
    p.sy = 1.0f / static_cast<float>(H);
    p.row_world = p.row_world2 = static_cast<float>(RH) * p.sy;
    p.cell_width = static_cast<float>(CW + 2) * p.sx;
    // A height of 800 with rows of 14 gives 57 whole rows, covering 798 of the pixels.
    p.rows_fit = std::trunc(static_cast<float>(H) / static_cast<float>(RH));
    p.rows_height = p.rows_fit * p.row_world;
    p.text_rows = H / RH;

    SKWBLK.left = SKWBLK.bottom = 100;
    SKWBLK.right = W - 100;
    SKWBLK.top = H - 100;

    DrwBlk& d = DRWBLK;
    d.TXTBAS = 1 / s;
    d.ARWBAS = 5 / s;
    d.BRBBAS = 20 / s;
    d.MRKBAS = 1 / s;
    d.SYMBAS = 2 / s;
    d.SYMWFC = 1.4f / s;
    d.AHDBAS = 25 / s;
    d.SMOSTP = 30 / s;
    d.PATSCL = 2 / s;
    d.size_words = {2 / s, 13.5f / s, 20 / s, 5 / s};
    d.extents1 = d.extents2 = {0, 0, W, H};
    d.HWTYPF = d.HWWIDF = d.hw_switch3 = d.hw_switch4 = d.DEVDSH = 1;
    d.DEVASP = A;
    d.TXTSIZ = static_cast<float>(RH - 2);
    d.TXTFNT = 31;
    d.TXTHWF = 1;
    d.TXTSCL = 1.0f;

    VIEWPT.left = 0;
    VIEWPT.bottom = 0;
    VIEWPT.right = W;
    VIEWPT.top = H;
    VIEWPT.xdir = W >= 0 ? 1 : -1;
    VIEWPT.ydir = H >= 0 ? 1 : -1;
    VIEWPT.extents = {0, 0, static_cast<float>(W), static_cast<float>(H)};

    WGrTextFont(103, 0, p.cell_width, p.row_world);
}

void CLRSCRN() {
    WindowClear(nimbo::CLRSTA.background_rgb);
}
