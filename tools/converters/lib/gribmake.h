// GRIB2 messages made from ecCodes' own sample template, for the tests and
// the benchmark of the converters.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace nimbo::converters {

struct LatLonMessage {
    long ni = 16, nj = 31;
    double lat1 = 90, lon1 = 0;                    // first point; rows run south from it
    double step = 1.25;                            // degrees, both directions
    long discipline = 0, category = 0, number = 0; // temperature
    long level_type = 100;
    long level = 50000;       // Pa
    long template_number = 0; // product definition template (9: probability)
    long date = 20261212, time = 1200, step_hours = 0;
    std::string packing = "grid_simple";
    std::function<double(double lat, double lon)> value;
};

// The encoded message; empty when ecCodes refuses a setting.
std::vector<unsigned char> make_latlon_message(const LatLonMessage& m);

} // namespace nimbo::converters
