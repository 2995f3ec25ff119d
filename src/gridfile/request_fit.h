// The request on a newly opened file. The set-up's hour (USER\INITGRID.SPC
// asks for hour 12) is often not in a file: an analysis has hour 0 alone, a
// run may start at hour 24. Every fetch would then find nothing; instead
// the file's nearest hour is taken (its first when none is nearer), and
// likewise the nearest pressure level, and the user is told in one message.
// An hour or level word of a command line is obeyed as given. The hour
// range of the time operators (FHRS) becomes the file's first and last
// hours.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace nimbo {

// Moves SPCBLK's hour and level onto the open file where they are not in
// it, rewriting the level and hour lists. Called after the lists of a newly
// opened file were written.
void fit_request_to_file();

// The hours of the open file's hour list.
std::vector<int32_t> listed_hours();
// The first and last of them; the request's hour range (SPCBLK's HR1,
// HR2) while there is no list.
std::pair<int32_t, int32_t> file_hours();
// The hour range the titles and the status bar give after "FHRS=": the
// request's (the time operators' hours) where the open file holds both
// its hours and it spans some, else the file's first and last hours. It
// never names hours of another file, nor a range a section set-up
// cleared.
std::pair<int32_t, int32_t> hours_shown();
// "THE DATA FILE HOLDS ONLY HOUR 120", "... HOLDS HOURS 0, 6 AND 12", "...
// HOLDS HOURS 0 TO 240" (of more than six); empty without a list.
std::string hours_held();

} // namespace nimbo
