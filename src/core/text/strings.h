// The ST_ family of text routines: lengths, case, blank removal, searching
// and replacing, lists, ranges, numbers to and from text, and texts packed
// four characters to an integer.
//
// Texts come in as string views (their length is the declared length) and
// go out as std::string holding the result without padding; callers keep
// them in FixedText fields, which pad and cut.
//
// The statuses are core/console/statuses.h's text routines': failures (a
// blank input, a conversion error, an item of an integer list that failed
// to convert, fewer occurrences than asked) below kNoFailure, warnings (more
// list items than room, an empty search or replacement text, a search or
// replacement length not positive) above it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/console/statuses.h"
#include "core/format/fixed_text.h"

namespace nimbo {
// The value a number that does not read is taken as.
inline constexpr float kNumberNotRead = -9999.0f;
} // namespace nimbo

// Length without trailing blanks, tabs and nulls.
void ST_LSTR(std::string_view text, int32_t& length, nimbo::TextStatus& st);
// a-z to A-Z, everything else unchanged (same length).
void ST_LCUC(std::string_view text, std::string& out, nimbo::TextStatus& st);
// Leading blanks and tabs removed; length of the rest without trailing ones.
void ST_LDSP(std::string_view text, std::string& out, int32_t& length, nimbo::TextStatus& st);
// Every blank and tab removed.
void ST_RMBL(std::string_view text, std::string& out, int32_t& length, nimbo::TextStatus& st);
// Leading spaces removed and every run of blanks and tabs made one blank.
void ST_RXBL(std::string_view text, std::string& out, int32_t& length, nimbo::TextStatus& st);
// True when the text is at least as long as the abbreviation's non-blank part
// and begins with it.
void ST_ABBR(std::string_view text, std::string_view abbreviation, bool& result,
             nimbo::TextStatus& st);
// 1-based position of the n-th (possibly overlapping) occurrence; kTooFewOccurrences and
// 0 when there are fewer.
// The program does not call it: its tests do.
void ST_NOCC(std::string_view text, std::string_view search, int32_t n, int32_t& position,
             nimbo::TextStatus& st);
// First occurrence of the search text (without its trailing blanks) cut out.
// The program does not call it: its tests do.
void ST_RMST(std::string_view text, std::string_view search, int32_t& position, std::string& out,
             nimbo::TextStatus& st);
// First occurrence of search(1:search_length) replaced by
// replacement(1:replacement_length).
void ST_RPSL(std::string_view text, std::string_view search, int32_t search_length,
             std::string_view replacement, int32_t replacement_length, int32_t& position,
             std::string& out, nimbo::TextStatus& st);
// ST_RPSL with both lengths taken without trailing blanks.
void ST_RPST(std::string_view text, std::string_view search, std::string_view replacement,
             int32_t& position, std::string& out, nimbo::TextStatus& st);

// Lists: every entry 1..room gets the default first; items are split at the
// separator's first character. `items` is resized to room.
void ST_CLST(std::string_view text, std::string_view separator, std::string_view default_item,
             int32_t room, std::vector<std::string>& items, int32_t& count, nimbo::TextStatus& st);
// ST_CLST keeping the blanks inside each item.
// The program does not call it: its tests do.
void ST_CLSL(std::string_view text, std::string_view separator, std::string_view default_item,
             int32_t room, std::vector<std::string>& items, int32_t& count, nimbo::TextStatus& st);
// The program does not call it: its tests do.
void ST_ILST(std::string_view text, std::string_view separator, int32_t default_value, int32_t room,
             std::vector<int32_t>& items, int32_t& count, nimbo::TextStatus& st);

// A range "first-last" or "first-last-increment"; kind 0 (no range), 1 or 2.
void ST_RANG(std::string_view text, std::string& first, std::string& last, std::string& increment,
             int32_t& kind, nimbo::TextStatus& st);

// Integers from text: sign and digits only (-9999 and kNotANumber otherwise).
// ST_INTG takes the first 12 characters as they are; ST_NUMB removes blanks
// and one trailing "." first.
void ST_INTG(std::string_view text, int32_t& value, nimbo::TextStatus& st);
void ST_NUMB(std::string_view text, int32_t& value, nimbo::TextStatus& st);
// A real from text with its count of decimals ("1.5E-3" and "1.5-3" are
// both 0.0015). -9999 with kNotANumber when it is no number or out of range.
void ST_CRND(std::string_view text, float& value, int32_t& decimals, nimbo::TextStatus& st);
void ST_CRNM(std::string_view text, float& value, nimbo::TextStatus& st);

namespace nimbo {
// Why ST_CRND does not read `text` as a number: no number at all, a text
// longer than the 24 characters a number takes, a power of ten beyond the
// reader's 20, or no number form.
std::string unread_number_reason(std::string_view text);
// True when `text` ends in an exponent marker with no power after it
// ("1E", "1.5e", "6-"): ST_CRND reads it as the number before the marker,
// which is not the number written.
bool ends_in_bare_exponent(std::string_view text);
} // namespace nimbo

// Numbers to left-justified text; a value too wide for the field gives
// asterisks and kNotANumber.
void ST_INLN(int32_t value, std::string& text, int32_t& length, nimbo::TextStatus& st);
void ST_INCH(int32_t value, std::string& text, nimbo::TextStatus& st);
// decimals 0-9 fixed-point, -1 chosen by size; no trailing "."; a result of
// three characters gets a leading blank (850 gives " 850").
void ST_RLCH(float value, int32_t decimals, std::string& text, nimbo::TextStatus& st);

// Packed texts: four characters in the bytes of an integer, in memory order.
// ST_ITOS fills the text (its size is the room) from the integers;
// characters = min(4 x count, text size).
void ST_ITOS(std::span<const int32_t> ints, int32_t count, int32_t& characters,
             std::span<char> text, nimbo::TextStatus& st);
void ST_ITOC(std::span<const int32_t> ints, int32_t count, std::span<nimbo::C4> texts,
             nimbo::TextStatus& st);
// count = (characters - 1) div 4 + 1; the last group may be short
// (blank-padded).
void ST_STOI(std::string_view text, int32_t characters, int32_t& count, std::span<int32_t> ints,
             nimbo::TextStatus& st);
void ST_CTOI(std::span<const nimbo::C4> texts, int32_t count, std::span<int32_t> ints,
             nimbo::TextStatus& st);
