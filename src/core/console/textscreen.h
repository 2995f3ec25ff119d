// The text-screen layer: a 25-row, 80-column character screen with message
// rows at the bottom, a console keyboard and a field editor. All output of
// the program goes through the text rows of the panels instead, so this
// layer keeps its interfaces but draws nothing. The field editor is
// core/console/field_editor.h's. There is no console either:
// keys come from a queue that tests fill, and an empty queue answers Enter,
// so no key wait ever blocks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/format/fixed_text.h"

namespace nimbo {

// Queues console key codes: an ordinary key as its character code, an
// extended key as 0 followed by its scan code.
void script_keys(const std::vector<int32_t>& codes);
void clear_keys();
// True while keys are queued.
bool keys_queued();

// Scan codes of the extended keys.
enum ScanCode : int32_t {
    kScanF1 = 59,      // F1 .. F10 are 59 .. 68
    kScanShiftF1 = 84, // Shift-F1 .. Shift-F10 are 84 .. 93
    kScanF11 = 133,
    kScanF12 = 134,
    kScanShiftTab = 15,
    kScanHome = 71,
    kScanUp = 72,
    kScanPageUp = 73,
    kScanLeft = 75,
    kScanRight = 77,
    kScanEnd = 79,
    kScanDown = 80,
    kScanPageDown = 81,
    kScanInsert = 82,
    kScanDelete = 83,
};

} // namespace nimbo

// Clears message row `row` (counted from the bottom of the screen).
void CLRMSG(int16_t row);
// The layer's cursor: always row 0, column 0.
// The program does not call it: its tests do.
void POSLIN(int16_t& row, int16_t& column);
void LOCATE(int16_t row, int16_t column);
// Passes each character of the text to CHRWRT.
void WRTSTR(std::string_view text, int16_t length, int16_t row, int16_t column);
void CHRWRT(char c, int16_t row, int16_t column, int16_t attribute);
// Result 1.
// The program does not call it: its tests do.
void CWRITE(int32_t a, int32_t b, int32_t& result);
// A tone of 1000 Hz for 100 ms (written to the run log).
void BEEP();

// One key without echo; a first code of 0 or 224 marks an extended key,
// whose second code goes to `extended` (0 otherwise).
void INKEY32(int32_t& key, int32_t& extended);
// One key: its code, or for an extended key the second code with flag 1.
void DIRIKEYS(int32_t& code, int16_t& extended);
// One key as a two-character code ("RE", "BS", "1F", "UA", "AQ", ... or the
// character and a blank, upper-cased unless mode is 1).
void GETCHAR(int16_t mode, nimbo::C2& code);
