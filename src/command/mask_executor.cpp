#include "command/mask_executor.h"

#include <algorithm>
#include <span>
#include <string>
#include <string_view>

#include "command/alias.h"
#include "command/draw_routes.h"
#include "command/exec_group.h"
#include "command/executor.h"
#include "command/generic_ops.h"
#include "command/records.h"
#include "core/console/textrows.h"
#include "core/format/fortran_format.h"
#include "core/grid/gridstack.h"
#include "core/grid/missing.h"
#include "fields/layertime.h"
#include "gridfile/records.h"
#include "kit/nextstring.h"
#include "kit/record_resets.h"
#include "kit/runlog.h"
#include "kit/trace.h"
#include "maps/records.h"

using namespace nimbo;

namespace nimbo {
NIMBO_RECORD(MexBlk, MEXBLK);
} // namespace nimbo

namespace {

void reset_thresholds() {
    MSKBLK.lower = -9.0e31f;
    MSKBLK.upper = 9.0e31f;
}

// Cuts the part after the mask word into group texts and combination
// words. The word after a group is the next group's; a group that follows
// another without a word between them gives its "(" and first word as
// that word and is lost. The number of groups, -1 when there are more
// than the executor holds.
int32_t cut_groups(C555& text) {
    MexBlk& m = MEXBLK;
    for (std::size_t k = 0; k < 7; ++k)
        text[k] = ' ';
    int32_t k = 0;
    while (!text.blank()) {
        if (k == kMaskGroups) return -1;
        ++k;
        C555& group = m.groups[static_cast<std::size_t>(k - 1)];
        group.clear();
        m.combination[static_cast<std::size_t>(k)].clear();
        const std::string_view v = text.view();
        const std::size_t open = v.find('('), close = v.find(')');
        if (open != std::string_view::npos && close != std::string_view::npos && close > open)
            group = C555(v.substr(open + 1, close - open - 1));
        if (close != std::string_view::npos) text = C555(v.substr(close + 1));
        C4 word;
        INextString(std::span<char>(text.data(), text.size()),
                    std::span<char>(word.data(), word.size()));
        if (k == 1) m.combination[0] = C4("AND");
        m.combination[static_cast<std::size_t>(k)] = word;
        if (word[0] == '(') runlog::line("MASK GROUP LOST - NO COMBINATION WORD");
        if (word == "AND") runlog::line("MASK: AND ACTS AS OR");
    }
    return k;
}

// How a call ends: all of its end, its end from the return steps on, or
// only the release of what it allocated.
enum class CallEnd { kFull, kReturnSteps, kReleaseOnly };

void end_call(CallEnd end, const MaskContext& ctx) {
    if (end == CallEnd::kFull) {
        SPCBLK.layer_word = LEVL;
        SPCBLK.time_word = TNONE;
        if (!ctx.interval_keep) WINBLK.interval = 0;
        reset_thresholds();
        WINBLK.working_interval = 0;
    }
    if (end != CallEnd::kReleaseOnly) return_steps();
    GRPBLK.continuation = false;
}

// A failed group ends the call: the mask keeps what it holds.
CallEnd failed(LineStatus& status) {
    status = kGroupDrewNothing;
    draw_routes().clblflg();
    draw_routes().ctmplbl();
    return CallEnd::kFull;
}

// Group k of the call, from its text to its result.
CallEnd run_mask_group(int32_t k, MaskContext& ctx, GrdStk& stack, int32_t& nx, int32_t& ny,
                       LineStatus& status) {
    MexBlk& m = MEXBLK;
    reset_thresholds();
    ctx.combination = m.combination[static_cast<std::size_t>(k - 1)];
    ctx.combined = false;
    WordList& l = m.list;
    CLRCMD(l.words, l.delims, kLineWords);
    CMPLIN = m.groups[static_cast<std::size_t>(k - 1)];
    int32_t count = 0;
    CONVSTRG2CMD(CMPLIN, l.words, l.delims, count);
    if (const std::string why = too_many_words(count); !why.empty()) {
        C78 message("MASK GROUP " + why);
        WTVLMMSG(message, "", 0, 0);
        return failed(status);
    }
    int32_t n = kLineWords;
    while (n > 0 && l.words[static_cast<std::size_t>(n - 1)].blank())
        --n;
    int32_t slots = 0;
    if (n > 0) ALIAS(l.words, l.delims, kLineWords, n, slots);

    SHRBLK.mode = 0;
    if (m.first_call) {
        CNTBLK.word_index = CNTBLK.word_count = 1;
        m.first_call = false;
    }
    SPCBLK.layer_word = LEVL;
    SPCBLK.time_word = TNONE;
    stack.count = 0;
    m.nwords = std::min(slots, kLineWords);
    while (m.nwords > 0 && l.words[static_cast<std::size_t>(m.nwords - 1)].blank())
        --m.nwords;
    if (m.nwords == 0) {
        if (k == 1) runlog::line("MASK HAS NO GROUP");
        return CallEnd::kReleaseOnly;
    }

    GroupCall call{l.words, l.delims, kLineWords, nullptr, &stack, nx, ny, nullptr, kNoFailure};
    Group g{call, call.words, call.delims, m.nwords, 0, false, false, 1, C8(kNeutralDash),
            C4(), false,      false,       1,        1, C4(),  C4(),  0, &ctx};
    g.level_at_entry = SPCBLK.LVL;
    g.hour_at_entry = SPCBLK.IFHR;
    pressure_words(g);
    const Flow f = group_passes(g);
    nx = call.nx;
    ny = call.ny;
    m.nwords = g.nwords;
    if (ctx.combined) return CallEnd::kFull;
    switch (f) {
    case Flow::Failure:
        return failed(status);
    case Flow::ReturnSteps:
    case Flow::Restart:
        return CallEnd::kReturnSteps;
    case Flow::Return:
        return CallEnd::kReleaseOnly;
    default:
        if (call.status == kLineListed) status = kLineListed;
        return CallEnd::kFull;
    }
}

// The group's grid folded into the mask with its combination word.
void fold(Group& g, float* grid, int32_t nx, int32_t ny) {
    LineStatus st;
    MAKEMASK(grid, *g.mask->grid, g.mask->combination, MSKBLK.positive, MSKBLK.negative, nx, ny,
             st);
    // The fold sets no status.
    ignore_status(st);
}

} // namespace

bool nimbo::mask_unrecognised(const C10& w) {
    for (std::string_view u : {"STID", "STIDU", "STWX", "FRNT", "TRAJ", "RCLR", "OLAY"})
        if (w == u) return true;
    return false;
}

Flow nimbo::mask_overlay(Group& g, int32_t i) {
    if (i == g.nwords) return Flow::Next;
    GrdStk& s = g.stack();
    if (!section_display()) {
        if (s.count == 0) return no_data(g);
        if (s.count == 1) {
            dump_if_asked(g, s.slot(1), s.nx, s.ny);
            fold(g, s.slot(1), s.nx, s.ny);
        }
    }
    const auto n = static_cast<std::size_t>(g.nwords);
    draw_routes().wrtlbl(g.title, std::span<const C10>(g.words.data(), n),
                         std::span<const char>(g.delims.data(), n), 13, 0, 0, 0, 0);
    g.title = 1;
    g.mask->previous_count = s.count;
    s.count = 0;
    if (!g.mask->interval_keep) WINBLK.interval = 0;
    SPCBLK.layer_word = LEVL;
    SPCBLK.time_word = TNONE;
    return Flow::Next;
}

Flow nimbo::mask_result(Group& g) {
    GrdStk& s = g.stack();
    if (MODBLK.xsect_size > 1) {
        if (EXCBLK.sampled == 0) return no_data(g);
        if (EXCBLK.sampled == 1)
            use_section_grid(g, [&g](std::span<float> grid, int32_t ncol, int32_t nrow) {
                fold(g, grid.data(), ncol, nrow);
            });
        SPCBLK.IFHR = g.hour_at_entry;
        SPCBLK.LVL = g.level_at_entry;
    } else {
        if (s.count == 0) return no_data(g);
        if (s.count == 1) {
            dump_if_asked(g, s.slot(1), s.nx, s.ny);
            fold(g, s.slot(1), s.nx, s.ny);
        }
    }
    g.mask->combined = true;
    return Flow::EndGroup;
}

void MASKDOIT(C555& text, MaskGrid& mask, int32_t& nx, int32_t& ny, LineStatus& status) {
    trace((ListLine("*******MASKDOIT start ") << nx << ny).str());
    // The mask's fields are not the picture's: its title names the field drawn.
    const FieldLabelsKept labels;
    const int32_t entry_nx = nx, entry_ny = ny;
    status = kNoFailure;
    text = text.upper();
    MSKBLK.positive = MSKBLK.negative = false;
    const std::string_view v = text.view();
    if (v.find("POSMASK") != std::string_view::npos)
        MSKBLK.positive = true;
    else if (v.find("NEGMASK") != std::string_view::npos)
        MSKBLK.negative = true;
    std::fill(mask.values.begin(), mask.values.end(), MSKBLK.negative ? kMaskTrue : kMaskFalse);

    // The call's own stack; slots that nothing filled read as missing.
    GrdStk stack;
    stack.allocate(nx, ny);
    std::fill(stack.grids.begin(), stack.grids.end(), GMISS);
    MaskContext ctx;
    ctx.grid = &mask;
    CallEnd end = CallEnd::kFull;
    const int32_t groups = cut_groups(text);
    if (groups < 0) {
        C78 message("MASK TOO LONG");
        WTVLMMSG(message, "", 0, 0);
        end = failed(status);
    } else if (groups == 0) {
        runlog::line("MASK HAS NO GROUP");
    } else if (stack.points() == 0) {
        end = failed(status);
    }
    for (int32_t k = 1; k <= groups && end == CallEnd::kFull && status == kNoFailure; ++k) {
        end = run_mask_group(k, ctx, stack, nx, ny, status);
        if (!ctx.combined) break;
    }
    end_call(end, ctx);
    stack.release();
    nx = entry_nx;
    ny = entry_ny;
    trace("MASKDOIT end ");
}
