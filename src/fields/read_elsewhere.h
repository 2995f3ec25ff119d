// The level a fetched field was read at where that is not the level the
// line asked for: a stored field of one level fetched at another ("PMSL"
// asked at 500 is the file's MSL field, "TEMP" at SFC its 2M field,
// "LFTX" its SFC field). The fetches that read so note it; GRDGET keeps
// the note of the field it delivers to its caller (a derivation's own
// fetches leave none), and a dump heads the grid with that level.
#pragma once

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

} // namespace nimbo
