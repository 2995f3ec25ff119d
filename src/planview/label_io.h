// Failures of the label files.
#pragma once

#include <cstdint>
#include <string_view>

namespace nimbo {

// Notes a read or write failure on a label file through RDERR (seen under
// the trace switch) and writes one warning line to the run log.
void label_failure(std::string_view routine, std::string_view file, int16_t code);

} // namespace nimbo
