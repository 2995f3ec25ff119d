/*
 * Edits a fixed-length field from the keys GETCHAR delivers. GETSTR is the loop: plain characters
 * go into the field directly or, in insert mode, through INSCHR, and other key codes go to
 * CSRCNTRL, whose status decides whether the loop goes on. The cursor is 1-based and moves
 * together with the screen column; it passes `length` only when an overwritten last place ends the
 * field.
 */
#include "core/console/field_editor.h"

#include <algorithm>

#include "core/console/messages.h"
#include "core/console/textscreen.h"
#include "kit/strings.h"
#include "kit/trace.h"

namespace nimbo {
namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

bool reads_as_real(const std::string& field) {
    bool ok = false;
    IStringToReal(field, &ok);
    return ok;
}

} // namespace
} // namespace nimbo

using nimbo::C2;

void INSSWTCH(bool& insert) {
    insert = !insert;
    WRTSTR(insert ? "(Insert)" : "        ", 8, 24, 70);
}

void INSCHR(int16_t mode, std::string& field, int16_t length, int16_t& cursor, int16_t& column,
            char c, int16_t& count) {
    if (length <= 0) return;
    field.resize(static_cast<std::size_t>(length), ' ');
    const auto at = static_cast<std::size_t>(std::clamp<int16_t>(cursor, 1, length) - 1);
    if (cursor >= length || mode == 2) {
        // Right-aligned: the characters up to the cursor move one place left
        // (the first drops off) and the new one takes the cursor place.
        field.erase(0, 1);
        // With "ABCD", length 4 and cursor 4, the erase leaves "BCD" and an X put at index 3 gives
        // "BCDX". Cursor and column stay where they are, so GETSTR does not take the field as full
        // after this.
        field.insert(at, 1, c);
        ++count;
        return;
    }
    field.insert(at, 1, c);
    // The insertion made the field one character longer; cutting it back drops the last one.
    field.resize(static_cast<std::size_t>(length));
    ++cursor;
    ++column;
    ++count;
}

void CSRCNTRL(int16_t mode, const C2& key, std::string& field, int16_t length, int16_t& cursor,
              int16_t& column, int16_t& count, bool& insert, char& status) {
    field.resize(static_cast<std::size_t>(std::max<int16_t>(length, 0)), ' ');
    status = '0';
    auto left = [&] {
        if (cursor <= 1) {
            status = '1';
            return false;
        }
        --cursor;
        --column;
        return true;
    };
    // The blank added at the end keeps the field at its full length after the characters behind
    // the cursor close up.
    auto remove_at_cursor = [&] {
        const auto at = static_cast<std::size_t>(cursor - 1);
        if (at < field.size()) {
            field.erase(at, 1);
            field.push_back(' ');
        }
    };
    if (key == "LA") {
        left();
    } else if (key == "RA") {
        if (cursor >= length)
            status = '2';
        else {
            ++cursor;
            ++column;
        }
    } else if (key == "BS") {
        // In overwrite mode this only moves the cursor. In insert mode it also removes the
        // character moved onto, but nothing at the start of the field, where left() fails.
        if (left() && insert) remove_at_cursor();
    } else if (key == "DE") {
        remove_at_cursor();
    } else if (key == "6F") {
        field.assign(field.size(), ' ');
        // Takes the column back as far as the cursor is from the start: cursor 5 at column 14
        // gives column 10. This must come before the cursor is reset.
        column = static_cast<int16_t>(column - (cursor - 1));
        cursor = 1;
        count = 0;
    } else if (key == "IN") {
        INSSWTCH(insert);
    } else {
        status = '3';
    }
    (void)mode;
}

void GETSTR(int16_t mode, std::string& field, int16_t length, int16_t row, int16_t column,
            C2& key) {
    if (length <= 0) {
        key = C2("  ");
        return;
    }
    field.resize(static_cast<std::size_t>(length), ' ');
    for (;;) {
        // A new attempt starts at the first place with insert mode off, but the field keeps the
        // text typed so far.
        int16_t cursor = 1, col = column, count = 0;
        bool insert = false;
        for (;;) {
            C2 code;
            GETCHAR(mode == 1 ? 1 : 0, code);
            if (code[1] == ' ') {
                const char c = code[0];
                const bool numeric = mode == 3 || mode == 4;
                // A minus sign passes only in the first place, a point only in mode 4. Several
                // points would pass here; the check of the whole field below catches what does not
                // read as a real.
                if (numeric && !nimbo::is_digit(c) && !(c == '-' && cursor == 1) &&
                    !(mode == 4 && c == '.')) {
                    WRTMSG(2, 8, 0, 1, 0, "", 0);
                    continue;
                }
                if (insert) {
                    INSCHR(mode, field, length, cursor, col, c, count);
                } else {
                    field[static_cast<std::size_t>(cursor - 1)] = c;
                    ++cursor;
                    ++col;
                    ++count;
                }
                if (cursor > length) {
                    key = C2("  ");
                    break;
                }
                continue;
            }
            char status = '0';
            CSRCNTRL(mode, code, field, length, cursor, col, count, insert, status);
            if (status != '0') {
                key = code;
                break;
            }
        }
        // Going through INSSWTCH also blanks the "(Insert)" mark on the screen.
        if (insert) INSSWTCH(insert);
        if (mode != 4 || nimbo::reads_as_real(field)) return;
        WRTMSG(2, 9, 0, 1, 0, "", 0);
        // Without keys to edit with, a fresh start would never end.
        if (!nimbo::keys_queued()) return;
    }
    (void)row;
}
