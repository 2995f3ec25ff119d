#include "sections/time_words.h"

#include <algorithm>

#include "command/records.h"
#include "core/grid/gridstack.h"
#include "sections/records.h"

namespace nimbo {

namespace {

// The next slot, or nullptr when the stack is full.
float* next_slot(GrdStk& s) {
    const int32_t slot = s.count + 1;
    if (slot > GrdStk::kMaxCount || !s.has_room(slot)) return nullptr;
    return s.slot(slot);
}

void pushed(GrdStk& s, std::string_view name) {
    ++s.count;
    WRKNAM.set(s.count, name);
}

// "HOUR": the forecast hour everywhere, moved inside the section at its
// first and last hour so that their contours are drawn.
WordOutcome hour_grid(CrossLine& line) {
    GrdStk& s = *line.stack;
    float* g = next_slot(s);
    if (!g) return WordOutcome::kLevelFailed;
    float hour = SPCBLK.IFHR;
    if (line.hour == 1) hour += 0.002f;
    if (line.hour == FHRBLK.NTIM) hour -= 0.002f;
    std::fill_n(g, s.points(), hour);
    pushed(s, "HOUR");
    return WordOutcome::kNext;
}

} // namespace

std::optional<WordOutcome> time_word(CrossLine& line, int32_t, const C10& w) {
    if (w == "HOUR") return hour_grid(line);
    return std::nullopt;
}

} // namespace nimbo
