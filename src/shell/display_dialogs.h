// The Display menu's set-up dialogs: the plan area, a cross section, a time
// section, and the point of a sounding diagram, hodograph, profile export
// or trajectory. Each writes its choices as a macro, MACROS\0000.CMD, and
// hands back the line that runs it.
//
// Each handler shows its dialog modeless and returns when it closes: IRET
// kNoFailure after OK, with LINE holding "0000." and blanks;
// kDialogCancelled after Cancel or a macro that could not be written, with
// LINE and the macro file as they were. While the dialog is open the main
// window's events are dropped.
#pragma once

#include <cstdint>
#include <map>

#include "core/format/fixed_text.h"
#include "kit/dialogs.h"
#include "shell/statuses.h"

namespace nimbo {
// Adds the layouts of dialogs 108 (the look-up list), 109, 112, 113, 133.
void add_display_layouts(std::map<int32_t, DialogLayout>& m);
} // namespace nimbo

// Dialog 109, "Plan Area Setup": the map centre and north-south distance.
void MENUDISPLAYPLANENTRY(nimbo::C555& LINE, nimbo::DialogStatus& IRET);
// Dialog 112, "Cross Section Setup": the two ends and the levels.
void MENUDISPLAYCROSSENTRY(nimbo::C555& LINE, nimbo::DialogStatus& IRET);
// Dialog 113, "Time Section Setup": the point, the levels and the hours.
void MENUDISPLAYTIMEENTRY(nimbo::C555& LINE, nimbo::DialogStatus& IRET);
// Dialog 133: the display kind and its point, remembered in GDPNT.INF.
void MENUDISPLAYSNDHDOBUFTRJENTRY(nimbo::C555& LINE, nimbo::DialogStatus& IRET);
