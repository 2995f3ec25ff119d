/*
 * Answers keyboard reads from one queue of codes in memory, while the cursor and character-writing
 * calls draw nothing. Codes go in through script_keys and come out one at a time: INKEY32 joins a
 * prefix with its second code, DIRIKEYS reduces the pair to a code and a flag, and GETCHAR turns
 * that into two characters. An empty queue reads as Enter, so no read waits. The queue has no
 * lock.
 */
#include "core/console/textscreen.h"

#include <algorithm>
#include <deque>

#include "kit/os.h"
#include "kit/record_resets.h"
#include "kit/strings.h"
#include "kit/trace.h"

namespace nimbo {
namespace {

std::deque<int32_t>& keys() {
    static std::deque<int32_t> q;
    return q;
}

constexpr int32_t kEnter = 13;

// The next console code; Enter when none is queued.
int32_t next_code() {
    auto& q = keys();
    if (q.empty()) return kEnter;
    const int32_t c = q.front();
    q.pop_front();
    return c;
}

// Two-character code of an extended key; "NA" for one without a code.
C2 extended_code(int32_t scan) {
    // Scan codes in the order of the letters, so the index gives the letter: 48 stands at index 1
    // and becomes "AB".
    static constexpr int32_t alt_scan[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                             49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
    // The tenth key of a row takes the 0: kScanF1 gives "1F", kScanF1 + 9 gives "0F".
    const char digits[] = "1234567890";
    if (scan >= kScanF1 && scan < kScanF1 + 10) return C2(std::string{digits[scan - kScanF1], 'F'});
    if (scan >= kScanShiftF1 && scan < kScanShiftF1 + 10)
        return C2(std::string{digits[scan - kScanShiftF1], 'S'});
    switch (scan) {
    case kScanF11:
        return C2("BF");
    case kScanF12:
        return C2("CF");
    case kScanShiftTab:
        return C2("BT");
    case kScanHome:
        return C2("HO");
    case kScanEnd:
        return C2("EN");
    case kScanUp:
        return C2("UA");
    case kScanDown:
        return C2("DA");
    case kScanLeft:
        return C2("LA");
    case kScanRight:
        return C2("RA");
    case kScanPageUp:
        return C2("UP");
    case kScanPageDown:
        return C2("DP");
    case kScanInsert:
        return C2("IN");
    case kScanDelete:
        return C2("DE");
    default:
        break;
    }
    for (int i = 0; i < 26; ++i)
        if (alt_scan[i] == scan) return C2(std::string{'A', static_cast<char>('A' + i)});
    return C2("NA");
}

} // namespace

void script_keys(const std::vector<int32_t>& codes) {
    // Adds behind codes still unread. An extended key needs two entries, 0 or 224 and then its
    // scan code.
    keys().insert(keys().end(), codes.begin(), codes.end());
}
void clear_keys() {
    keys().clear();
}
NIMBO_RECORD_RESET(typed_keys, clear_keys());
bool keys_queued() {
    return !keys().empty();
}

} // namespace nimbo

using nimbo::C2;

void CLRMSG(int16_t) {
    nimbo::trace("clrmsg start");
    nimbo::trace("clrmsg end");
}

void POSLIN(int16_t& row, int16_t& column) {
    row = 0;
    column = 0;
}

void LOCATE(int16_t, int16_t) {}

void WRTSTR(std::string_view text, int16_t length, int16_t row, int16_t column) {
    nimbo::trace("wrtstr start");
    // A negative length must become 0 before the cast, or it would turn into a huge unsigned
    // count.
    const auto n =
        std::min<std::size_t>(text.size(), static_cast<std::size_t>(std::max<int16_t>(length, 0)));
    for (std::size_t i = 0; i < n; ++i)
        CHRWRT(text[i], row, static_cast<int16_t>(column + static_cast<int16_t>(i)), 7);
    nimbo::trace("wrtstr end");
}

void CHRWRT(char, int16_t, int16_t, int16_t) {}

void CWRITE(int32_t, int32_t, int32_t& result) {
    result = 1;
}

void BEEP() {
    nimbo::beep_tone(1000, 100);
}

void INKEY32(int32_t& key, int32_t& extended) {
    key = nimbo::next_code();
    // A second code is taken only after a prefix, so a plain key leaves the next one queued. A
    // prefix queued last gets 13 here.
    extended = (key == 0 || key == 224) ? nimbo::next_code() : 0;
}

void DIRIKEYS(int32_t& code, int16_t& extended) {
    int32_t key = 0, second = 0;
    INKEY32(key, second);
    const bool ext = key == 0 || key == 224;
    code = ext ? second : key;
    extended = ext ? 1 : 0;
}

void GETCHAR(int16_t mode, C2& code) {
    for (;;) {
        int32_t key = 0;
        int16_t ext = 0;
        DIRIKEYS(key, ext);
        // Tested before the plain codes because the numbers overlap: scan code 30 is Alt+A, not
        // character 30.
        if (ext) {
            code = nimbo::extended_code(key);
            if (code == "NA") {
                BEEP();
                // Reads on after an unknown key; the loop ends at the latest when the queue runs
                // empty and Enter gives "RE".
                continue;
            }
            return;
        }
        switch (key) {
        case 13:
            code = C2("RE");
            return;
        case 8:
            code = C2("BS");
            return;
        case 9:
            code = C2("TB");
            return;
        case 27:
            code = C2("4F");
            return;
        default:
            break;
        }
        char c = static_cast<char>(key);
        // Mode 1 keeps the case: 'q' gives "q " there and "Q " in other modes.
        if (mode != 1 && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        code = C2(std::string{c, ' '});
        return;
    }
}
