// What a command line told the user that an unattended run says on stderr
// (the reasons a failed line gives, the notices of any line), shown in the
// window's text rows as well: the rows the line wrote may say less (a field
// not found, without the levels the file holds) or be covered (the hour a
// newly opened file lacks, under its listing).
#pragma once

#include <string>
#include <string_view>

namespace nimbo {

// The text the window shows after a line: the reasons when it failed, then
// the notices, joined by "; "; empty when there are none.
std::string line_messages(bool failed);

// Writes line_messages(failed) into the first text row of the current
// panel, and what runs past it into the rows between the picture's title
// lines and its map, each narrowed to the panel's width; where they hold
// less, the oldest notices give way (the run log keeps the whole). The
// picture is kept with them. `about`, where given, leads the text: the file
// the messages are about where the picture shows another.
void show_line_messages(bool failed, std::string_view about = {});

} // namespace nimbo
