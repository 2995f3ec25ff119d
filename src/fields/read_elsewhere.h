// The level a fetched field was read at where that is not the level the
// line asked for: a stored field of one level fetched at another ("PMSL"
// asked at 500 is the file's MSL field, "TEMP" at SFC its 2M field,
// "LFTX" its SFC field). The fetches that read so note it; GRDGET keeps
// the note of the field it delivers to its caller (a derivation's own
// fetches leave none), and a dump heads the grid with that level.
#pragma once

#include <optional>
#include <string>

#include "core/format/fixed_text.h"

namespace nimbo {

// The level the field GRDGET last delivered to its caller was read at;
// blank when it was read at the level asked for, made of others, or not
// delivered.
C4 level_read_elsewhere();
// The field being fetched was read at `level`: noted, and the titles'
// level of the field is that one.
void note_read_elsewhere(const C4& level);
// The note as GRDGET keeps it through its own calls, the titles left.
void set_read_elsewhere(const C4& level);

// Whether the open file holds any field at `level` (its level table); the
// ground and the sea level count always, as levels every run has.
bool file_has_level(const C4& level);
// Why `name` is refused at a level the file has no field at: "CAPE NOT
// FOUND AT LEVEL B999 HOUR 72 - THE DATA FILE HAS NO LEVEL B999 - THE DATA
// FILE HOLDS CAPE AT SFC AND B090".
std::string no_level_reason(const C10& name, const C4& level, int32_t hour);

// The stored name the level fetch last found a field under where that is
// not the name asked for (TPC6 for TPCP, PRSR for PRES, CIN for CINH):
// noted by the fetch, taken (and cleared) by field evaluation.
void note_read_under(const C8& name);
C8 take_read_under();

// The stored name the field GRDGET last delivered to a caller outside
// field evaluation was read under, where that is another than the name
// asked (blank otherwise): the words that read a field of their own name
// (PMSL, TPCP) name it.
void set_delivered_under(const C8& name);
C8 delivered_under();

// The fields a line shows in place of the ones it names: a name the data
// file does not store, read under another (LFT4 for LFTX). The line's
// title and dumps name the field shown; cleared as each line starts.
void note_shown_instead(const C10& asked, const C8& shown);
// The field shown in place of `asked` on this line, if any.
std::optional<C8> shown_instead(const C10& asked);
// "LFT4 SHOWN FOR LFTX" (several joined by ", "); empty when none.
std::string shown_instead_text();
void clear_shown_instead();
// `asked` (asked at `asked_at`) is shown as the file's `shown` read at
// `read_at`: noted for the line, and said ("LFTX IS NOT IN THE DATA FILE -
// ITS LFT4 AT SFC IS SHOWN IN ITS PLACE").
void tell_shown_instead(const C10& asked, const C8& shown, const C4& asked_at, const C4& read_at,
                        int32_t hour);

} // namespace nimbo
