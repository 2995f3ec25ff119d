// The statuses of a field's fetch: the readers of the data files, the
// stored-field and climatology readers above them, the fetch by name
// (GRDGET) and the derived fields that hand a fetch's status on as their
// own (fields/statuses.h adds the fetch's and the derivations' own names).
// The numbers are the ones these routines have always given: they reach
// the log and the reasons an unattended run gives.
#pragma once

#include <cstdint>

#include "core/console/statuses.h"

namespace nimbo {

using FieldStatus = StatusOf<struct FieldFamily>;
// Not found (or refused by an isentropic derivation).
inline constexpr FieldStatus kFieldNotFound = FieldStatus::from_number(301);
// The grid readers (fields/gridread.h, fields/climo.h and the field files'
// reader): the field is listed but cannot be read.
inline constexpr FieldStatus kFieldUnreadable = FieldStatus::from_number(1);
// A reader's status is told by its low sixteen bits, as the readers' own
// callers keep it (a status a reader hands on from a stored file can carry
// more).
constexpr bool reader_failed(FieldStatus s) {
    return static_cast<int16_t>(s.number() & 0xffff) != 0;
}
// A look for a field alone (CHKFLG 1) that no reader has answered yet.
inline constexpr FieldStatus kFieldCheckPending = FieldStatus::from_number(-973);

} // namespace nimbo
