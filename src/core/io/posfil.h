// Positioning a text file on a line, and the read-error note.
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <string_view>

// Rewinds the file and reads past lines 1 .. n-1, so that the next read
// takes line n. Status 0, or 1 when the file ended or a read failed first
// (then RDERR notes it with "POSFIL" and the first 12 characters of the
// name).
void POSFIL(std::string_view file_name, std::istream& unit, int16_t n, int16_t& status);

// Composes the 34-character read-error note: the file name (20 characters),
// a blank, the routine name (8) and, unless the code is -1 (end of file), a
// blank and the code in 4 digits. It reaches the run log only while the
// trace switch is on.
void RDERR(std::string_view routine, std::string_view file_name, int16_t code);

namespace nimbo {
// The note of the last RDERR.
const std::string& last_read_error_note();
} // namespace nimbo
