// The units of the diagnostic words' values as a title states them: the
// unit, with the scale where the word's values are a multiple of it. Some
// fields change their unit with the kind of level they are taken on.
#pragma once

#include <string_view>

#include "core/format/fixed_text.h"

namespace nimbo {

// The unit of `word` on `level` (the request's level word); empty for a
// word this table does not know (its unit is the field's own, or that of
// the grids it combines).
std::string_view diagnostic_units(std::string_view word, const C4& level);

} // namespace nimbo
