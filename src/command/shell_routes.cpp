#include "command/shell_routes.h"
#include "kit/record_resets.h"

namespace nimbo {

ShellRoutes& shell_routes() {
    static ShellRoutes routes = ShellRoutes::standard();
    return routes;
}

// A test's doubles give way to the program's own routines.
NIMBO_RECORD_RESET(shell_routes, shell_routes() = ShellRoutes::standard());

} // namespace nimbo
