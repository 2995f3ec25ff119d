#include "command/shell_routes.h"

namespace nimbo {

ShellRoutes& shell_routes() {
    static ShellRoutes routes = ShellRoutes::standard();
    return routes;
}

} // namespace nimbo
