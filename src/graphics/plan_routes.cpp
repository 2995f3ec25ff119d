#include "graphics/plan_routes.h"

namespace nimbo {

PlanRoutes& plan_routes() {
    static PlanRoutes routes = PlanRoutes::standard();
    return routes;
}

} // namespace nimbo
