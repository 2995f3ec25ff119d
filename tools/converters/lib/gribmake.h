// GRIB2 messages made from ecCodes' own sample template, for the tests and
// the benchmark of the converters.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <eccodes.h>

namespace nimbo::converters {

struct LatLonMessage {
    long ni = 16, nj = 31;
    double lat1 = 90, lon1 = 0;                    // first point; rows run south from it
    bool rows_north = false;                       // or north from it (scanned south to north)
    double step = 1.25;                            // degrees, both directions
    long discipline = 0, category = 0, number = 0; // temperature
    long level_type = 100;
    long level = 50000;       // Pa
    long template_number = 0; // product definition template (9: probability)
    long date = 20261212, time = 1200, step_hours = 0;
    std::string packing = "grid_simple";
    // Rows in alternate directions: the message's rows of odd index (from
    // 0, from the first row) hold their values from the east.
    bool alternate_rows = false;
    // Values packed to this decimal scale factor D (multiples of 10^-D, no
    // binary scaling) as NCEP packs them; unset: 16 bits a value.
    std::optional<long> decimal_scale{};
    // Values packed at this many bits a value, as the producer's binary
    // scale (2^E, E < 0 for a field spanning less than 2^bits) fits them;
    // unset: 16.
    std::optional<long> bits{};
    // A value of kUndefined marks a point without a value (a bitmap then
    // carries the defined points).
    std::function<double(double lat, double lon)> value;
    // Another grid of ni x nj points in place of the latitude/longitude
    // one (it sets the grid's keys, returning ecCodes' error); the values
    // are placed as on the latitude/longitude grid.
    std::function<int(codes_handle*)> grid{};
};
inline constexpr double kUndefined = 9999.0;

// The encoded message; empty when ecCodes refuses a setting.
std::vector<unsigned char> make_latlon_message(const LatLonMessage& m);

// A polar stereographic message of the northern hemisphere, true at 60 N,
// with the values of `value` (NCEP's 53 x 57 grid 5 by default, the pole
// at its point 27, 49).
struct PolarMessage {
    long nx = 53, ny = 57;
    double lat1 = 7.647, lon1 = 226.557; // first point
    double lov = 255.0;                  // orientation
    double dx = 190500.0;                // metres
    std::function<double(long i, long j)> value;
};
std::vector<unsigned char> make_polar_message(const PolarMessage& m);

// A Lambert conformal message true at 25 N along 265 E, 280 K at 500 hPa at
// every point: by default 93 x 65 points of 81.27 km (NCEP's grid 211).
struct LambertMessage {
    long nx = 93, ny = 65;
    double lat1 = 12.19, lon1 = 226.541; // first point
    double dx = 81270.5;                 // metres, both directions
    long shape = 6;                      // of the earth: 6 a sphere, 5 the WGS84 ellipsoid
    long radius = 0;                     // metres, of the sphere of shape 1
};
std::vector<unsigned char> make_lambert_message(const LambertMessage& m);
// Sets the keys of the Lambert conformal grid `m` on a message.
int set_lambert_grid(codes_handle* h, const LambertMessage& m);
// NCEP's grid 211 on the earth of shape `shape`.
std::vector<unsigned char> make_lambert_message(long shape);

// A wave model's significant wave height on a Mercator grid true at 20 N,
// whose header's last latitude lies half a row beyond where its rows, Dj
// apart, reach (NCEP's wave model grid of 2517 x 1793 points of 7 km from
// 15 S 130 E has it so): one GRIB2 message at hour 6, packed as NCEP packs
// its runs (complex packing with spatial differencing, centimetres), land
// (a band of points along a made-up coast) without values. Written to
// `file`; false when ecCodes refuses the message or the file cannot be
// written.
bool write_mercator_wave_field(const std::string& file, long nx, long ny);

// `count` distinct fields of a model run on an nx x ny latitude/longitude
// grid of 0.1 degree (`lambert`: a Lambert conformal grid of 81.27 km,
// NCEP's grid 211 for 93 x 65 points, as a regional run has it), one GRIB2
// message each, packed as NCEP packs its runs (complex packing with
// spatial differencing, to a decimal scale): temperature, heights,
// humidity and winds at successive pressure levels, every field its own
// smooth pattern. Written to `file`; false when ecCodes refuses a message
// or the file cannot be written.
bool write_distinct_fields(const std::string& file, int count, long nx, long ny,
                           bool lambert = false);

// An ensemble's pressure-level analyses in GRIB1 as ECMWF keeps a
// reanalysis' members (its local definition 1: the control "cf" and the
// perturbed "pf" members): `members` members at `times` analysis times six
// hours apart, each with temperature and geopotential at 850 and 500 hPa,
// on a global latitude/longitude grid of `step` degrees, 16 bits a value.
// Written to `file`; false when ecCodes refuses a message or the file
// cannot be written.
bool write_member_fields(const std::string& file, int members, int times, double step);

// The fields of the GRIB2 run `source` on a global latitude/longitude grid
// (rows from the north, the first column at 0 E) laid onto the Lambert
// conformal grid `m` as a regional run holds them: each message's product
// words kept (its model named by `process`, NCEP's generating process: 84
// for the NAM), its values interpolated bilinearly between the four points
// around each point of `m` (none where one of them has none), packed as
// the source packs them where ecCodes can (a constant field stays simply
// packed); each field of a message that holds several a message of its
// own. Written to `file`; false when the source cannot be read, ecCodes
// refuses a message or the file cannot be written.
bool write_lambert_run(const std::string& source, const std::string& file, const LambertMessage& m,
                       long process = 84);

// A message of ecCodes' sample `sample` whose grid `grid` sets (returning
// ecCodes' error), with 280 K at 500 hPa at every point.
std::vector<unsigned char> make_sample_message(const char* sample,
                                               const std::function<int(codes_handle*)>& grid);

} // namespace nimbo::converters
