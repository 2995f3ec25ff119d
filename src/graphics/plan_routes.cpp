#include "graphics/plan_routes.h"
#include "kit/record_resets.h"

namespace nimbo {

PlanRoutes& plan_routes() {
    static PlanRoutes routes = PlanRoutes::standard();
    return routes;
}

// A test's doubles give way to the program's own routines.
NIMBO_RECORD_RESET(plan_routes, plan_routes() = PlanRoutes::standard());

} // namespace nimbo
