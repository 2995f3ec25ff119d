/*
 * Cuts the mask words off a line and has MASKDOIT turn them into the grid of the line's work area.
 * The grid is sized first, from the section or the display header, and stays all false without an
 * open data file.
 */
#include "command/mask_part.h"

#include <string_view>

#include "command/exec_group.h"
#include "command/executor.h"
#include "command/mask_executor.h"
#include "core/grid/gridstack.h"
#include "core/nav/records.h"
#include "core/state/panels.h"

using namespace nimbo;

std::size_t nimbo::mask_word_at(const C555& text) {
    const C555 upper = text.upper();
    std::size_t at = upper.view().find("POSMASK");
    if (at == std::string_view::npos) at = upper.view().find("NEGMASK");
    return at;
}

bool nimbo::cut_mask_part(C555& text, LineWork& work, LineStatus& status) {
    const std::size_t at = mask_word_at(text);
    if (at == std::string_view::npos) return false;
    if (section_display())
        work.mask.allocate(EXCBLK.section_sizes.row_length, EXCBLK.section_sizes.rows);
    else
        work.mask.allocate(GRDHDR.nx, GRDHDR.ny);
    // The tail is copied before `text` is shortened, since the cut would lose it.
    C555 mask_line(text.view().substr(at));
    text = C555(text.view().substr(0, at));
    const std::string_view m = mask_line.view();
    PNLBLK.overlay_hold =
        m.find('/') != std::string_view::npos || m.find('&') != std::string_view::npos;
    // Without a data file the rest of the line meets the processor's box.
    if (WRKNAM.data_open) {
        // MASKDOIT takes the sizes by reference, so it gets copies, not the header's own fields.
        int32_t mask_nx = GRDHDR.nx, mask_ny = GRDHDR.ny;
        MASKDOIT(mask_line, work.mask, mask_nx, mask_ny, status);
    }
    return true;
}
