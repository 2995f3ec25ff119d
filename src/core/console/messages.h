// Numbered message texts of DATA\MESSAGES.TXT and the message writer.
//
// Message N is line N of the file (0 and 1 both give line 1); a line is read
// as its first 90 characters and the text is characters 6-90. Asking for
// number 999 closes the file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/console/textscreen.h"

// Text of message `number`, blank-padded to 85 characters (all blank when
// the file or the line is missing); `length` receives its length without
// trailing blanks. Number 999 closes the file and leaves both alone.
void GETMSG(int16_t number, std::string& text, int32_t& length);

// Composes the message line from message `number` and the first `length`
// characters of the caller's text, with an optional beep (beep 1) and wait
// (wait 1; it never blocks: there is no console). `unused` is not read.
// The line is written to the run log.
void WRTMSG(int16_t row, int16_t number, int32_t unused, int16_t beep, int16_t wait,
            std::string_view text, int16_t length);

namespace nimbo {
// The message line of the last WRTMSG: 78 characters, the last a null
// character once a message was composed.
const std::string& last_message_line();
// Forgets the open message file (tests: each has its own program folder).
void close_message_file();
} // namespace nimbo
