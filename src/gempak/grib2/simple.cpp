// Simple packing, and the scaling of integers that an image decoder gives.
#include <algorithm>
#include <new>

#include "core/io/bits.h"
#include "gempak/grib2/data.h"
#include "gempak/grib2/primitives.h"

namespace nimbo::grib2 {

// D is negated here, so dscale is a factor: D = 2 gives 0.01. Both powers are computed in double
// and only then narrowed to float.
Scaling scaling_of(std::span<const int32_t> drt) {
    Scaling s;
    s.R = g2_ieee_word(tv(drt, 0));
    s.bscale = static_cast<float>(g2_intpow(2.0, tv(drt, 1)));
    s.dscale = static_cast<float>(g2_intpow(10.0, -tv(drt, 2)));
    return s;
}

} // namespace nimbo::grib2

using namespace nimbo::grib2;

// Fills at most values.size() entries and leaves any beyond count untouched. With R 100, E 1 and D
// 1, a packed 5 becomes (100 + 5 * 2) / 10 = 11.
nimbo::Grib2Status simunpack(G2Bytes data, std::span<const int32_t> drt, int32_t count,
                             std::span<float> values) {
    const Scaling s = scaling_of(drt);
    const int32_t nbits = tv(drt, 3);
    const std::size_t n = std::min(static_cast<std::size_t>(std::max(count, 0)), values.size());
    if (nbits == 0) {
        // A constant field is R itself, without the decimal scale.
        std::fill_n(values.begin(), n, s.R);
        return nimbo::kNoFailure;
    }
    std::vector<uint32_t> ints;
    try {
        ints.resize(n);
    } catch (const std::bad_alloc&) {
        g2_console("Could not allocate space in simunpack.");
        g2_console("  Data field NOT upacked.");
        return nimbo::kG2NoWorkList;
    }
    nimbo::read_bits_many(data, 0, nbits, 0, ints);
    // A float holds integers exactly only up to 2^24, so wider packed integers are rounded here:
    // 16777217 becomes 16777216.
    for (std::size_t k = 0; k < n; ++k)
        values[k] = scaled(s, static_cast<float>(ints[k]));
    return nimbo::kNoFailure;
}

namespace nimbo::grib2 {

// Common path of the JPEG 2000 and PNG unpackers, which differ only in the decoder and the refusal
// text. The decoder is given the clamped count n, not ndpts, and both decoders refuse an image
// whose size differs from it.
nimbo::Grib2Status decoded_unpack(G2Trace& trace, G2Bytes data, std::span<const int32_t> drt,
                                  int32_t ndpts, std::span<float> values, IntegerDecoder decode,
                                  const char* refusal) {
    const Scaling s = scaling_of(drt);
    const std::size_t n = std::min(static_cast<std::size_t>(std::max(ndpts, 0)), values.size());
    // Returns before the decoder runs, so the section's data is not looked at for a constant or
    // empty field.
    if (tv(drt, 3) == 0 || n == 0) {
        // A constant field is R itself, without the decimal scale.
        std::fill_n(values.begin(), n, s.R);
        return nimbo::kNoFailure;
    }
    std::vector<uint32_t> ints;
    if (const nimbo::Grib2Status st = decode(trace, data, static_cast<int32_t>(n), ints);
        st != nimbo::kNoFailure) {
        g2_console("%s", refusal);
        return st;
    }
    // Relies on a successful decoder leaving n integers in ints; after a refusal, values has not
    // been written.
    for (std::size_t k = 0; k < n; ++k)
        values[k] = scaled(s, static_cast<float>(ints[k]));
    return nimbo::kNoFailure;
}

} // namespace nimbo::grib2
