// Section 7, the data: decoding by the data representation template that
// section 5 named. Simple (5.0), complex and complex with spatial
// differencing (5.2, 5.3), spectral simple and complex (5.50, 5.51), JPEG
// 2000 (5.40, 5.40000, by OpenJPEG) and PNG (5.41, 5.40010, by libpng).
// Template values t1, t2 ... of the
// documents are drt[0], drt[1] ... here; the data octets handed to the
// decoders start after the 5-octet section header.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "gempak/grib2/g2trace.h"
#include "gempak/grib2/gb2fld.h"

using G2Bytes = std::span<const unsigned char>;

// Unpacks the data section into `values` (ndpts reals, at least one).
// kNoFailure; kG2WrongSection, not section 7; kG2NotDecoded, template not
// decoded; kG2SpectralGridMismatch, template 5.51 with a grid template
// outside 3.50 to 3.53; kG2NoList, values or a work list not obtained;
// kG2ComplexFailed; kG2SpectralNot32Bit; kG2Damaged for a count, width or
// extent that does not fit the section. On any failure no values are
// returned.
nimbo::Grib2Status g2_unpack7(G2Trace& trace, G2Bytes sec, int64_t& pos, int32_t gdt_number,
                              std::span<const int32_t> gdt, int32_t idrsnum,
                              std::span<const int32_t> drt, int32_t ndpts,
                              std::vector<float>& values);

// Simple packing of `count` values: (X 2^E + R) 10^-D, or R itself for 0
// bits. kNoFailure, or kG2NoWorkList when the work list cannot be obtained.
nimbo::Grib2Status simunpack(G2Bytes data, std::span<const int32_t> drt, int32_t count,
                             std::span<float> values);

// Complex packing (5.2) and with spatial differencing (5.3). kNoFailure;
// kG2GroupsDoNotFit when the groups do not cover ndpts values or do not lie
// inside the section; kG2Damaged for widths or counts that cannot be (named
// in the trace); kG2NoList for a work list not obtained.
nimbo::Grib2Status comunpack(G2Trace& trace, G2Bytes data, int32_t sec_length, int32_t idrsnum,
                             std::span<const int32_t> drt, int32_t ndpts, std::span<float> values);

// Spectral complex packing (5.51) of pentagonal resolution J, K, M.
// kNoFailure; kG2SpectralNot32Bit when the unpacked subset is not 32-bit
// (its message to the run log,
// values 0); kG2Damaged when the truncation does not fit ndpts or the data
// do not fit the section.
nimbo::Grib2Status specunpack(G2Trace& trace, G2Bytes data, std::span<const int32_t> drt,
                              int32_t ndpts, int32_t J, int32_t K, int32_t M,
                              std::span<float> values);

// JPEG 2000 (jpcunpack) and PNG (pngunpack) templates: a constant field of
// 0 bits is R at every point; otherwise the code stream or image must hold
// exactly ndpts samples, each scaled as (X bscale + R) dscale. kNoFailure;
// kG2Damaged for a code stream or image that is damaged, cut short or of
// another size (its reason in the trace, a line in the run log); kG2NoList
// when the decoder cannot be had. On failure the values are not to be used.
nimbo::Grib2Status jpcunpack(G2Trace& trace, G2Bytes data, std::span<const int32_t> drt,
                             int32_t ndpts, std::span<float> values);
nimbo::Grib2Status pngunpack(G2Trace& trace, G2Bytes data, std::span<const int32_t> drt,
                             int32_t ndpts, std::span<float> values);

namespace nimbo::grib2 {

// Template value k (from 0), 0 when the template is shorter.
inline int32_t tv(std::span<const int32_t> t, std::size_t k) {
    return k < t.size() ? t[k] : 0;
}

// Reference value, binary and decimal scale factors of a data template.
struct Scaling {
    float R = 0, bscale = 1, dscale = 1;
};
Scaling scaling_of(std::span<const int32_t> drt);

// specunpack with the IEEE conversion of the subset (and of R) given.
nimbo::Grib2Status spectral_unpack(G2Trace& trace, G2Bytes data, std::span<const int32_t> drt,
                                   int32_t ndpts, int32_t J, int32_t K, int32_t M,
                                   std::span<float> values, float (*ieee)(int32_t));

// Decodes ndpts packed integers of an image packing; kNoFailure or a status.
using IntegerDecoder = nimbo::Grib2Status (*)(G2Trace& trace, G2Bytes data, int32_t ndpts,
                                              std::vector<uint32_t>& ints);
// The image packings: R for 0 bits, else the decoder's integers scaled; a
// failed decode writes `refusal` to the run log and returns its status.
nimbo::Grib2Status decoded_unpack(G2Trace& trace, G2Bytes data, std::span<const int32_t> drt,
                                  int32_t ndpts, std::span<float> values, IntegerDecoder decode,
                                  const char* refusal);

// Scales packed integers: (X bscale + R) dscale in single precision.
inline float scaled(const Scaling& s, float x) {
    return (x * s.bscale + s.R) * s.dscale;
}

} // namespace nimbo::grib2
