// Whether the scaling of a packed GRIB2 field can give usable values. The
// data representation templates that pack integers (simple, complex,
// JPEG 2000, PNG, spectral) scale each as (R + X 2^E) / 10^D; a damaged or
// hostile section 5 makes every value infinite, enormous or 0. The
// program's own unpacking and the converters refuse such a field.
#pragma once

#include <cstdint>
#include <string>

namespace nimbo::grib2 {

// True for the templates that scale packed integers as above.
bool scales_packed_integers(int32_t template_number);

// Empty when the values are usable; else why not: a reference value (its
// IEEE word `r_word`) that is no finite number, values beyond +-1E30 (where
// the missing markers lie), or a scale that turns a non-zero reference or
// the step between packed integers into 0.
std::string scaling_error(uint32_t r_word, int32_t E, int32_t D, int32_t nbits);

} // namespace nimbo::grib2
