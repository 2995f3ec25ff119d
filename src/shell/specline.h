// The specification line: what the next command will fetch (level, layer,
// hours, data file, model, run date, display mode and the file's name),
// shown in part 1 of the main window's status bar.
#pragma once

// Composes the specification line into SPECLN and, unless the status-bar
// hold (SBHOLD) is set, shows it.
void WTSPECLN();
// Shows the specification line in the status bar, or the template of its
// fields while none has been composed.
void WRITESTATUSBAR();
