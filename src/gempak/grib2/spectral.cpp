// Spectral complex packing (5.51): spherical-harmonic coefficients of
// pentagonal resolution J, K, M, a subset of low wave numbers stored as IEEE
// words and the rest packed with a Laplacian scaling.
#include <algorithm>
#include <cmath>
#include <new>

#include "core/io/bits.h"
#include "gempak/grib2/data.h"
#include "gempak/grib2/primitives.h"

using namespace nimbo::grib2;

namespace {

// Walks the coefficients in storage order: for m = 0 .. M, n = m .. Nm, one
// (real, imaginary) pair each, taken from the subset when n <= Ns and
// m <= Ms. `pair` returns false to stop the walk.
template <class Pair>
void walk(int64_t J, int64_t K, int64_t M, int64_t Js, int64_t Ks, int64_t Ms, Pair pair) {
    for (int64_t m = 0; m <= M; ++m) {
        const int64_t Nm = K == J + M ? J + m : J;
        const int64_t Ns = Ks == Js + Ms ? Js + m : Js;
        for (int64_t n = m; n <= Nm; ++n)
            if (!pair(n, n <= Ns && m <= Ms)) return;
    }
}

} // namespace

namespace nimbo::grib2 {

nimbo::Grib2Status spectral_unpack(G2Trace& trace, G2Bytes data, std::span<const int32_t> drt,
                                   int32_t ndpts, int32_t J, int32_t K, int32_t M,
                                   std::span<float> values, float (*ieee)(int32_t)) {
    Scaling s = scaling_of(drt);
    s.R = ieee(tv(drt, 0));
    const int32_t nbits = tv(drt, 3);
    const float P = static_cast<float>(tv(drt, 4)) * 1.0E-6f;
    const int64_t Js = tv(drt, 5), Ks = tv(drt, 6), Ms = tv(drt, 7), Ts = tv(drt, 8);
    const std::size_t npts = std::min(static_cast<std::size_t>(std::max(ndpts, 0)), values.size());
    if (tv(drt, 9) != 1) {
        g2_console("specunpack: Cannot handle 64 or 128-bit floats.");
        std::fill_n(values.begin(), npts, 0.0f);
        return nimbo::kG2SpectralNot32Bit;
    }
    if (nbits > 32) return trace.damaged("specunpack: bits per value %d above 32", nbits);
    if (Ts < 0 || Ts > ndpts)
        return trace.damaged("specunpack: unpacked subset of %lld values above ndpts %d",
                             static_cast<long long>(Ts), ndpts);
    if (J < 0 || K < 0 || M < 0 || J > ndpts || K > ndpts || M > ndpts)
        return trace.damaged("specunpack: truncation %d %d %d does not fit ndpts %d", J, K, M,
                             ndpts);
    if (values.size() < static_cast<std::size_t>(ndpts))
        return trace.damaged("specunpack: %zu values for ndpts %d", values.size(), ndpts);
    const int64_t npacked = ndpts - Ts;
    if (32 * Ts + npacked * nbits > static_cast<int64_t>(data.size()) * 8)
        return trace.damaged("specunpack: packed values outside section 7");
    // The truncation must not ask for more values than the section holds.
    int64_t subset_used = 0, packed_used = 0;
    bool fits = true;
    walk(J, K, M, Js, Ks, Ms, [&](int64_t, bool subset) {
        (subset ? subset_used : packed_used) += 2;
        fits = subset_used <= Ts && packed_used <= npacked;
        return fits;
    });
    if (!fits)
        return trace.damaged("specunpack: truncation %d %d %d does not fit ndpts %d", J, K, M,
                             ndpts);
    try {
        std::vector<uint32_t> words(static_cast<std::size_t>(Ts)),
            packed(static_cast<std::size_t>(npacked));
        nimbo::read_bits_many(data, 0, 32, 0, words);
        nimbo::read_bits_many(data, 32 * Ts, nbits, 0, packed);
        // Laplacian scaling (n (n+1))^-P for n = Js .. J + M.
        std::vector<float> scale(static_cast<std::size_t>(J + M + 1), 1.0f);
        for (int64_t n = Js; n <= J + M; ++n)
            scale[static_cast<std::size_t>(n)] = static_cast<float>(
                std::pow(static_cast<double>(n * (n + 1)), -static_cast<double>(P)));
        std::size_t out = 0, sub = 0, pk = 0;
        walk(J, K, M, Js, Ks, Ms, [&](int64_t n, bool subset) {
            for (int part = 0; part < 2; ++part) {
                values[out++] = subset ? ieee(static_cast<int32_t>(words[sub++]))
                                       : scaled(s, static_cast<float>(packed[pk++])) *
                                             scale[static_cast<std::size_t>(n)];
            }
            return true;
        });
    } catch (const std::bad_alloc&) {
        return nimbo::kG2NoList;
    }
    return nimbo::kNoFailure;
}

} // namespace nimbo::grib2

nimbo::Grib2Status specunpack(G2Trace& trace, G2Bytes data, std::span<const int32_t> drt,
                              int32_t ndpts, int32_t J, int32_t K, int32_t M,
                              std::span<float> values) {
    return spectral_unpack(trace, data, drt, ndpts, J, K, M, values, g2_ieee_word);
}
