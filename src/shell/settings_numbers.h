// The numbers of the settings' number lines, read whole or not at all: a
// whole number is an optional sign and decimal digits within 32 bits, a
// real a decimal number within single precision; the words of a line are
// separated by blanks only and taken from its first 90 characters.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace nimbo {

// The columns of a number line that hold its numbers.
inline constexpr std::size_t kNumberColumns = 90;

std::optional<int32_t> settings_whole_number(std::string_view word);
std::optional<float> settings_real_number(std::string_view word);

// Why a number line that holds `count` numbers (whole, or real) does not
// read: a word that is no such number ("NaN" is no whole number ...), or
// more or fewer words than its numbers. Empty when it reads. A word of
// asterisks is a number too wide for the column the settings' writers
// gave it: it reads as 0, as it always has.
std::string number_line_fault(std::string_view line, int count, bool real);

} // namespace nimbo
