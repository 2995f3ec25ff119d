// Plan-view routines whose code is still being written: each draws
// nothing and says so in the log.
#include "core/console/not_yet.h"
#include "planview/fronts.h"

using nimbo::not_yet_available;

void PLOTFRONT(int32_t& status) {
    status = not_yet_available("PLOTFRONT");
}
