#include "kit/picture_routes.h"
#include "kit/record_resets.h"

nimbo::PictureRoutes& nimbo::picture_routes() {
    static PictureRoutes routes = PictureRoutes::standard();
    return routes;
}

// A test's doubles give way to the program's own routines.
NIMBO_RECORD_RESET(picture_routes, nimbo::picture_routes() = nimbo::PictureRoutes::standard());
