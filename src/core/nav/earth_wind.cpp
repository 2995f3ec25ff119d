/*
 * Works out the angle between a Lambert or polar-stereographic grid's axes and the earth's at a
 * longitude, and turns wind components by it. The resolution flag and winds_turned_as_read
 * together decide whether the components lie along the grid's axes. Where they do not,
 * grid_wind_axes hands back the identity rotation, so turn_wind_to_earth leaves the components
 * unchanged.
 */
#include "core/nav/earth_wind.h"
#include "core/nav/kgds_words.h"
#include "core/nav/map_fields.h"

#include <cmath>

namespace {

constexpr double kRadian = 0.017453292519943295;

} // namespace

bool nimbo::winds_turned_as_read(const Kgds& k) {
    const int32_t projection = k[kgds::kProjection];
    return (projection == 3 || projection == 5) && (k[kgds::kResolution] & 8) == 0 &&
           map_fields_exact(k);
}

void nimbo::grid_wind_axes(const Kgds& k, float lon, float& crot, float& srot) {
    crot = 1.0f;
    srot = 0.0f;
    const int32_t projection = k[kgds::kProjection];
    if ((projection != 3 && projection != 5) ||
        ((k[kgds::kResolution] & 8) == 0 && !winds_turned_as_read(k)))
        return;
    const auto conformal = kgds::view<kgds::conformal>(k);
    const double h = (conformal[kgds::conformal::kPole] & 128) != 0 ? -1.0 : 1.0;
    double cone = 1.0;
    if (projection == 3) {
        // The constant of the tangent or secant cone.
        const auto lambert = kgds::view<kgds::lambert>(k);
        const double a = lambert[kgds::lambert::kLatin1] * 0.001 * kRadian,
                     b = lambert[kgds::lambert::kLatin2] * 0.001 * kRadian;
        // Equal latitudes would make the two-latitude formula 0/0, so the tangent cone takes the
        // sine of its latitude: 25 degrees gives about 0.423, and a point 10 degrees east then
        // turns by 4.23 degrees.
        cone =
            a == b
                ? std::sin(h * a)
                : std::log(std::cos(a) / std::cos(b)) /
                      std::log(std::tan((h * M_PI / 2 - a) / 2) / std::tan((h * M_PI / 2 - b) / 2));
    }
    // Longitude east of the orientation meridian, within -180..180.
    const double east =
        std::remainder(-lon - conformal[kgds::conformal::kOrientation] * 0.001, 360.0);
    // Clockwise about the north pole, counter-clockwise about the south.
    const double turn = cone * east * kRadian;
    crot = static_cast<float>(std::cos(turn));
    srot = static_cast<float>(h * std::sin(turn));
}

void nimbo::turn_wind_to_earth(const Kgds& k, float lon, float& u, float& v) {
    float c = 1, s = 0;
    grid_wind_axes(k, lon, c, s);
    // Both inputs are copied first, since u is overwritten before v is worked out.
    const float gu = u, gv = v;
    u = c * gu + s * gv;
    v = c * gv - s * gu;
}
