// Printing one saved page: the page being recorded stopped, the named page
// shown (and its print text composed under the print options P and I), and
// the recording taken up again where it was.
#pragma once

#include <cstdint>
#include <string>

#include "core/format/fixed_text.h"

// Shows (or prints) the page `name`; a blank name stands for the print page
// "&PRT" under the print option P, else "MENU". For those two names only
// `result` is set (1); otherwise the page being recorded is stopped, the
// page shown, the recording taken up again (RSTPRT) and `result` is 0.
// The program does not call it: its tests do.
void PRTONE(const nimbo::C4& name, int32_t& result);
// Takes up recording the page `name` after its records, or after its first
// record whose x and y are both 321321 (what follows it is dropped). The
// records kept are counted and stored; the count is returned. -1 when the
// page cannot be read.
int32_t RSTPRT(const nimbo::C4& name);
// Takes up recording the page `name` after the number of records RSTPRT
// stored (what follows them is dropped).
// The program does not call it: its tests do.
void SETPAG(const nimbo::C4& name);
// The print-command text of the page `name`; nothing is run.
void SNDPRT(const nimbo::C4& name, std::string& text);
