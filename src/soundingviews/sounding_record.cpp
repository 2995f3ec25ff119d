/*
 * Copies a profile, level by level, into the shared record SNDBLK.
 */
#include "soundingviews/sounding_record.h"

#include <algorithm>
#include <cstddef>

#include "sounding/records.h"

namespace nimbo {

void fill_sounding_record(const SNDPROF& p) {
    // A negative n is raised to 0 before the cast, as it would otherwise become a huge unsigned
    // count.
    const std::size_t n = std::min(
        {static_cast<std::size_t>(std::max(0, p.n)), static_cast<std::size_t>(kSndLevels),
         p.pres.size(), p.hght.size(), p.temp.size(), p.dwpt.size(), p.drct.size(), p.sped.size()});
    for (std::size_t k = 0; k < n; ++k) {
        SndLevel& l = SNDBLK.levels[k];
        l[0] = p.pres[k];
        l[1] = p.hght[k];
        l[2] = p.temp[k];
        l[3] = p.dwpt[k];
        l[4] = p.drct[k];
        l[5] = p.sped[k];
        // Set inside the loop, so zero levels never touch the count.
        SNDBLK.count = static_cast<int32_t>(k + 1);
    }
}

} // namespace nimbo
