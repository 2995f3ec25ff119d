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

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace nimbo::outcome {

// A reason the user was shown; it explains the line's failure status.
void reason(std::string_view text);
// A failure the line's status does not carry: the line failed.
void failure(std::string_view text);
// The writes of the program's own files that failed since they were last
// taken (kit/file_steps.h): each a failure, "cannot write FILE: REASON".
void fail_for_write_failures();
// What a notice is about. A notice about the hour or the level the request
// was moved to (a newly opened file lacks the one asked for) is no news to
// a line that names its own, nor one about the map area a newly opened file
// was given to a line that sets its own.
enum class About { kAnything, kHour, kLevel, kMapArea };
// Something the user was told that is no failure.
void notice(std::string_view text, About about = About::kAnything);
// Forgets the notices about `about`.
void forget_notices(About about);

// One line of a listing the line asked for, kept as it stands.
void listing(std::string_view line);

// A field a derivation asked for quietly and did not get ("DWPT AT 850
// HOUR 6"), at its nesting depth (1 for a fetch a command word made).
void missing_ingredient(int depth, std::string_view text);
// The count of missing ingredients noted so far, to take the later ones.
std::size_t ingredient_mark();
// The shallowest ingredients noted after `mark`, each once, as
// ": NOT FOUND DWPT AT 850 HOUR 6, MIXR AT 850 HOUR 6"; empty when none.
std::string missing_ingredients(std::size_t mark);

// The count of reasons noted so far, to take or forget the later ones.
std::size_t reason_mark();
// Forgets the reasons noted after `mark` (a fallback that failed too says
// nothing the first failure did not).
void forget_reasons(std::size_t mark);
// The reasons noted after `mark` become one, headed by `head`: "PSYM
// COULD NOT BE FORMED AT LEVEL 600 HOUR 12: TEMP NOT FOUND AT LEVEL 600
// HOUR 12"; the head alone when none was noted (only as a failure: a
// reason needs no head alone). `failed`: as failure() does, the line
// failed.
void gather_reasons(std::size_t mark, std::string_view head, bool failed = false);

// Forgets what an earlier line noted; `keep_notices` keeps the notices for
// the next line (an unattended run tells what opening its data files moved
// after the line, and only what the line did not name).
void clear(bool keep_notices = false);
// The reasons and failures noted, oldest first, each once; the texts as
// shown, with their runs of blanks and framing dashes taken out.
std::vector<std::string> reasons();
// Those of them that fail_for_write_failures() noted.
std::vector<std::string> unwritten();
std::vector<std::string> notices();
std::vector<std::string> listings();
// True after failure().
bool failed();

} // namespace nimbo::outcome
