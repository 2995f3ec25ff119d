#include "fields/read_elsewhere.h"

#include "gridfile/records.h"
#include "kit/record_resets.h"

namespace nimbo {

namespace {

C4 g_read_elsewhere;
NIMBO_RECORD_RESET(read_elsewhere, g_read_elsewhere = C4{});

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

} // namespace nimbo
