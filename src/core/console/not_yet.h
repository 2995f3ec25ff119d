// Routines whose subsystem is still being written answer every call with
// status 301 and a log line naming themselves, never with made-up values.
// The names are remembered, so an unattended run can say at its end which
// of the routines it needed are not built yet.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kit/runlog.h"

namespace nimbo {

inline constexpr int32_t kNotYetAvailable = 301;

// The names of the routines called so far that are not built yet, in the
// order of their first call.
inline std::vector<std::string>& not_yet_built() {
    static std::vector<std::string> names;
    return names;
}

// Logs "NOT YET AVAILABLE: <name>", remembers the name and returns 301.
inline int32_t not_yet_available(std::string_view name) {
    runlog::line("NOT YET AVAILABLE: " + std::string(name));
    auto& names = not_yet_built();
    if (std::find(names.begin(), names.end(), name) == names.end()) names.emplace_back(name);
    return kNotYetAvailable;
}

} // namespace nimbo
