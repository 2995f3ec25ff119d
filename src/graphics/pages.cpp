#include "graphics/pages.h"

#include <cmath>
#include <vector>

#include "core/console/textrows.h"
#include "core/io/binio.h"
#include "core/nav/records.h"
#include "graphics/colours.h"
#include "graphics/page_file.h"
#include "graphics/page_names.h"
#include "graphics/plan_routes.h"
#include "graphics/records.h"
#include "graphics/statuses.h"
#include "kit/paths.h"
#include "kit/runlog.h"
#include "kit/surface.h"
#include "maps/keeping.h"

namespace nimbo {
namespace {

constexpr std::size_t kPenRecord = 16;
constexpr std::size_t kLabelLine = 134;

// The file name of the page being recorded.
PageFileName recorded_file() {
    return PageFileName("PRTFIL\\" + PAGOPT.current.trimmed() + ".SVG");
}

// Rounds a stored count to the nearest integer; values beyond any record
// count are held at its ends.
int32_t stored_count(float v) {
    if (!(v > -1.0e9f)) return -1000000000;
    if (v > 1.0e9f) return 1000000000;
    return static_cast<int32_t>(std::lround(v));
}

// True when `n` line records follow in the page file being shown; the
// reading position is left where it was.
bool label_lines_follow(int32_t n) {
    FramedReader& f = shown_page_file();
    const long at = f.tell();
    std::vector<unsigned char> payload;
    bool whole = true;
    for (int32_t k = 0; k < n && whole; ++k)
        whole = f.next(payload) && payload.size() == kLabelLine;
    f.seek(at);
    return whole;
}

struct Replay {
    int32_t count = 0;
    bool labels = false;
    bool damaged = false;
};

// Replays the records of the page file being shown from its start.
Replay replay_records() {
    Replay r;
    FramedReader& f = shown_page_file();
    std::vector<unsigned char> p;
    while (f.next(p)) {
        ++r.count;
        if (p.size() != kPenRecord) continue; // a line record outside a label block
        const float x = get_f32(p.data()), y = get_f32(p.data() + 4);
        const int16_t pen = get_i16(p.data() + 10);
        if (pen == 3) {
            IGrMoveTo(x, y);
        } else if (pen == 2) {
            IGrLineTo(x, y);
        } else if (pen == 4) {
            IGrMoveTo(x, y);
            IGrLineTo(x, y);
        } else if (pen >= 5 && pen <= 9) {
            plan_routes().clrnum(0);
            SETCOLR(get_i16(p.data() + 8));
        } else if (pen == 10) {
            // The block's line count and label number, stored as they are.
            const int32_t n = stored_count(x), m = stored_count(y);
            if (n < 0 || !label_lines_follow(n)) {
                r.damaged = true;
                break;
            }
            int32_t restored = 0;
            bool any = false;
            plan_routes().rstlbl(n, m, restored, any);
            r.count += n;
            r.labels = r.labels || any;
        }
    }
    r.damaged = r.damaged || f.damaged();
    return r;
}

} // namespace
} // namespace nimbo

using namespace nimbo;

void DRWPAG(const C4& name) {
    const bool same = PAGOPT.current == name && PAGUNT == 1 && page_file().is_open();
    if (!same) {
        if (PAGUNT == 1) page_file().close();
        PAGUNT = 1;
        PAGOPT.current = name;
        PageFileName file;
        PageFileStatus status;
        NAM2FIL(name, ' ', file, status);
        if (status != kNoFailure) {
            runlog::line("PAGE FILE NOT CREATED: " + file.trimmed());
            PAGUNT = 0;
        }
    }
    plan_routes().rewlbl();
}

void DRWSTP() {
    if (PAGUNT == 1) {
        PAGUNT = 0;
        page_file().close();
    }
    plan_routes().rewlbl();
}

void DRWREW() {
    if (PAGUNT == 1) page_file().rewind();
    plan_routes().rewlbl();
}

void PLOTS() {
    DRWREW();
}

void ERSCRN() {
    if (PAGOPT.option == 'I' || PAGOPT.option == 'P')
        DRWREW();
    else
        DRWSTP();
    plan_routes().rsetlbl();
}

void SEEPAG(const C4& name, nimbo::PageFileStatus& status) {
    status = kPageNotShown;
    const int32_t colour = CLRSTA.colour, pattern = CLRSTA.pattern;
    const int16_t recording = PAGUNT;
    C4 shown = name;
    PageFileName file;
    if (recording == 1) {
        // The open page is shown, whatever the name: its records so far.
        page_file().flush();
        FIL2NAM(recorded_file(), shown);
        if (!shown_page_file().open(page_file().path())) return;
        PAGUNT = 0;
    } else {
        PageFileStatus open;
        NAM2FIL(name, 'O', file, open);
        if (open != kNoFailure) {
            BLVLMLN(1);
            TWAIT(-3);
            BLVLMLN(1);
            return;
        }
    }
    shown_page_file().rewind();
    LBLCOM.PAGRPL = true;
    plan_routes().rewlbl();
    DUMPMP();
    const Replay r = replay_records();
    if (r.damaged) runlog::line("PAGE FILE DAMAGED: " + shown.trimmed());
    CLRSTA.colour = colour;
    CLRSTA.pattern = pattern;
    SETCOLR(static_cast<int16_t>(colour));
    if (r.count > 0) status = kNoFailure;
    if (r.labels) {
        int32_t row = 0;
        const C10 word(shown.view());
        const char delim = ' ';
        plan_routes().scrntxt(C3("WRX"), row, {&word, 1}, {&delim, 1}, 1);
    }
    // Recording goes on after the last record; a page only shown is closed.
    PAGUNT = recording;
    shown_page_file().close();
}
