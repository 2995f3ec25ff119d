// The text of one printed value of a section grid.
#pragma once

#include <cstdint>
#include <string>

#include "sections/section_value_types.h"

namespace nimbo {

// The texts of the values `values`, written to `decimals` places (none
// when the field is shown scaled) with the hemisphere letter of a
// latitude or longitude.
std::string section_value_text(float value, int32_t decimals, SectionQuantity q);

} // namespace nimbo
