// What one command line told the user went wrong, kept so that an
// unattended run can end with the reason itself (on stderr) rather than a
// bare status: a failure the line's status carries is explained by the
// reasons noted; a failure the status does not carry (a picture that
// could not be saved, a station that is not known) makes the line fail.
// Notices are things the user was told that are no failure (the hour the
// data file lacked and the one used instead). Listings asked for (the
// fields of the data file, the open files) are what an unattended run
// prints on stdout.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace nimbo::outcome {

// A reason the user was shown; it explains the line's failure status.
void reason(std::string_view text);
// A failure the line's status does not carry: the line failed.
void failure(std::string_view text);
// Something the user was told that is no failure.
void notice(std::string_view text);

// One line of a listing the line asked for, kept as it stands.
void listing(std::string_view line);

// Forgets what an earlier line noted.
void clear();
// The reasons and failures noted, oldest first, each once; the texts as
// shown, with their runs of blanks and framing dashes taken out.
std::vector<std::string> reasons();
std::vector<std::string> notices();
std::vector<std::string> listings();
// True after failure().
bool failed();

} // namespace nimbo::outcome
