#include "fields/read_elsewhere.h"

#include <utility>
#include <vector>

#include "core/console/run_outcome.h"
#include "gridfile/data_hours.h"
#include "gridfile/records.h"
#include "kit/record_resets.h"

namespace nimbo {

namespace {

C4 g_read_elsewhere;
NIMBO_RECORD_RESET(read_elsewhere, g_read_elsewhere = C4{});

C8 g_read_under;
NIMBO_RECORD_RESET(read_under, g_read_under = C8{});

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

void note_read_under(const C8& name) {
    g_read_under = name.left_justified();
}

C8 take_read_under() {
    return std::exchange(g_read_under, C8{});
}

void note_shown_instead(const C10& asked, const C8& shown_name) {
    const C10 a = asked.left_justified();
    for (const auto& [word, field] : shown())
        if (word == a && field == shown_name) return;
    shown().emplace_back(a, shown_name.left_justified());
}

std::optional<C8> shown_instead(const C10& asked) {
    const C10 a = asked.left_justified();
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
    outcome::notice(asked.trimmed() + " IS NOT IN THE DATA FILE" +
                    (held ? " AT " + asked_at.trimmed() : std::string()) + " - ITS " +
                    shown_name.trimmed() + " AT " + read_at.trimmed() + " IS SHOWN IN ITS PLACE");
}

} // namespace nimbo
