#include "planview/colour_bar.h"

#include <algorithm>
#include <cstdint>

#include "core/format/fortran_format.h"
#include "core/state/panels.h"
#include "graphics/colours.h"
#include "graphics/pen.h"
#include "graphics/records.h"
#include "kit/recorder.h"
#include "kit/surface.h"
#include "kit/trace.h"

void CLRBAR() {
    using namespace nimbo;
    record_call("CLRBAR", {});
    ClrSta& c = CLRSTA;
    if (TRCFLG) trace(ListLine("clrbar start") << c.pattern << c.pending);
    PLOTPX(0, 0, 20);
    PLOT(0, 0, 3);
    const int32_t H = PNLBLK.height;
    const int32_t rows = colour_bar_rows(H);
    const float row = H > 0 ? 1.0f / static_cast<float>(H) : 0.0f;
    // Everything the bar changes is given back: the colour numbers, the
    // pattern and the pen it finds.
    const ClrSta kept = c;
    const int32_t rgb = InfoGrScreen(35), type = InfoGraphics(1);
    const int16_t record_colour = DRWBLK.record_colour;
    // The bar's rows are cleared first: the gaps of the dashed and dotted
    // colours show the background, not what was drawn there.
    if (H > 0) WindowClear(c.background_rgb, 0, H - rows, std::max(PNLBLK.width, 1) - 1, H - 1);
    // The bar shows the colours themselves, not the black of overlays.
    c.over_fill = false;
    float x = 0;
    for (int32_t r = 1; r <= rows; ++r) {
        const float y = static_cast<float>(r - 1) * row;
        c.pending = 0;
        c.pattern = 0;
        PLOT(0, y, 3);
        x = 0;
        for (int16_t k = 1; k <= 35; ++k) {
            SETCOLR(k);
            x += 0.028571429f;
            PLOT(x, y, 2);
        }
    }
    PLOT(x, 0, 3);
    c = kept; // the colour numbers, the pattern, black over a fill
    DRWBLK.record_colour = record_colour;
    IGrColourN(rgb);
    IGrLineType(type);
    PLOTPX(0, 1, 20);
    if (TRCFLG) trace(ListLine("clrbar end") << c.pattern << c.pending);
}
