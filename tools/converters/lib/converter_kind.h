// Which of the three GRIB converters runs: the decoding of a file and the
// conversion of a run both follow it.
#pragma once

namespace nimbo::converters {

enum class Converter { Wafs, Grib, Mos };

} // namespace nimbo::converters
