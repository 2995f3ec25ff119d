#include "command/draw_routes.h"

namespace nimbo {

DrawRoutes& draw_routes() {
    static DrawRoutes routes = DrawRoutes::standard();
    return routes;
}

} // namespace nimbo
