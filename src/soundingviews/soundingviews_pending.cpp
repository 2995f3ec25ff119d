// Point displays whose code is still being written: each draws nothing,
// says so in the log and answers 301.
#include "core/console/not_yet.h"
#include "soundingviews/point_views.h"

using namespace nimbo;

void BUFKIT(float*, int32_t&, int32_t&, C90&, int32_t& status) {
    status = not_yet_available("BUFKIT");
}

