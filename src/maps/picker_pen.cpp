#include "maps/picker_pen.h"

#include <cstdlib>

#include "graphics/pen.h"
#include "graphics/records.h"
#include "kit/record_resets.h"
#include "kit/recorder.h"

using namespace nimbo;

namespace {

int32_t calls = -1; // calls since the last end of a drawing
NIMBO_RECORD_RESET(picker_pen_calls, calls = -1);

} // namespace

void PLOTMAPSELECT(float x, float y, int32_t pen) {
    record_call("PLOTMAPSELECT", {x, y, static_cast<double>(pen)});
    int32_t c = std::abs(pen);
    if (calls == -1 && pen == 0) c = 4;
    calls = calls == -1 ? 1 : calls + 1;
    if (c == 3) x += 1000;
    if (c == 4) x += 4000;
    if (c == 999) {
        calls = -1;
        return;
    }
    if (x < -190 || y < -190) return;
    // Straight to the pen layer: a page being recorded does not take it.
    const int32_t recording = PAGUNT;
    PAGUNT = 0;
    if (x <= 100) {
        PLOT(x, y, 2);
    } else if (y <= 1.0e20f) {
        if (x >= 4000 && x <= 5050)
            PLOT(x - 4000, y, 4);
        else
            PLOT(x - 1000, y, 3);
    }
    PAGUNT = recording;
}
