/*
 * Splits on OVLCNT: 0 starts a new plot, any other value adds an overlay to the picture already
 * begun.
 */
#include "planview/plot_start.h"

#include <cstdint>

#include "core/state/panels.h"
#include "core/state/run_flags.h"
#include "graphics/colours.h"
#include "graphics/pages.h"
#include "graphics/pen.h"
#include "graphics/records.h"
#include "maps/keeping.h"
#include "maps/records.h"
#include "planview/colour_bar.h"

namespace nimbo {

void begin_plot(char view) {
    if (OVLCNT == 0) {
        CLRSTA.over_fill = false;
        PLOTS();
        WINBLK.window_set = 1;
        if (view != 'M') {
            PLOTPX(0, 0, 18);
            CLRBAR();
        }
        DUMPMP();
    } else {
        ++WINBLK.window_set;
        // The count reaches 1 only from 0, so an overlay runs DUMPMP here just when no plot was
        // counted before it.
        if (WINBLK.window_set == 1) DUMPMP();
    }
    if (PNLBLK.anim_redraw == 1 && WINBLK.window_set == 1) DUMPMP();
    SETCOLR(static_cast<int16_t>(OVLCNT + 1));
}

} // namespace nimbo
