#include "command/executor.h"

#include <algorithm>
#include <string>
#include <vector>

#include "command/draw_routes.h"
#include "command/griddump.h"
#include "command/records.h"
#include "command/words.h"
#include "core/grid/gridstack.h"
#include "core/grid/stackops.h"
#include "fields/grdget.h"
#include "fields/wind.h"
#include "gridfile/records.h"
#include "kit/runlog.h"
#include "kit/trace.h"
#include "maps/mapfactors.h"
#include "maps/savedmaps.h"
#include "shell/records.h"
#include "shell/textrows.h"

using namespace nimbo;

namespace {

// Per-call state of one group.
struct Group {
    GroupCall& call;
    std::span<C10> words;
    std::span<char> delims;
    int32_t nwords = 0;
    int32_t skip = 0;
    bool processed = false;
    C8 dash_option = "MXN     ";
    std::vector<float> scratch; // the call's scratch grid (map factors)
    GrdStk& stack() { return *call.stack; }
    char last_delim() const { return delims[nwords - 1]; }
};

// A map field of the displayed grid ("DMAP": the distance in metres
// between neighbouring points) in the call's scratch grid.
bool map_field(std::string_view name, Group& g) {
    g.scratch.assign(g.stack().points(), 0.0f);
    int32_t st = 0;
    MPFLTN(g.scratch, C8(name), st);
    return st == 0;
}

// End of a group: the request's flags and the saved delimiter reset.
void end_of_group(Group& g) {
    SPCBLK.layer_word = LEVL;
    SPCBLK.time_word = TNONE;
    g.dash_option = "MXN     ";
    EXCBLK.saved_delim = ' ';
}

// A word failed or nothing was left to draw: the group ends with status 11.
void failure(Group& g) {
    g.processed = true;
    EXCBLK.previous_count = 0;
    g.call.status = kGroupDrewNothing;
    if (g.last_delim() == '&') --OVLCNT;
    end_of_group(g);
}

// The draw stage of a plan view: a dump when asked for; what is stacked
// stays on the stack for "LAST".
void draw(Group& g) {
    GrdStk& s = g.stack();
    if (s.count == 0) {
        if (g.processed) {
            C78 message("NO DATA FOR CNTR/VCTR");
            WTVLMMSG(message, "", 0, 0);
        }
        failure(g);
        return;
    }
    if (s.count == 1 && EXCBLK.dump) {
        FILDMP(s.slot(1), s.nx, s.ny, std::span<const C10>(g.words.data(), g.nwords),
               std::span<const char>(g.delims.data(), g.nwords), g.nwords, EXCBLK.dump_word);
        EXCBLK.dump = false;
    }
    if (s.count == 1) {
        std::span<const int32_t> m;
        if (g.call.work && g.call.work->mask.size() >= s.points()) m = g.call.work->mask;
        int32_t nx = s.nx, ny = s.ny;
        draw_routes().doqcon(s.slot(1), nx, ny, m, g.dash_option, C8(), 'M');
    }
    EXCBLK.previous_count = s.count;
    end_of_group(g);
}

// "&" inside a group: what is stacked so far is drawn as an overlay of its
// own and a fresh stack starts.
void close_overlay(Group& g, int32_t i) {
    if (i == g.nwords) {
        ++OVLCNT;
        return;
    }
    if (g.stack().count > 0) draw(g);
    EXCBLK.saved_delim = ' ';
    g.dash_option = "MXN     ";
    EXCBLK.previous_count = g.stack().count;
    g.stack().count = 0;
    SPCBLK.layer_word = LEVL;
    SPCBLK.time_word = TNONE;
    ++OVLCNT;
}

// Display options. True when the word was one.
bool display_option(Group& g, int32_t i) {
    const C10& w = g.words[i - 1];
    if (w == "DUMP") {
        EXCBLK.dump = true;
        EXCBLK.dump_word = i;
    } else if (w == "CISV") {
        EXCBLK.interval_keep = true;
    } else if (w == "CINX") {
        EXCBLK.interval_keep = false;
    } else if (w == "LAST") {
        g.stack().count = EXCBLK.previous_count;
    } else {
        return false;
    }
    g.processed = true;
    return true;
}

// Stack diagnostics. Result: 0 not one of them, 1 done, -1 failed.
int diagnostic(Group& g, const C10& w) {
    GrdStk& s = g.stack();
    int32_t st = 0;
    if (w == "WIND") {
        int16_t count = s.count;
        WIND(s, s.nx, s.ny, count, 1, s.nx, 1, s.ny, st);
        if (st == 0) s.count = count;
    } else if (w == "ADVT" || w == "DVRG" || w == "STDF" || w == "RVRT" || w == "SHDF" ||
               w == "CNVG") {
        const int16_t needed = w == "ADVT" ? 3 : 2;
        if (s.count < needed) return -1;
        if (!map_field("DMAP", g)) return -1;
        if (w == "ADVT")
            ADVECT(s, g.scratch.data(), 1, static_cast<int16_t>(s.nx), 1,
                   static_cast<int16_t>(s.ny), st);
        else
            KNMTCS(s, g.scratch.data(), w.view().substr(0, 4), st);
    } else {
        return 0;
    }
    return st == 0 ? 1 : -1;
}

// Any other word is a parameter name fetched into the next slot.
bool fetch(Group& g, const C10& w) {
    GrdStk& s = g.stack();
    // The fetch uses two slots above the new one as scratch.
    if (s.count >= GrdStk::kMaxCount || !s.has_room(s.count + 3)) return false;
    C10 name = w;
    int32_t nx = s.nx, ny = s.ny, st = 0;
    GRDGET(name, s.slot(s.count + 1), nx, ny, st);
    if (st != 0) return false;
    ++s.count;
    WRKNAM.set(s.count, w.view().substr(0, 4));
    return true;
}

// "PRES" then "MMSL"/"NMSL", and "MMSL"/"NMSL" as word 1, become "PMSL".
void pressure_words(Group& g) {
    if (g.words[0] == "MMSL" || g.words[0] == "NMSL") g.words[0] = "PMSL";
    for (int32_t k = 0; k + 1 < g.nwords; ++k) {
        if (g.words[k] != "PRES" || (g.words[k + 1] != "MMSL" && g.words[k + 1] != "NMSL"))
            continue;
        g.words[k] = "PMSL";
        g.delims[k] = g.delims[k + 1];
        for (int32_t m = k + 1; m + 1 < g.call.slots; ++m) {
            g.words[m] = g.words[m + 1];
            g.delims[m] = g.delims[m + 1];
        }
        g.words[g.call.slots - 1].clear();
        g.delims[g.call.slots - 1] = ' ';
        --g.nwords;
    }
}

void log_command_set(const Group& g) {
    runlog::line(" WRITE COMMAND SET");
    std::string text = " ";
    for (int32_t k = 0; k < kLineWords - 1; ++k)
        text += g.words[k].str() + g.delims[k];
    runlog::line(text);
    int32_t length = 0;
    COMPRESSSTRING(CMPLIN, g.words, g.delims, length);
}

// Sets the status-bar hold for the call when the line asks for it and
// clears it on every return.
class StatusBarHold {
  public:
    explicit StatusBarHold(const WordList* line) {
        if (line && holds_status_bar(*line)) SBHOLD = 1;
    }
    ~StatusBarHold() { SBHOLD = 0; }
    StatusBarHold(const StatusBarHold&) = delete;
    StatusBarHold& operator=(const StatusBarHold&) = delete;
};

} // namespace

bool nimbo::holds_status_bar(const WordList& line) {
    int32_t words = 0;
    bool file_word = false;
    for (const C10& w : line.words) {
        if (w.blank()) continue;
        ++words;
        const std::string_view v = w.view();
        file_word = file_word || w == "SFIL" || v.starts_with("FIL") || v.starts_with("FI+") ||
                    v.starts_with("FI-");
    }
    return words > 1 && file_word;
}

void DOIT(GroupCall& call) {
    trace("*******DOIT start ");
    const StatusBarHold hold(call.line);
    Group g{call, call.words, call.delims, 0, 0, false, C8("MXN     "), {}};
    if (EXCBLK.first_call) {
        CNTBLK.word_index = CNTBLK.word_count = 1;
        EXCBLK.first_call = false;
    }
    call.status = 0;
    GrdStk& s = g.stack();
    if (s.nx != call.nx || s.ny != call.ny || s.grids.empty()) s.allocate(call.nx, call.ny);

    const C10& w1 = g.words[0];
    if (w1 == "ANIM" || w1 == "ANMA" || w1 == "ANFA") {
        --OVLCNT;
        trace("*******DOIT end ");
        return;
    }
    if (w1 == "SVMP") {
        LSDMAP(0);
        trace("*******DOIT end ");
        return;
    }
    SPCBLK.layer_word = LEVL;
    SPCBLK.time_word = TNONE;
    for (auto& n : WRKNAM.names)
        n.clear();
    g.nwords = std::min<int32_t>(call.slots, static_cast<int32_t>(g.words.size()));
    while (g.nwords > 0 && g.words[g.nwords - 1].blank())
        --g.nwords;
    if (g.nwords == 0) {
        trace("*******DOIT end ");
        return;
    }
    pressure_words(g);

    EXCBLK.overlay_at_entry = OVLCNT;
    if (g.words[0] == "OLAY") g.delims[g.nwords - 1] = '&';
    if (g.last_delim() == ' ') g.delims[g.nwords - 1] = EXCBLK.saved_delim;
    if (g.last_delim() != '&') OVLCNT = 0;
    CMPLIN = CMPLIN.upper();

    // One pass in plan view.
    CNTBLK.hour_pass = 1;
    CNTBLK.level_pass = 1;
    s.count = 0;
    log_command_set(g);
    CNTBLK.word_count = static_cast<int16_t>(g.nwords);

    bool failed = false;
    for (int32_t i = g.nwords; i >= 1 && !failed; --i) {
        const C10 w = g.words[i - 1];
        EXCBLK.word = w;
        CNTBLK.word_index = static_cast<int16_t>(i);
        if (g.delims[i - 1] == '&') close_overlay(g, i);
        if (--g.skip >= 0) continue;
        if (display_option(g, i)) continue;
        const int d = diagnostic(g, w);
        if (d != 0) {
            g.processed = true;
            failed = d < 0;
            continue;
        }
        failed = !fetch(g, w);
        g.processed = true;
    }
    if (failed)
        failure(g);
    else
        draw(g);
    trace("*******DOIT end ");
}
