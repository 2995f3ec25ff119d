/*
 * Puts the shared state of the program's modules back to its start values in one straight run of
 * assignments and calls, so that a later session in the same process does not see what an earlier
 * one left. Most records are overwritten with {}, which takes each member's default from the
 * record's own type. State that starts from another value, or that has its own way of being
 * emptied, is set by name or through its own function.
 */
#include "setup/fresh_records.h"

#include "command/draw_routes.h"
#include "command/executor.h"
#include "command/flag_words.h"
#include "command/followup.h"
#include "command/macro.h"
#include "command/mask_executor.h"
#include "command/processor.h"
#include "command/records.h"
#include "command/words.h"
#include "core/grid/gridstack.h"
#include "core/text/textconv.h"
#include "diagnostics/dynamic/records.h"
#include "fields/records.h"
#include "fields/routes.h"
#include "gempak/records.h"
#include "graphics/label_layout.h"
#include "graphics/page_file.h"
#include "graphics/records.h"
#include "gridfile/records.h"
#include "kit/events.h"
#include "kit/kept_images.h"
#include "kit/menu_state.h"
#include "kit/statusbar.h"
#include "maps/records.h"
#include "planview/records.h"
#include "sections/records.h"
#include "shell/records.h"
#include "sounding/records.h"
#include "soundingviews/records.h"

namespace nimbo::setup {

// The list is kept by hand: a global record left out of it carries its value into the next session
// of the process.
void reset_records() {
    FILBLK = {};
    NAVBLK = {};
    GRDHDR = {};
    DIRSEL = {};
    KGDBLK = {};
    MSCBLK = {};
    SUBWIN = {};
    FRNMATCH = {};
    DIRBUILD = {};
    CNTBLK = {};
    OPNSTA = {};
    INVTAB = {};
    CHKFLG = 0;
    GETITGST = {};
    CLMSEL = {};
    DRVOPT = 0;
    FCHFLG = 0;
    HYBFLG = false;
    LAMBPR = false;
    OBSFLG = 0;
    SPCBLK = {};
    MSKBLK = {};
    MEXBLK = {};
    SHRBLK = {};
    MODBLK = {};
    CMDLINE = {};
    TRCFLG = false;
    AUTFLG = false;
    NARFLG = false;
    OVLFLG = false;
    OVLCNT = 0;
    PREVIOUS_LINE.clear();
    DIRBLK = {};
    STSBLK = {};
    PNLBLK = {};
    LBLCOM = {};
    PRVREC = {};
    PRVSET = false;
    STIDU_LIST = {};
    FRNBLK = {};
    FRNTOK = {};
    TXTBUF.clear();
    CLRWRD = false;
    LSTFLG = false;
    CNTWIN = false;
    CLRSTA = {};
    PAGUNT = 0;
    PAGOPT = {};
    page_file().close();
    shown_page_file().close();
    DRWBLK = {};
    LABEL_BOARD.clear();
    LYRCLR = {};
    VIEWPT = {};
    SKWBLK = {};
    TPHBLK = {};
    HODBLK = {};
    HODSTM = {};
    SETBLK = {};
    DSPMEM = {};
    FILTAB = {};
    SPECLN = {};
    SBHOLD = 0;
    clear_status_bar();
    MAPNAM = {};
    MAPLST = {};
    // These two do not start empty: {} would leave no image name and the pause off.
    BGIMAGE = "PLAN.BMP";
    CAPTURE_PAUSE = true;
    MAPCTR = {};
    WINBLK = {};
    W3NAV = {};
    PCLBLK = {};
    SNDBLK = {};
    SNDDBG = false;
    GRDSTK.release();
    WRKNAM = {};
    LVLBLK = {};
    SCTARR = {};
    XSCTREC = {};
    SCTPTS = {};
    FHRBLK = {};
    EXCBLK = {};
    GRPBLK = {};
    FLGBLK = {};
    clear_menu_states();
    forget_image_files();
    // The accessors hand out the live tables, so assigning replaces them in place with the
    // standard routes.
    draw_routes() = DrawRoutes::standard();
    field_routes() = FieldRoutes::standard();
    RPTTIM = {};
    LAST_MACRO.clear();
    clear_events();
    CMDTXT = {};
    CURLIN = {};
    CMPLIN = {};
    COMMAND_FIELD = {};
    clear_followup_script();
    DMTBLK = {};
    GDTBLK = {};
    DGTBLK = {};
    IPTBLK = {};
}

} // namespace nimbo::setup
