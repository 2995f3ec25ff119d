// A field's decoded values (ecCodes' doubles in message order) placed in
// the stored order of its grid, scaled to the unit of its table line.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "gribgrid.h"
#include "pgdwriter/pak181.h"

namespace nimbo::converters {

// Decoded values that stand for "no value" (ecCodes' missing value, set
// before decoding).
constexpr double kNoValue = 1.0e38;

// How a grid's stored points lie in the message: for each row whether its
// points follow one another there (every row of most grids), and the
// largest message point the grid takes.
struct ValueRuns {
    std::vector<bool> contiguous;
    std::size_t largest = 0;
    std::size_t points = 0;
    // Whether the grid takes each of n values once, row by row.
    bool takes_all(std::size_t n) const;
};
// Of a grid of nx x ny stored points in the order `order`.
ValueRuns value_runs(const PointOrder& order, std::size_t nx, std::size_t ny);

// The decoded values that are neither "no value" nor a number below 1E25
// in size (not numbers among them), which no field may hold.
std::size_t values_beyond(std::span<const double> raw);

// out[k] := raw[order.at(k)] x scale + offset, or GMISS for "no value",
// over stored points k of rows of nx (`raw` holds more than runs.largest
// values); how many were no value, and how many of those placed were
// beyond (as values_beyond counts).
struct Placed {
    long undefined = 0;
    std::size_t beyond = 0;
};
Placed place_values(std::span<const double> raw, const PointOrder& order, const ValueRuns& runs,
                    std::size_t nx, double scale, double offset, std::span<float> out);

// A field's version-2 packing as the decoding hands it over: V0, A, B and
// the largest error (reals), then the words, padded to a whole real.
std::vector<std::byte> packed_record(const pgdwriter::Pak181Grid& g);
// Its size for a grid of `points` points.
std::size_t packed_record_size(std::size_t points);
// The packing back from a record of a grid of `points` points; false for
// bytes that are not one.
bool unpack_record(std::span<const std::byte> b, std::size_t points, pgdwriter::Pak181Grid& g);

} // namespace nimbo::converters
