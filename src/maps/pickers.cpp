#include "maps/pickers.h"

#include "kit/recorder.h"

void PLOTMAPSELECT(float x, float y, int32_t pen) {
    nimbo::record_call("PLOTMAPSELECT", {x, y, static_cast<double>(pen)});
}
