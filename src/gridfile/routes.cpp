#include "gridfile/routes.h"

namespace nimbo {

GridfileRoutes& gridfile_routes() {
    static GridfileRoutes routes = GridfileRoutes::standard();
    return routes;
}

} // namespace nimbo
