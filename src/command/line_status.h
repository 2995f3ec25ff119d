// The processor's prompts and the statuses a line ends with that callers
// tell apart.
#pragma once

#include <cstdint>

namespace nimbo {

// Prompts of the processor.
inline constexpr const char* kCommandPrompt = "INPUT 4 CHARACTER COMMANDS AND DELIMITERS OR EXIT ";
inline constexpr const char* kNoDataFile = "Data File Must be Opened First";
// The group is longer than the executor reads (after alias replacement).
inline constexpr int32_t kGroupTooLong = 11;
// A file word made a file on another grid current: everything is drawn
// anew. A missing ensemble member gives the same status with its reason.
inline constexpr int32_t kOtherGridShown = 99;

} // namespace nimbo
