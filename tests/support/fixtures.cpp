#include "support/fixtures.h"

#include <atomic>
#include <fstream>
#include <unistd.h>

#include "command/draw_routes.h"
#include "command/executor.h"
#include "command/flag_words.h"
#include "command/followup.h"
#include "command/macro.h"
#include "command/mask_executor.h"
#include "command/processor.h"
#include "command/records.h"
#include "command/words.h"
#include "core/console/not_yet.h"
#include "core/console/run_outcome.h"
#include "core/grid/gridstack.h"
#include "core/text/textconv.h"
#include "diagnostics/dynamic/records.h"
#include "fields/records.h"
#include "gempak/records.h"
#include "graphics/page_file.h"
#include "graphics/records.h"
#include "gridfile/records.h"
#include "kit/events.h"
#include "kit/menu_state.h"
#include "kit/os.h"
#include "kit/paths.h"
#include "kit/runlog.h"
#include "kit/statusbar.h"
#include "maps/records.h"
#include "planview/records.h"
#include "sections/records.h"
#include "shell/picture_keeping.h"
#include "shell/records.h"
#include "sounding/records.h"
#include "soundingviews/records.h"

namespace fs = std::filesystem;

namespace nimbo::testing {

ProgramFolder::ProgramFolder(bool seed) {
    static std::atomic<int> counter{0};
    dir_ = fs::temp_directory_path() /
           ("nimbo-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    previous_ = program_folder();
    set_program_folder(dir_, seed);
}

ProgramFolder::~ProgramFolder() {
    set_program_folder(previous_, false);
    std::error_code ec;
    fs::remove_all(dir_, ec);
}

fs::path ProgramFolder::write(const std::string& name, const std::string& text) const {
    std::string rel = name;
    for (char& c : rel)
        if (c == '\\') c = '/';
    const fs::path p = dir_ / rel;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
    return p;
}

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
    forget_kept_pictures();
    draw_routes() = DrawRoutes::standard();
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

std::size_t logged(const std::string& text) {
    std::size_t n = 0;
    for (const std::string& l : runlog::captured())
        if (l.find(text) != std::string::npos) ++n;
    return n;
}

fs::path shared_data(const std::string& sub) {
    const fs::path p = fs::path(NIMBO_SHARED_DATA) / sub;
    std::error_code ec;
    return fs::is_directory(p, ec) ? p : fs::path();
}

NimboTest::NimboTest() {
    reset_records();
    not_yet_built().clear();
    outcome::clear();
    runlog::clear_captured();
}

NimboTest::~NimboTest() {
    set_program_runner({});
    runlog::clear_captured();
}

} // namespace nimbo::testing
