// The request on a newly opened file. The set-up's hour (USER\INITGRID.SPC
// asks for hour 12) is often not in a file: an analysis has hour 0 alone, a
// run may start at hour 24. Every fetch would then find nothing; instead
// the file's nearest hour is taken (its first when none is nearer), and
// likewise the nearest pressure level, and the user is told in one message.
// An hour or level word of a command line is obeyed as given.
#pragma once

namespace nimbo {

// Moves SPCBLK's hour and level onto the open file where they are not in
// it, rewriting the level and hour lists. Called after the lists of a newly
// opened file were written.
void fit_request_to_file();

} // namespace nimbo
