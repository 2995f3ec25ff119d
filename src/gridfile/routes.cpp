#include "gridfile/routes.h"
#include "kit/record_resets.h"

namespace nimbo {

GridfileRoutes& gridfile_routes() {
    static GridfileRoutes routes = GridfileRoutes::standard();
    return routes;
}

// A test's doubles give way to the program's own routines.
NIMBO_RECORD_RESET(gridfile_routes, gridfile_routes() = GridfileRoutes::standard());

} // namespace nimbo
