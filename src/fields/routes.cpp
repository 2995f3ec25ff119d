#include "fields/routes.h"

namespace nimbo {

FieldRoutes& field_routes() {
    static FieldRoutes routes = FieldRoutes::standard();
    return routes;
}

} // namespace nimbo
