#include "sections/section_value_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace nimbo {

std::string section_value_text(float value, int32_t decimals, SectionQuantity q) {
    // A longitude run on past 180 degrees along a section is written as
    // the place it is.
    if (q == SectionQuantity::kLongitude)
        value = static_cast<float>(std::remainder(static_cast<double>(value), 360.0));
    const float shown = q == SectionQuantity::kValue ? value : std::fabs(value);
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%.*f", std::clamp(decimals, 0, 6),
                  static_cast<double>(shown));
    std::string text = buffer;
    // A value that rounds to nothing has no sign.
    if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
    const bool zero = text.find_first_not_of("-0.") == std::string::npos;
    if (q == SectionQuantity::kLatitude && !zero) text += value > 0 ? 'N' : 'S';
    const bool dateline = std::fabs(std::fabs(value) - 180) < 0.05f;
    if (q == SectionQuantity::kLongitude && !zero && !dateline) text += value > 0 ? 'W' : 'E';
    return text;
}

} // namespace nimbo
