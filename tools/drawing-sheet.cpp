// Draws a sheet of the drawing layers' lines and shapes on a 1000x800 panel
// and saves it as a PNG: dash patterns, software widths, smoothing, clipped
// fills, arcs, sectors and kinked arrows. For looking at what the layers
// draw.
//
//   drawing-sheet OUT.PNG
#include <QImage>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/options.h"
#include "graphics/attributes.h"
#include "graphics/fill.h"
#include "graphics/pen.h"
#include "graphics/polyline.h"
#include "graphics/primitives.h"
#include "graphics/raster.h"
#include "graphics/records.h"
#include "kit/kit.h"
#include "kit/surface.h"

namespace {

using Pixels = std::vector<int32_t>;

void label(int32_t x, int32_t y, const std::string& text) {
    float wx, wy;
    IGrUnitsFromPixels(static_cast<float>(x), static_cast<float>(y + 8), wx, wy);
    IGrColourN(0);
    IGrCharOut(wx, wy, text);
}

void line_type(int32_t type, int32_t width) {
    int32_t a, b, c, d;
    nimbo::DrawStatus st;
    DSLINE(type, 1, width, 1, a, b, c, d, st);
    nimbo::ignore_status(st); // a sheet of samples: what it draws is looked at
}

void iline(const Pixels& x, const Pixels& y) {
    nimbo::DrawStatus st;
    ILINE(x, y, st);
    nimbo::ignore_status(st); // a sheet of samples: what it draws is looked at
}

} // namespace

constexpr const char* kUsage =
    "usage: drawing-sheet OUT.PNG\n"
    "Draws the drawing layers' lines and shapes (dash patterns, widths, fills, arcs,\n"
    "arrows) on a 1000 x 800 panel and saves the sheet as OUT.PNG.\n";

int main(int argc, char** argv) {
    if (auto stop = nimbo::tools::answer_options(argc, argv, "drawing-sheet", kUsage)) return *stop;
    if (argc != 2) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    int qt_argc = 1;
    nimbo::kit_start(qt_argc, argv, true);
    nimbo::open_window(nimbo::kMainWindow, 1000, 800);
    SETGRAPHICSPARMS();
    DINIT();
    GINIT();
    HINIT();
    SETGRAPHICSPARMS();
    nimbo::DrawStatus st;

    // Dash patterns, one pixel wide.
    const int32_t types[] = {1, 2, 12, 32, 3, 4, 5, 6, 7, 8, 9, 10, 20, 150};
    int32_t y = 770;
    for (int32_t t : types) {
        label(20, y, "TYPE " + std::to_string(t));
        IGrColourN(WRGB(128, 0, 0));
        line_type(t, 1);
        iline({120, 460}, {y, y});
        y -= 18;
    }

    // Widths drawn by the layers, and dots of pattern 0 as discs.
    int32_t x = 520;
    for (int32_t w : {1, 2, 3, 4, 5, 8}) {
        label(x, 770, "W" + std::to_string(w));
        IGrColourN(WRGB(0, 128, 0));
        line_type(1, w);
        iline({x, x + 30, x + 60, x + 30}, {750, 690, 720, 620});
        x += 75;
    }
    line_type(10, 5);
    IGrColourN(WRGB(0, 0, 128));
    iline({520, 960}, {590, 590});
    label(520, 600, "TYPE 10, WIDTH 5: DISCS");

    // Smoothing: the raw zigzag and its parametric curve (DLINE: 3 wide).
    line_type(1, 1);
    IGrColourN(WRGB(160, 160, 160));
    const std::vector<float> zx{40, 110, 180, 250, 320, 390, 460},
        zy{410, 490, 390, 500, 370, 460, 420};
    DLINE(zx, zy, st);
    nimbo::DRWBLK.SMOKND = 2;
    nimbo::DRWBLK.SMODNS = 1;
    line_type(1, 1);
    IGrColourN(WRGB(0, 0, 192));
    DLINE(zx, zy, st);
    nimbo::DRWBLK.SMOKND = 1;
    IGrColourN(WRGB(192, 0, 192));
    std::vector<float> sy(zy);
    for (float& v : sy)
        v -= 150;
    std::vector<float> sx(zx);
    DLINE(sx, sy, st);
    nimbo::DRWBLK.SMOKND = 0;
    nimbo::DRWBLK.SMODNS = 0;
    label(20, 505, "SMOOTHED: CURVE (BLUE), SPLINE (MAGENTA)");

    // Fills: inside, cut at the right edge, and across the lower left corner.
    IGrColourN(WRGB(255, 160, 0));
    IFILL(Pixels{520, 640, 580}, Pixels{400, 420, 520}, st);
    IFILL(Pixels{930, 1060, 1060, 930}, Pixels{380, 380, 480, 480}, st);
    IFILL(Pixels{-60, 120, 60}, Pixels{60, -40, 140}, st);
    line_type(1, 1);
    IGrColourN(0);
    iline({520, 640, 580, 520}, {400, 420, 520, 400}); // outline over the fill
    label(660, 520, "FILLS: INSIDE, CUT AT EDGES");

    // Arcs, circles, a filled half disc, sectors and kinked arrows.
    std::array<float, 4> ends{};
    IGrColourN(WRGB(0, 96, 96));
    line_type(1, 1);
    ICIRC(560, 260, 40, 16, st);
    IARC(680, 260, 50, 30, 24, 30, 300, ends, false, false, st);
    IARC(800, 260, 40, 40, 16, 0, 180, ends, true, true, st);
    IQUAD(900, 260, 40, 0, 90, 0, 0, st);
    IQUAD(900, 260, 40, 180, 270, 4, 4, st);
    label(520, 320, "CIRCLE, ARC, HALF DISC, SECTORS");
    IGrColourN(WRGB(192, 0, 0));
    nimbo::DRWBLK.SLNSIZ = 0.6f;
    for (int32_t k = 0; k < 4; ++k) {
        nimbo::DRWBLK.SLNTYP = k % 2 ? 25 : 24;
        nimbo::DRWBLK.SLNSTR = k < 2 ? 50 : 30;
        const int32_t ax[2] = {540 + 110 * k, 620 + 110 * k}, ay[2] = {80, 170};
        IKINK(ax, ay, st);
    }
    IGrColourN(WRGB(192, 0, 0));
    const int32_t sx2[2] = {80, 100}, sy2[2] = {200, 210};
    nimbo::DRWBLK.SLNTYP = 24;
    IKINK(sx2, sy2, st);
    nimbo::ignore_status(st); // a sheet of samples: what it draws is looked at
    label(520, 190, "KINKED ARROWS 24, 25 (50 % AND 30 %)");

    const QImage img = nimbo::window_image(nimbo::kMainWindow);
    if (!img.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
