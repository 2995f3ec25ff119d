#include "command/draw_routes.h"
#include "kit/record_resets.h"

namespace nimbo {

DrawRoutes& draw_routes() {
    static DrawRoutes routes = DrawRoutes::standard();
    return routes;
}

// A test's doubles give way to the program's own routines.
NIMBO_RECORD_RESET(draw_routes, draw_routes() = DrawRoutes::standard());

} // namespace nimbo
