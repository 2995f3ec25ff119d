/*
 * Remembers what was read in place of what was asked, and words the messages about it. The level
 * and the two stored names are single notes, each overwritten by the next one set, while the asked
 * and shown names gather in a list until it is cleared. One of the two level setters also changes
 * the title label in CNTBLK, so the choice between them decides whether titles follow the note.
 */
#include "fields/read_elsewhere.h"

#include <utility>
#include <vector>

#include "core/console/run_outcome.h"
#include "gridfile/data_hours.h"
#include "gridfile/records.h"
#include "gridfile/tables.h"
#include "kit/record_resets.h"

namespace nimbo {

namespace {

C4 g_read_elsewhere;
NIMBO_RECORD_RESET(read_elsewhere, g_read_elsewhere = C4{});

C8 g_read_under;
NIMBO_RECORD_RESET(read_under, g_read_under = C8{});

C8 g_delivered_under;
NIMBO_RECORD_RESET(delivered_under, g_delivered_under = C8{});

// Held inside a function so that the list is constructed at first use, whatever order static
// objects start in.
std::vector<std::pair<C10, C8>>& shown() {
    static std::vector<std::pair<C10, C8>> pairs;
    return pairs;
}
NIMBO_RECORD_RESET(shown_instead, shown().clear());

} // namespace

C4 level_read_elsewhere() {
    return g_read_elsewhere;
}

void note_read_elsewhere(const C4& level) {
    g_read_elsewhere = level;
    CNTBLK.label_level1 = level;
}

void set_read_elsewhere(const C4& level) {
    g_read_elsewhere = level;
}

bool file_has_level(const C4& level) {
    const C4 code = level.right_justified();
    if (code == " SFC" || code == " MSL") return true;
    const int32_t nl = DIRSEL.NBRLVL;
    if (nl < 1) return true; // no table to tell
    std::vector<C4> levels(static_cast<std::size_t>(nl));
    FileListStatus status;
    GDLVLS(levels, nl, status);
    // A list that cannot be read proves no level missing, so the level counts as held.
    if (status != kNoFailure) return true;
    for (const C4& l : levels)
        if (l.right_justified() == code) return true;
    return false;
}

std::string no_level_reason(const C10& name, const C4& level, int32_t hour) {
    // Left-justified before the cut to eight characters, so leading blanks do not push out part of
    // the name.
    const std::string held = levels_held(C8(name.left_justified().view().substr(0, 8)), hour);
    return name.trimmed() + " NOT FOUND AT LEVEL " + level.trimmed() + " HOUR " +
           std::to_string(hour) + " - THE DATA FILE HAS NO LEVEL " + level.trimmed() +
           (held.empty() ? "" : " - " + held);
}

void note_read_under(const C8& name) {
    g_read_under = name.left_justified();
}

// Taking empties the note, so a second take without a new note gives a blank name and an old
// substitution is not reported for a later field.
C8 take_read_under() {
    return std::exchange(g_read_under, C8{});
}

void set_delivered_under(const C8& name) {
    g_delivered_under = name;
}

C8 delivered_under() {
    return g_delivered_under;
}

void note_shown_instead(const C10& asked, const C8& shown_name) {
    const C10 a = asked.left_justified();
    for (const auto& [word, field] : shown())
        if (word == a && field == shown_name) return;
    shown().emplace_back(a, shown_name.left_justified());
}

std::optional<C8> shown_instead(const C10& asked) {
    const C10 a = asked.left_justified();
    // When one word was shown under two names, the first noted is returned, though the joined text
    // lists both.
    for (const auto& [word, field] : shown())
        if (word == a) return field;
    return std::nullopt;
}

std::string shown_instead_text() {
    std::string text;
    for (const auto& [word, field] : shown())
        text += (text.empty() ? "" : ", ") + field.trimmed() + " SHOWN FOR " + word.trimmed();
    return text;
}

void clear_shown_instead() {
    shown().clear();
}

void tell_shown_instead(const C10& asked, const C8& shown_name, const C4& asked_at,
                        const C4& read_at, int32_t hour) {
    note_shown_instead(asked, shown_name);
    // Held at other levels, the name is missing at the level asked only.
    const bool held = !levels_holding(C8(asked.left_justified().view().substr(0, 8)), hour).empty();
    // For LFTX asked at 500 and held only at other levels, with LFT4 read at SFC, this says "LFTX
    // IS NOT IN THE DATA FILE AT 500 - ITS LFT4 AT SFC IS SHOWN IN ITS PLACE".
    outcome::notice(asked.trimmed() + " IS NOT IN THE DATA FILE" +
                    (held ? " AT " + asked_at.trimmed() : std::string()) + " - ITS " +
                    shown_name.trimmed() + " AT " + read_at.trimmed() + " IS SHOWN IN ITS PLACE");
}

} // namespace nimbo
