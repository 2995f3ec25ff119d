// What a command line told the user that an unattended run says on stderr
// (the reasons a failed line gives, the notices of any line), shown in the
// window's text rows as well: the rows the line wrote may say less (a field
// not found, without the levels the file holds) or be covered (the hour a
// newly opened file lacks, under its listing).
#pragma once

#include <string>

namespace nimbo {

// The text the window shows after a line: the reasons when it failed, then
// the notices, joined by "; "; empty when there are none.
std::string line_messages(bool failed);

// Writes line_messages(failed) into the first text row of the current
// panel, narrowed to the panel's width, and keeps it with the picture.
void show_line_messages(bool failed);

} // namespace nimbo
