#include "planview/title_lines.h"

#include <algorithm>
#include <fstream>
#include <string>

#include "core/nav/records.h"
#include "graphics/grftxt.h"
#include "graphics/records.h"
#include "gridfile/records.h"
#include "kit/paths.h"
#include "kit/presentation.h"
#include "kit/read_files.h"
#include "kit/runlog.h"
#include "planview/colour_bar.h"
#include "planview/default_lines.h"
#include "planview/ensemble_caption.h"
#include "planview/label_files.h"
#include "planview/label_texts.h"
#include "planview/records.h"
#include "planview/screen_text.h"
#include "planview/statuses.h"

namespace nimbo {

namespace {

constexpr std::size_t kTextWidth = 90;

// The field label records of the picture in NIMBL1.TMP, after its
// "--START" line: the first is compared with the previous picture's and
// kept as PRVREC, the last stays in FLDREC.
struct RecordsRead {
    bool read_ok = false, same = false;
};

RecordsRead read_field_records() {
    RecordsRead r;
    FileReader in(resolve("NIMBL1.TMP"));
    std::string line;
    std::getline(in, line);
    const auto next = [&](FieldRecord& out) {
        FieldRecord got{};
        if (!std::getline(in, line) || !parse_field_record(line, got)) return false;
        out = got;
        return true;
    };
    FieldRecord& fldrec = CNTBLK.FLDREC;
    if (PRVSET) {
        if (!next(fldrec)) return r;
        r.same = fldrec == PRVREC;
        PRVREC = fldrec;
    } else if (!next(PRVREC)) {
        return r;
    }
    while (next(fldrec)) {
    }
    r.read_ok = true;
    return r;
}

void save_line(int32_t line, int32_t tag, std::string text) {
    if (text.size() > kTextWidth) text.resize(kTextWidth);
    bool close = false;
    LabelFileStatus status;
    SAVLBL(line, tag, text, true, close, status);
    // A label file failure has its line in the log already: the picture stands.
    ignore_status(status);
}

// The positional labels of the requests, each on its line.
void write_requests(int32_t tag, float lat1, float lon1, float lat2, float lon2) {
    const LblCom& l = LBLCOM;
    const int32_t n = std::clamp<int32_t>(l.LBLNRQ, 0, 12);
    for (int32_t i = 0; i < n; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const std::string text = request_text(l.LBLCOD[k], PRVREC, lat1, lon1, lat2, lon2);
        if (len_trim(text) > 0) save_line(l.LBLROW[k], tag, text);
    }
}

// The refusal line, with the codes of every request.
void write_refusal(int32_t tag) {
    const LblCom& l = LBLCOM;
    std::string text = "LABELS REQUESTED BUT NOT ALLOWED ";
    const int32_t n = std::clamp<int32_t>(l.LBLNRQ, 0, 12);
    for (int32_t i = 0; i < n; ++i)
        text += l.LBLCOD[static_cast<std::size_t>(i)].view();
    save_line(l.LBLROW[0], tag, text);
    text.resize(kTextWidth, ' ');
    runlog::line("wrtlbl: ************************************************");
    runlog::line("wrtlbl: CALL SAVLBL 2");
    runlog::line("wrtlbl: TXTVAL = " + text);
}

} // namespace

} // namespace nimbo

void WRTLBL(int32_t labels, std::span<const nimbo::C10> words, std::span<const char> delims,
            int32_t ncount, float lat1, float lon1, float lat2, float lon2) {
    using namespace nimbo;
    LblCom& l = LBLCOM;
    CntBlk& c = CNTBLK;
    if (!words.empty()) MSCBLK.last_field = words[0];
    LBLWRD();
    int32_t row = 0;
    if (l.LTXSW) SCRNTXT(C3("TRX"), row, {}, {}, 0);

    // The group is an overlay when it ends with "&": a group right of it
    // was drawn first. A page just replayed is no picture to overlay.
    const std::size_t e = std::min(words.size(), delims.size());
    l.GRPAMP = e > 0 && delims[e - 1] == '&';
    const bool overlay = l.GRPAMP && !l.PAGRPL;
    l.PAGRPL = false;

    LabelModeInput in;
    in.prv = PRVSET;
    in.fld = c.FLDRSW;
    in.stg = c.STGRSW;
    in.overlay = overlay;
    const RecordsRead got = read_field_records();
    in.read_ok = got.read_ok;
    in.same = got.same;
    l.field_level1 = got.read_ok ? unpack_level(PRVREC[2]) : C4("-999");
    l.field_level2 = got.read_ok ? unpack_level(PRVREC[3]) : C4("-999");

    // An overlay's lines go below those of the picture it is drawn over,
    // unless LWT places them.
    int32_t tag = overlay ? std::max(1, last_label_row()) : 1;
    if (labels != 0) {
        bool positional = false;
        for (int32_t i = 0; i < std::clamp<int32_t>(l.LBLNRQ, 0, 12); ++i) {
            const C3& code = l.LBLCOD[static_cast<std::size_t>(i)];
            if (code == "LWT")
                tag = l.LBLROW[static_cast<std::size_t>(i)];
            else if (code == "LND")
                l.LNDFSW = true;
            else if (code == "LDE")
                l.LNDFSW = false;
            else
                positional = true;
        }
        if (positional) {
            const int32_t mode = label_mode(in);
            if (mode == 1) write_requests(tag, lat1, lon1, lat2, lon2);
            if (mode == 3) write_refusal(tag);
        }
    }
    PRVSET = next_previous_set(in);
    CLBLFLG();

    if (labels != 0) {
        if (!l.LNDFSW) WRTDEF(words, delims, ncount, lat1, lon1, lat2, lon2, tag);
        bool close = true;
        LabelFileStatus status;
        SAVLBL(0, tag, "", false, close, status);
        // A label file failure has its line in the log already: the picture stands.
        ignore_status(status);
        if (PAGUNT == 1) SVGLBL();
        row = 0;
        SCRNTXT(C3("WRX"), row, {}, {}, 0);
    }
    if (MSCBLK.ENSPRBLTY) show_ensemble_caption();
    // The colour bar and a fill's key stay whole over what the plots drew.
    CLRBAR();
    redraw_colour_key();
    // The title lines are the picture's: a next line that draws nothing
    // leaves them, as it leaves the picture.
    keep_rows_with_picture();
}
