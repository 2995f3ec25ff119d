#include "kit/picture_routes.h"

nimbo::PictureRoutes& nimbo::picture_routes() {
    static PictureRoutes routes = PictureRoutes::standard();
    return routes;
}
