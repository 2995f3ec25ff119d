#include "pgdwriter/sample.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/nav/earth.h"

namespace nimbo::pgdwriter {

namespace {

constexpr double kPi = 3.14159265358979;
constexpr double kRad = kPi / 180.0;
constexpr double kG = 9.80665;
constexpr double kEarth = nimbo::kEarthRadius;
constexpr double kOmega = 7.292e-5;

// The levels and their mean state: height (m), temperature (K), half the
// height fall across the jet (m), half the temperature fall (K), wave height
// amplitude (m), relative humidity (%), vertical-motion weight.
struct Level {
    const char* code;
    double p;
    double z, t, dz, dt, zw, rh, w;
};
constexpr std::array<Level, 6> kLevels{{
    {"1000", 1000, 110, 287, 35, 12, 90, 80, 0.35},
    {" 850", 850, 1460, 279, 90, 11, 95, 75, 0.75},
    {" 700", 700, 3010, 270, 160, 10, 105, 65, 1.0},
    {" 500", 500, 5570, 254, 290, 9, 125, 50, 0.9},
    {" 300", 300, 9160, 228, 450, 6, 150, 40, 0.5},
    {" 250", 250, 10360, 220, 500, 4, 160, 35, 0.3},
}};

constexpr double kJetLat = 45.0;   // centre of the baroclinic zone
constexpr double kJetWidth = 11.0; // degrees
constexpr double kWaveWidth = 14.0;
constexpr double kWaveNumber = 5.0; // waves around the globe
constexpr double kPhaseSpeed = 9.0; // degrees of longitude a day, eastward
constexpr double kTilt = 22.0;      // westward shift of the wave from 1000 to 250 hPa, degrees

double growth(double hour) {
    return 1.0 + 0.6 * hour / 24.0;
}

// Phase of the wave at a level: troughs where cos(phase) = 1.
double phase(double lon, double p, double hour) {
    const double shift = -100.0 - kTilt * (1000.0 - p) / 750.0 + kPhaseSpeed * hour / 24.0;
    return kWaveNumber * (lon - shift) * kRad;
}
double envelope(double lat) {
    const double y = (lat - kJetLat) / kWaveWidth;
    return std::exp(-y * y);
}

// Height and its derivatives per radian of latitude and longitude.
struct Height {
    double z, dz_dlat, dz_dlon;
};
Height height(const Level& L, double lat, double lon, double hour) {
    const double y = (lat - kJetLat) / kJetWidth;
    const double th = std::tanh(y);
    const double env = envelope(lat);
    const double a = L.zw * growth(hour);
    const double ph = phase(lon, L.p, hour);
    Height h;
    h.z = L.z - L.dz * th - a * std::cos(ph) * env;
    const double yw = (lat - kJetLat) / kWaveWidth;
    const double denv_dlat = env * (-2.0 * yw / kWaveWidth); // per degree
    h.dz_dlat = (-L.dz * (1.0 - th * th) / kJetWidth - a * std::cos(ph) * denv_dlat) / kRad;
    h.dz_dlon = a * kWaveNumber * std::sin(ph) * env;
    return h;
}

// Geostrophic wind, earth-relative (m/s); the Coriolis parameter is held
// above its value at 18 degrees so the tropics stay calm.
void geostrophic(const Level& L, const Point& pt, double hour, double& u, double& v) {
    const double lat = pt.lat;
    const double f = 2.0 * kOmega * std::sin(std::max(std::fabs(lat), 18.0) * kRad);
    const Height h = height(L, lat, pt.lon, hour);
    u = -kG / (f * kEarth) * h.dz_dlat;
    v = kG / (f * kEarth * std::cos(lat * kRad)) * h.dz_dlon;
}

// Temperature (K): warm ahead of the trough, a quarter wave east.
double temperature(const Level& L, double lat, double lon, double hour) {
    const double y = (lat - kJetLat) / kJetWidth;
    const double ph = phase(lon, L.p, hour) - kPi / 2.0;
    return L.t - L.dt * std::tanh(y) - 3.5 * growth(hour) * std::cos(ph) * envelope(lat) -
           0.25 * std::max(0.0, 25.0 - lat);
}

// Rising motion ahead of the trough, sinking behind it (Pa/s).
double omega(const Level& L, double lat, double lon, double hour) {
    return -0.35 * L.w * growth(hour) * std::sin(phase(lon, L.p, hour)) * envelope(lat);
}

double humidity(const Level& L, double lat, double lon, double hour) {
    const double rh = L.rh - 40.0 * omega(L, lat, lon, hour) / (0.35 * growth(hour)) +
                      10.0 * std::sin(0.07 * lon * kPi) * std::cos(0.09 * lat * kPi);
    return std::clamp(rh, 3.0, 100.0);
}

// Sea-level pressure (Pa): lows under the 1000 hPa troughs, a subtropical
// ridge.
double sea_level_pressure(double lat, double lon, double hour) {
    const Level& L = kLevels[0];
    const double z1000 = height(L, lat, lon, hour).z;
    return 100.0 * (1000.0 + z1000 / 8.0) + 500.0 * std::exp(-std::pow((lat - 30.0) / 8.0, 2));
}

// Surface pressure (Pa): sea-level pressure over a gentle terrain of two
// north-south ridges.
double surface_pressure(double lat, double lon, double hour) {
    const double west = 1500.0 * std::exp(-std::pow((lon + 112.0) / 6.0, 2)) *
                        std::exp(-std::pow((lat - 42.0) / 14.0, 2));
    const double east = 500.0 * std::exp(-std::pow((lon + 80.0) / 3.0, 2)) *
                        std::exp(-std::pow((lat - 38.0) / 6.0, 2));
    return sea_level_pressure(lat, lon, hour) * std::exp(-(west + east) / 8000.0);
}

// The grid: Lambert conformal, tangent at 25 N.
constexpr double kGridLength = 81271.0; // m
constexpr double kTrueLat = 25.0;

// Map scale of the tangent Lambert cone at a latitude.
double lambert_scale(double lat) {
    const double n = std::sin(kTrueLat * kRad);
    const double t0 = std::tan(kPi / 4.0 + kTrueLat * kRad / 2.0);
    const double t = std::tan(kPi / 4.0 + lat * kRad / 2.0);
    return std::cos(kTrueLat * kRad) / std::cos(lat * kRad) * std::pow(t0 / t, n);
}

} // namespace

FileSpec sample_spec() {
    FileSpec s;
    s.model = kSampleModel;
    // Lambert conformal, 90 x 60 points of 81.271 km, tangent at 25 N,
    // oriented along 95 W.
    s.kgds = {3, 90, 60, 12190, 226541, 8, 265000, 81271, 81271, 0, 64, 25000, 25000};
    s.year = 2026;
    s.month = 12;
    s.day = 12;
    s.hour = 0;
    for (int16_t hour = 0; hour <= 24; hour += 6) {
        const double t = hour;
        for (const Level& L : kLevels) {
            s.fields.push_back(formula_field("HGHT", L.code, hour, [&L, t](const Point& p) {
                return static_cast<float>(height(L, p.lat, p.lon, t).z);
            }));
            s.fields.push_back(formula_field("TEMP", L.code, hour, [&L, t](const Point& p) {
                return static_cast<float>(temperature(L, p.lat, p.lon, t));
            }));
            // Grid-relative components, as the model grids carry them.
            s.fields.push_back(formula_field("UGRD", L.code, hour, [&L, t](const Point& p) {
                double u, v;
                geostrophic(L, p, t, u, v);
                return static_cast<float>(p.crot * u - p.srot * v);
            }));
            s.fields.push_back(formula_field("VGRD", L.code, hour, [&L, t](const Point& p) {
                double u, v;
                geostrophic(L, p, t, u, v);
                return static_cast<float>(p.srot * u + p.crot * v);
            }));
            s.fields.push_back(formula_field("RELH", L.code, hour, [&L, t](const Point& p) {
                return static_cast<float>(humidity(L, p.lat, p.lon, t));
            }));
            s.fields.push_back(formula_field("OMEG", L.code, hour, [&L, t](const Point& p) {
                return static_cast<float>(omega(L, p.lat, p.lon, t));
            }));
        }
        s.fields.push_back(formula_field("PRES", " SFC", hour, [t](const Point& p) {
            return static_cast<float>(surface_pressure(p.lat, p.lon, t));
        }));
        s.fields.push_back(formula_field("PMSL", " MSL", hour, [t](const Point& p) {
            return static_cast<float>(sea_level_pressure(p.lat, p.lon, t));
        }));
        s.fields.push_back(formula_field("PRES", " MSL", hour, [t](const Point& p) {
            return static_cast<float>(sea_level_pressure(p.lat, p.lon, t));
        }));
        // 2 m temperature and 10 m wind follow the lowest level.
        s.fields.push_back(formula_field("TEMP", "  2M", hour, [t](const Point& p) {
            return static_cast<float>(temperature(kLevels[0], p.lat, p.lon, t) + 1.5);
        }));
        // The map field the derivatives divide by: the distance on the
        // earth of one grid step (m), the grid length over the map scale.
        s.fields.push_back(formula_field("DMAP", " SFC", hour, [](const Point& p) {
            return static_cast<float>(kGridLength / lambert_scale(p.lat));
        }));
        // The Coriolis parameter and the turn of grid north from true north
        // (degrees clockwise), which the wind diagnostics read.
        s.fields.push_back(formula_field("FFFF", " SFC", hour, [](const Point& p) {
            return static_cast<float>(2.0 * kOmega * std::sin(p.lat * kRad));
        }));
        s.fields.push_back(formula_field("EDIR", " SFC", hour, [](const Point& p) {
            return static_cast<float>(std::atan2(p.srot, p.crot) / kRad);
        }));
    }
    return s;
}

} // namespace nimbo::pgdwriter
