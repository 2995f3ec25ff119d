// Help on the command macros: a dialog in which the user types a macro's
// name and reads its help file HELP\<name>.HLP.
#pragma once

// The "Command Macro Help" dialog; returns when it is closed.
void MACROHELP();
