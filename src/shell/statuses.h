// The statuses of the shell's own routines.
#pragma once

#include "core/console/statuses.h"

namespace nimbo {

// The display dialogs (shell/display_*): closed with Cancel, or the macro
// they write could not be written.
using DialogStatus = StatusOf<struct DialogFamily>;
inline constexpr DialogStatus kDialogCancelled = DialogStatus::from_number(999);

} // namespace nimbo
