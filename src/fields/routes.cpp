#include "fields/routes.h"
#include "kit/record_resets.h"

namespace nimbo {

FieldRoutes& field_routes() {
    static FieldRoutes routes = FieldRoutes::standard();
    return routes;
}

// A test's doubles give way to the program's own routines.
NIMBO_RECORD_RESET(field_routes, field_routes() = FieldRoutes::standard());

} // namespace nimbo
