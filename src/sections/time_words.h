// The words only a time section's set-up lines know, met after the flag
// words and generic operators and before the map fields and the field
// fetch: the hour grid, level and layer steps, winds and their
// derivatives, constants asked for, and the thermodynamic and stability
// fields formed on the time-view window.
#pragma once

#include <cstdint>
#include <optional>

#include "core/format/fixed_text.h"
#include "sections/cross_words.h"

namespace nimbo {

// Handles word k (already turned into its stack form, `w`); nullopt when
// it is none of these words (it is then a map field or a field).
std::optional<WordOutcome> time_word(CrossLine& line, int32_t k, const C10& w);

} // namespace nimbo
