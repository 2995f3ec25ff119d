// Routines whose subsystem is still being written answer every call with
// status 301 and a log line naming themselves, never with made-up values.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "kit/runlog.h"

namespace nimbo {

inline constexpr int32_t kNotYetAvailable = 301;

// Logs "NOT YET AVAILABLE: <name>" and returns 301.
inline int32_t not_yet_available(std::string_view name) {
    runlog::line("NOT YET AVAILABLE: " + std::string(name));
    return kNotYetAvailable;
}

} // namespace nimbo
