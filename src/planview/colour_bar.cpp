#include "planview/colour_bar.h"

#include "core/format/fortran_format.h"
#include "core/state/panels.h"
#include "graphics/colours.h"
#include "graphics/pen.h"
#include "graphics/records.h"
#include "kit/recorder.h"
#include "kit/trace.h"

void CLRBAR() {
    using namespace nimbo;
    record_call("CLRBAR", {});
    ClrSta& c = CLRSTA;
    if (TRCFLG) trace(ListLine("clrbar start") << c.pattern << c.pending);
    PLOTPX(0, 0, 20);
    PLOT(0, 0, 3);
    const int32_t H = PNLBLK.height;
    const int32_t rows = H <= 600 ? 2 : (H < 1000 ? 4 : 6);
    const float row = H > 0 ? 1.0f / static_cast<float>(H) : 0.0f;
    const int32_t pattern = c.pattern, pending = c.pending;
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
    c.pattern = pattern;
    c.pending = pending;
    PLOTPX(0, 1, 20);
    if (TRCFLG) trace(ListLine("clrbar end") << c.pattern << c.pending);
}

void CLRNUM(int32_t colour) {
    nimbo::CLRSTA.pending = colour;
}
