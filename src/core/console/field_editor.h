// The field editor of the text screen: a field edited key by key from the
// console keyboard (core/console/textscreen.h), with error messages from
// the message file.
#pragma once

#include <cstdint>
#include <string>

#include "core/format/fixed_text.h"

// The field editor: edits `field` (blank-padded to `length`) until the field
// is full (key "  ") or a key ends it. Mode 3 takes an integer, 4 a real, 9
// edits without redisplay, any other mode text.
// The program does not call it: its tests do.
void GETSTR(int16_t mode, std::string& field, int16_t length, int16_t row, int16_t column,
            nimbo::C2& key);
// Inserts `c` at the cursor (1-based) of the field.
void INSCHR(int16_t mode, std::string& field, int16_t length, int16_t& cursor, int16_t& column,
            char c, int16_t& count);
// Toggles insert mode.
void INSSWTCH(bool& insert);
// Handles an editing key; status '0' goes on editing, any other ends the
// field ('1' left of the start, '2' right of the end, '3' any other key).
void CSRCNTRL(int16_t mode, const nimbo::C2& key, std::string& field, int16_t length,
              int16_t& cursor, int16_t& column, int16_t& count, bool& insert, char& status);
