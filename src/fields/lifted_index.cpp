/*
 * Builds an ordered list of name and level pairs to try, consulting the file only for the levels
 * that hold the asked name.
 */
#include "fields/lifted_index.h"

#include <algorithm>

#include "gridfile/data_hours.h"

namespace nimbo {

std::vector<std::pair<C8, C4>> lifted_index_tries(const C8& asked, int32_t hour) {
    std::vector<std::pair<C8, C4>> tries;
    const C4 sfc(" SFC");
    const C8 own = asked.left_justified();
    const std::vector<C4> held = levels_holding(own, hour);
    if (std::find(held.begin(), held.end(), sfc) != held.end())
        tries.emplace_back(own, sfc);
    else if (held.size() == 1)
        tries.emplace_back(own, held.front());
    for (const char* n : {"LIFT", "LFT4", "LFTS", "LFTX"}) {
        const C8 name(n);
        // The asked name's ground field is already queued above or is not held, so it is not tried
        // again.
        if (name == own) continue;
        tries.emplace_back(name, sfc);
    }
    tries.emplace_back(C8("LIFT"), C4("B015"));
    return tries;
}

} // namespace nimbo
