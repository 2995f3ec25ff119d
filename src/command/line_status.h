// The processor's prompts and the statuses a line ends with that callers
// tell apart.
#pragma once

#include <cstdint>

#include "core/console/statuses.h"

namespace nimbo {

// Prompts of the processor.
inline constexpr const char* kCommandPrompt = "INPUT 4 CHARACTER COMMANDS AND DELIMITERS OR EXIT ";
inline constexpr const char* kNoDataFile = "Data File Must be Opened First";
} // namespace nimbo
