// The statuses of the shell's own routines.
#pragma once

#include "core/console/statuses.h"

namespace nimbo {

// The display dialogs (shell/display_*): closed with Cancel, or the macro
// they write could not be written.
using DialogStatus = StatusOf<struct DialogFamily>;
inline constexpr DialogStatus kDialogCancelled = DialogStatus::named(999, "kDialogCancelled");

// A file the system would not open: the system's own error number, as the
// messages give it (shell/lookup_table.h).
using SystemStatus = StatusOf<struct SystemFamily>;

// The settings files (shell/settings.h, shell/settings_save.h).
using SettingsStatus = StatusOf<struct SettingsFamily>;
// USER\NIMBCFG.DAT cannot be opened (to be written: it is missing or
// marked read-only).
inline constexpr SettingsStatus kSettingsUnopened = SettingsStatus::named(1, "kSettingsUnopened");
// USER\NIMBCONTFILLDEF.DAT cannot be opened.
inline constexpr SettingsStatus kFillDefaultsUnopened =
    SettingsStatus::named(2, "kFillDefaultsUnopened");
// A record cannot be written, or the folder is marked read-only.
inline constexpr SettingsStatus kSettingsNotWritten =
    SettingsStatus::named(3, "kSettingsNotWritten");

// The custom-grid designer (shell/custom_map_designer.h): closed with
// Cancel.
using MapDesignStatus = StatusOf<struct MapDesignFamily>;
inline constexpr MapDesignStatus kMapDesignCancelled =
    MapDesignStatus::named(1, "kMapDesignCancelled");

} // namespace nimbo
