#include "command/processor.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <string>

#include "command/alias.h"
#include "command/custom_grid.h"
#include "command/draw_routes.h"
#include "command/exec_group.h"
#include "command/executor.h"
#include "command/fileword.h"
#include "command/flag_words.h"
#include "command/followup.h"
#include "command/generic_ops.h"
#include "command/history.h"
#include "command/macro.h"
#include "command/mask_executor.h"
#include "command/records.h"
#include "command/shell_routes.h"
#include "command/words.h"
#include "core/console/followup.h"
#include "core/console/job_stop.h"
#include "core/console/progress_row.h"
#include "core/console/run_outcome.h"
#include "core/console/textrows.h"
#include "core/format/fortran_format.h"
#include "core/nav/records.h"
#include "core/state/panels.h"
#include "core/state/run_flags.h"
#include "core/text/caret_form.h"
#include "core/text/strings.h"
#include "core/text/textconv.h"
#include "graphics/grftxt.h"
#include "graphics/picture.h"
#include "gridfile/listing.h"
#include "gridfile/opener.h"
#include "gridfile/records.h"
#include "gridfile/workdir.h"
#include "kit/menu_state.h"
#include "kit/messagebox.h"
#include "kit/paths.h"
#include "kit/picture_routes.h"
#include "kit/record_resets.h"
#include "kit/runlog.h"
#include "kit/trace.h"
#include "maps/mapwindow.h"
#include "maps/navaids.h"
#include "maps/records.h"
#include "sounding/records.h"

using namespace nimbo;

namespace nimbo {
NIMBO_RECORD(RepeatTimes, RPTTIM);
} // namespace nimbo

namespace {

// A test's stand-in for the executor; none in a run of the program.
GroupExecutor& executor_slot() {
    static GroupExecutor executor;
    return executor;
}
NIMBO_RECORD_RESET(group_executor, executor_slot() = GroupExecutor{});

void execute_group(GroupCall& call) {
    if (executor_slot())
        executor_slot()(call);
    else
        DOIT(call);
}

// The group list: one overlay group after alias replacement.
struct GroupList {
    std::vector<C10> words = std::vector<C10>(kGroupSlots);
    std::vector<char> delims = std::vector<char>(kGroupSlots, ' ');
};

GroupList& group_list() {
    // Cleared and filled for each line before it is read: needs no reset.
    static GroupList list;
    return list;
}

// CMDS.OUT of the program folder, opened as the first line is logged;
// closed by a reset, so the next session opens its own folder's.
std::ofstream& command_log() {
    static std::ofstream out;
    return out;
}
NIMBO_RECORD_RESET(command_log, command_log().close());

void write_command_log(const WordList& l) {
    std::ofstream& out = command_log();
    if (!out.is_open()) open_command_log();
    out << word_list_image(l.words, l.delims).view() << '\n';
    out.flush(); // readable while the run goes on
}

bool begins(const C10& w, std::string_view prefix) {
    return w.view().substr(0, prefix.size()) == prefix;
}

int32_t last_word(const WordList& l) {
    int32_t n = kLineWords;
    while (n > 0 && l.words[n - 1].blank())
        --n;
    return n;
}

// "BEGT", "ENDT", "DELT": a repeat time from word 2 or, when it is blank,
// from the follow-up input.
void set_repeat_time(const WordList& l, int32_t which) {
    static constexpr const char* prompts[] = {
        "Input repeat time parameter (BEGIN)                       or [Q] to quit->",
        "Input repeat time parameter (END)                       or [Q] to quit->",
        "Input repeat time parameter (DELTA)                       or [Q] to quit->",
    };
    C80 value(l.words[1].view());
    if (value.blank()) {
        C78 message(prompts[which]);
        WTVLMMSG(message, "", 0, 0);
        int32_t st = 0;
        GETCOMMAND(value, st);
        value = value.left_justified();
    }
    if (!value.blank() && value[0] != 'Q') {
        std::string digits;
        for (std::size_t i = 0; i < 4; ++i)
            if (value[i] != ' ') digits += value[i];
        int32_t v = 0, st = 0;
        ST_INTG(digits, v, st);
        if (st == 0) {
            int16_t* times[] = {&RPTTIM.begin, &RPTTIM.end, &RPTTIM.delta};
            *times[which] = static_cast<int16_t>(v);
        }
    }
    char text[32];
    std::snprintf(text, sizeof text, "%3d%3d%3d", RPTTIM.begin, RPTTIM.end, RPTTIM.delta);
    TXTBUF = C90(text);
    C78 message("Repeat times (begin, end, delta):");
    WTVLMMSG(message, TXTBUF.view(), 0, 1);
}

// How a pass or a group walk ends: on to the pause and the next pass, the
// line's end with or without the prompt, or a new start with the part of
// the typed line before its mask word.
enum class End { Next, WithPrompt, WithoutPrompt, Restart };

// The ensemble statistic the line asks for: 1 "EAVG", 2 "EVAR", 3 "ESTD"
// (the last such word wins), 0 none.
int32_t ensemble_kind(const WordList& l) {
    int32_t kind = 0;
    for (const C10& w : l.words)
        kind = w == "EAVG" ? 1 : w == "EVAR" ? 2 : w == "ESTD" ? 3 : kind;
    return kind;
}

// Makes open file `m` current. False when it cannot be reopened on the
// grid on display; the previous file is then current again.
bool make_current(int16_t m, int32_t& status) {
    const int16_t previous = FILBLK.current_file;
    FILBLK.current_file = m;
    int32_t nx = 0, ny = 0, st = 0;
    GRDOPN(false, nx, ny, st);
    if (st != 0) {
        FILBLK.current_file = previous;
        if (st != -1) return false;
        // Reopened on another grid: the file on display comes back.
        GRDOPN(false, nx, ny, st);
        return false;
    }
    shell_routes().wtspecln();
    if (!AUTFLG) {
        int32_t listed = 0;
        MGRDLST(listed);
        if (listed >= 1) status = listed;
    }
    return true;
}

void member_missing(int16_t m) {
    SlotRecord slot;
    read_slot(m, slot);
    BLVLMLN(0);
    const std::string text = (ListLine("ENSEMBLE MEMBER") << m << "CANNOT BE REOPENED:").str() +
                             " " + slot.name.trimmed();
    WTVLMLN(0, text);
    // Its status, 99, is also that of a file word that moved to another
    // grid, which is no failure: the line fails by its reason.
    outcome::failure(text);
}

// What the words of a line set for that line only: the wind filters of
// "WDFL" and "WSFL", the contour mode with its configuration, the
// virtual-temperature switch and the parcel choice (the surface parcel);
// the note of pole rows left missing.
void reset_line_words() {
    WINBLK.pole_rows_missing = false;
    WINBLK.direction_fill = {0, 360};
    WINBLK.speed_fill = {0, 99999};
    PNLBLK.contour_mode = 0;
    PNLBLK.contour_config = "NULL";
    PCLBLK.reset_line_words();
}

// The overlay groups of the line, from the last group to the first.
End run_groups(const WordList& line, GrdStk& stack, int32_t& nx, int32_t& ny, LineWork& work,
               bool macro_open, int32_t& status) {
    GroupList& g = group_list();
    CLRCMD(g.words, g.delims, kGroupSlots);
    LINE_GROUPS = overlay_groups(line.words, line.delims);
    // Overlays on a plan view: the map fitted under their taller title
    // before any field is fetched onto it.
    if (LINE_GROUPS > 1 && !word_in(line.words[0], {"SKEW", "STUV", "TEPH", "HODO", "BUFK", "TRAJ"}))
        fit_map_under_titles();
    const int32_t n = last_word(line);
    int32_t group_end = n;
    for (int32_t k = n; k >= 1; --k) {
        if (k > 1 && line.delims[k - 2] != '&') continue;
        // Group k..group_end; its contour mode is its own.
        PNLBLK.contour_mode = 0;
        const int32_t count = group_end - k + 1;
        group_end = k - 1;
        for (int32_t s = 0; s < count; ++s) {
            g.words[s] = line.words[k - 1 + s];
            g.delims[s] = line.delims[k - 1 + s];
        }
        if (job_stopped()) return End::WithPrompt;
        int32_t slots = 0;
        ALIAS(g.words, g.delims, kGroupSlots, count, slots);
        if (slots <= 0) continue;
        status = 0;
        if (is_quit_word(line.words[0])) return End::WithPrompt;
        if (slots > kLineWords) {
            C78 message("COMMAND GROUP TOO LONG - AT MOST 50 WORDS AFTER ALIASES");
            WTVLMMSG(message, "", 0, 0);
            status = kGroupTooLong;
            return End::WithPrompt;
        }
        if (!WRKNAM.data_open && line.words[0] != "OPEN" && line.words[0] != "DELETE") {
            if (WMessageBox(kButtonsOk, kIconExclamation, 1, kNoDataFile, "Error") == 1) {
                outcome::failure(kNoDataFile); // the line ends without a status
                return End::WithoutPrompt;
            }
        }
        FINDIT(g.words, g.delims, slots, status);
        if (status == -98 || status == -99 || status == 999 || status == 9999)
            return End::WithPrompt;
        if (status >= 0) return End::Next;
        GroupCall call{std::span<C10>(g.words.data(), kLineWords),
                       std::span<char>(g.delims.data(), kLineWords),
                       kLineWords,
                       &line,
                       &stack,
                       nx,
                       ny,
                       &work,
                       macro_open ? 1 : 0};
        if (g.words[0] == "PLOTGC") {
            status = call.status;
            PLOTGREATCIRCLE(std::span<const C10>(g.words.data(), kLineWords), status);
        } else {
            execute_group(call);
            nx = call.nx;
            ny = call.ny;
            status = call.status;
            shell_routes().wtspecln();
        }
        if (status != 0) break;
        CLRCMD(g.words, g.delims, slots);
    }
    return End::Next;
}

// The line once for every member of an ensemble (every open file), or
// once. The file current before an ensemble is current again afterwards.
// `between` is the macro's pause after every member but the last; false
// ends the macro.
End run_members(const WordList& line, GrdStk& stack, int32_t& nx, int32_t& ny, LineWork& work,
                bool macro_open, int32_t& status, const std::function<bool()>& between) {
    GRPBLK.ensemble = false;
    GRPBLK.kind = ensemble_kind(line);
    GRPBLK.members = 1;
    if (GRPBLK.kind == 0) return run_groups(line, stack, nx, ny, work, macro_open, status);
    work.accumulators(static_cast<std::size_t>(std::max(nx, 0)) *
                      static_cast<std::size_t>(std::max(ny, 0)));
    GRPBLK.last_member = false;
    GRPBLK.ensemble = true;
    GRPBLK.members = FILBLK.open_count;
    const int16_t remembered = FILBLK.current_file;
    End end = End::Next;
    bool missing = false;
    for (int16_t m = 1; m <= GRPBLK.members; ++m) {
        int32_t st = 0;
        if (FILBLK.current_file != m && !make_current(m, st)) {
            member_missing(m);
            missing = true;
            break;
        }
        GRPBLK.last_member = m == GRPBLK.members;
        GRPBLK.kind = ensemble_kind(line);
        end = run_groups(line, stack, nx, ny, work, macro_open, status);
        if (st != 0 && status == 0) status = st;
        if (end != End::Next) break;
        if (m < GRPBLK.members && (job_stopped() || !between())) {
            end = End::WithPrompt;
            break;
        }
    }
    if (FILBLK.current_file != remembered) {
        int32_t st = 0;
        make_current(remembered, st);
    }
    if (missing) status = 99;
    work.placeholders();
    GRPBLK.ensemble = false;
    GRPBLK.last_member = true;
    return end;
}

// One call of the processor: the line's words (a macro's current line
// while one runs), the macro state and the work arrays.
struct LineRun {
    LineRun(GrdStk& s, int32_t& x, int32_t& y, int32_t& st) : stack(s), nx(x), ny(y), status(st) {}
    GrdStk& stack;
    int32_t& nx;
    int32_t& ny;
    int32_t& status;
    LineWork work;
    WordList l;
    MacroRun macro;
    int32_t repeat = 1;              // passes: 1, or a macro's lines
    C555 typed;                      // the typed line (shortened at its mask word)
    C555 macro_text;                 // the macro's current line (likewise)
    int32_t entries = 0;             // the starts of the call
    std::size_t reasons_at_line = 0; // the reasons noted before the current line

    bool pause(int32_t pass) {
        // The pause forgets a failed line's status: the run remembers it,
        // so that an unattended macro whose middle line fails does not end
        // as a success.
        // The reasons its words gave come with it.
        if (macro.open && line_failed(status))
            outcome::gather_reasons(reasons_at_line,
                                    "THE MACRO LINE \"" + CMPLIN.trimmed() + "\" FAILED", true);
        if (macro_pause(macro, pass, status)) return true;
        job_stopped(); // said when the pause ended on STOP
        return false;
    }

    // Hands the line, or the whole macro, to the animation.
    End animate(int16_t kind) {
        int16_t from_macro = macro.open ? 1 : 0;
        draw_routes().animation(stack, l.words, l.delims, nx, ny, from_macro, kind, repeat);
        return End::WithoutPrompt;
    }

    // A macro line of the parcel words alone sets them for the macro's
    // later lines (it draws nothing itself: true); every line starts from
    // what the macro holds.
    bool hold_line_words() {
        const bool alone = only_line_words(l.words);
        if (alone) {
            apply_line_words(l.words);
            macro.held_parcel = PCLBLK.parcel;
            macro.held_virtual = PCLBLK.virtual_temp;
        }
        if (macro.held_parcel >= 0) PCLBLK.parcel = macro.held_parcel;
        PCLBLK.virtual_temp = PCLBLK.virtual_temp || macro.held_virtual;
        return alone;
    }

    End pass(int32_t pass);
    End pass_steps(int32_t pass);
    End execute(int32_t pass);
    bool mask_part(bool& typed_split);
    // The five work arrays back to placeholders; a mask belongs to its own
    // line.
    void release_work() {
        work.placeholders();
        MSKBLK.positive = MSKBLK.negative = false;
    }
};

// The first mask word of a line, case ignored: its column, or npos.
std::size_t mask_word_at(const C555& text) {
    const C555 upper = text.upper();
    std::size_t at = upper.view().find("POSMASK");
    if (at == std::string_view::npos) at = upper.view().find("NEGMASK");
    return at;
}

// Words past a list's fiftieth have no slot: a line with more of them
// before its mask part (whose groups the mask executor cuts on their own)
// would run cut short, so it is refused and its row and the run log say why.
bool refused_as_too_long(const C555& text, int32_t& status) {
    const std::size_t at = mask_word_at(text);
    WordList l;
    int32_t count = 0;
    CONVSTRG2CMD(at == std::string_view::npos ? text : C555(text.view().substr(0, at)), l.words,
                 l.delims, count);
    const std::string why = too_many_words(count);
    if (why.empty()) return false;
    C78 message("COMMAND LINE " + why);
    WTVLMMSG(message, "", 0, 0);
    status = kGroupTooLong;
    return true;
}

// A line of more characters than a line holds is refused whole, as one of
// too many words: cut, it would run something else than was written.
bool refused_for_length(std::string_view why, std::string_view kind, int32_t& status) {
    if (why.empty()) return false;
    C78 message(std::string(kind) + " " + std::string(why));
    WTVLMMSG(message, "", 0, 0);
    outcome::reason(message.trimmed());
    status = kGroupTooLong;
    return true;
}

// A byte below the blank (a NUL among them) has no place in a command: a
// macro line holding one would run words that look like others, so it is
// refused and named.
bool refused_for_control_bytes(const C555& text, int32_t& status) {
    const std::string_view v = text.view();
    if (std::none_of(v.begin(), v.end(), [](char c) {
            const auto u = static_cast<unsigned char>(c);
            return (u < 0x20 && c != '\t') || u == 0x7f;
        }))
        return false;
    C78 message("MACRO LINE REFUSED - IT HOLDS A CONTROL CHARACTER (^@ IS A NUL BYTE)");
    WTVLMMSG(message, "", 0, 0);
    outcome::reason(message.trimmed());
    status = kGroupTooLong;
    return true;
}

// A group opened with "(" or "[" and never closed, or closed and never
// opened, leaves the words it meant to hold to the words around them: the
// line is refused and says which. The text of text words, the picture name
// of SAVS and macro calls are the user's own and not looked at.
bool refused_for_open_group(const C555& text, int32_t& status) {
    const std::string_view v = text.view().substr(0, text.len_trim());
    const std::size_t from = v.find_first_not_of(' ');
    if (from == std::string_view::npos) return false;
    std::string head(v.substr(from, 4));
    for (char& c : head)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const std::string_view own : {"TXT", "LTX", "SAVS", "TEXT", "HELP"})
        if (head.starts_with(own)) return false;
    if (v.find_first_of(".:") < v.find_first_of(" ([")) return false;
    std::string why;
    for (const auto& [open, close] : {std::pair{'(', ')'}, std::pair{'[', ']'}}) {
        int32_t depth = 0;
        for (const char c : v) {
            depth += c == open ? 1 : c == close ? -1 : 0;
            if (depth < 0) break;
        }
        if (depth > 0)
            why = std::string("ITS \"") + open + "\" OPENS A GROUP THAT NO \"" + close + "\" CLOSES";
        else if (depth < 0)
            why = std::string("ITS \"") + close + "\" CLOSES A GROUP THAT NO \"" + open + "\" OPENED";
        if (!why.empty()) break;
    }
    if (why.empty()) return false;
    C78 message("COMMAND LINE REFUSED - " + why);
    WTVLMMSG(message, "", 0, 0);
    outcome::reason("THE LINE \"" + std::string(v.substr(from)) + "\" IS REFUSED - " + why);
    status = kGroupTooLong;
    return true;
}

// A mask word in the typed line or, while a macro runs, in the macro's
// line: the part from it on becomes the mask grid, the line keeps the part
// before it. False when neither line holds one.
bool LineRun::mask_part(bool& typed_split) {
    for (C555* text : {&typed, macro.open ? &macro_text : nullptr}) {
        if (!text || !cut_mask_part(*text, work, status)) continue;
        typed_split = text == &typed;
        return true;
    }
    return false;
}

End LineRun::pass(int32_t pass) {
    const End end = pass_steps(pass);
    if (end != End::Restart) release_work();
    return end;
}

End LineRun::pass_steps(int32_t pass) {
    reasons_at_line = outcome::reason_mark();
    EXCBLK.dump = false;
    GRPBLK.continuation = false;
    reset_line_words();
    if (macro.open) {
        const MacroLine next = next_macro_line(macro, l, macro_text);
        if (next == MacroLine::Skip) return End::Next;
        if (next == MacroLine::End) return End::WithPrompt;
        LINE_AS_WRITTEN = macro_text;
        if (hold_line_words()) return End::Next;
        // A refused line fails as any other: the pause after it is longer.
        if (refused_for_length(open_macro_file().last_too_long(), "MACRO LINE", status) ||
            refused_as_too_long(macro_text, status) ||
            refused_for_control_bytes(macro_text, status) ||
            refused_for_open_group(macro_text, status)) {
            // The line the failure names, its control characters shown.
            const std::string_view text = macro_text.view();
            CMPLIN = C555(caret_form(text.substr(0, text.find_last_not_of(' ') + 1)));
            return pause(pass) ? End::Next : End::WithPrompt;
        }
        MSKBLK.positive = MSKBLK.negative = false;
    }
    for (;;) {
        // A line beginning "CLR" keeps the colour it starts with for its
        // contours.
        if (begins(l.words[0], "CLR")) CLRWRD = CNTBLK.colour_restore = true;
        bool typed_split = false;
        if (!mask_part(typed_split)) break;
        // A mask whose group failed holds what its groups made before it
        // (nothing, or all, may be blanked): the line runs on under it, and
        // fails with the group's reason.
        if (status == kGroupDrewNothing)
            outcome::gather_reasons(reasons_at_line, "THE MASK FAILED", true);
        if (typed_split) return End::Restart;
        // The macro line runs on with the part before its mask word.
        const MacroLine again = prepare_macro_line(macro, macro_text, l);
        if (again == MacroLine::Skip) return End::Next;
        if (again == MacroLine::End) return End::WithPrompt;
    }
    const C10& w1 = l.words[0];
    if (w1 == "ANMA" || w1 == "ANFA") {
        --OVLCNT;
        return animate(w1 == "ANMA" ? 2 : 3);
    }
    if (w1 == "PRNT") {
        PRINTSCREEN();
        return End::WithoutPrompt;
    }
    if (w1 == "STOP" && (l.words[1] == "COMM" || l.words[2] == "MAND")) return End::WithPrompt;
    const LoopStep step = loop_words(l, macro);
    if (step == LoopStep::NoPause) return End::Next;
    if (step == LoopStep::Execute) {
        const End end = execute(pass);
        if (end != End::Next) return end;
    }
    return pause(pass) ? End::Next : End::WithPrompt;
}

End LineRun::execute(int32_t pass) {
    C555 rebuilt;
    int32_t length = 0;
    COMPRESSSTRING(rebuilt, l.words, l.delims, length);
    CMPLIN = rebuilt;
    runlog::line("VELMORAN32: WRITE THE COMMANDS...");
    runlog::line(" ");
    runlog::line(rebuilt.trimmed());
    runlog::line(" ");
    CURLIN = C555(word_list_image(l.words, l.delims).view());
    nx = GRDHDR.nx;
    ny = GRDHDR.ny;

    if (l.words[0] == "BEGT" || l.words[0] == "ENDT" || l.words[0] == "DELT") {
        set_repeat_time(l, l.words[0] == "BEGT" ? 0 : l.words[0] == "ENDT" ? 1 : 2);
        return End::Next;
    }
    if (l.words[0] == "TUTR") l.words[0] = "TEXT";
    if (l.words[0] == "HLP=" || l.words[0] == "HLPC" || l.words[0] == "????" ||
        l.words[0] == "   ?")
        l.words[0] = "HELP";
    if (begins(l.words[0], "TXT") || l.words[0] == "TEXT" || l.words[0] == "HELP" ||
        l.words[0] == "HLPX") {
        GroupCall call{l.words, l.delims, kLineWords,        &l, &stack, nx,
                       ny,      &work,    macro.open ? 1 : 0};
        execute_group(call);
        status = call.status;
        return End::Next;
    }
    return run_members(l, stack, nx, ny, work, macro.open, status,
                       [this, pass] { return pause(pass); });
}

// The first word of a typed line: a leading "." runs the macro "!!!!"; "<",
// "^" and ">" run the last macro again one hour back, at the same hour or
// one hour on. The step code: 1 back, 2 same, 3 on, 0 none.
int32_t first_word_forms(WordList& l) {
    const char c = l.words[0][0];
    if (c == '.') {
        l.words[0] = "!!!!";
        l.delims[0] = '.';
        return 0;
    }
    if (c != '<' && c != '^' && c != '>') return 0;
    l.words[0] = LAST_MACRO;
    l.delims[0] = '.';
    // A time section shows every hour: the rerun keeps the hour.
    if (MODBLK.tsect_size >= 2) return 0;
    return c == '<' ? 1 : c == '^' ? 2 : 3;
}

// The line's way from its words to its end: the history, a macro start,
// an animation, then the passes.
End run_line(LineRun& run, int32_t step_code) {
    WordList& l = run.l;
    if (is_quit_word(l.words[0])) return End::WithPrompt;
    runlog::line("VELMORAN: ELSE...");
    write_command_log(l);
    const C10& w1 = l.words[0];
    const bool keep = w1 == "OPEN" || w1 == "AREA" || w1 == "XSCT" || w1 == "TSCT" ||
                      w1 == "BSMP" || begins(w1, "TXT") || begins(w1, "LTX") ||
                      l.delims[0] == '.' || l.delims[0] == ':';
    if (!keep) CHSTRP(l.words, l.delims, l.words, l.delims, kLineWords);

    ::LSTCMD(l.words, l.delims, 1, run.status);
    if (run.status != 0) return End::WithPrompt;

    if (l.delims[0] == '.' || l.delims[0] == ':' || l.words[1] == "CMD") {
        const MacroStart start = start_macro(l, step_code, run.macro, run.status);
        if (start == MacroStart::Missing) return End::WithoutPrompt;
        if (start == MacroStart::Ended) return End::WithPrompt;
        run.repeat = kMacroLines;
    }
    int16_t animation = static_cast<int16_t>(run.macro.animation);
    for (const C10& w : l.words)
        if (w == "ANIM") animation = 1;
    if (animation != 0) return run.animate(animation);

    for (int32_t pass = 1; pass <= run.repeat; ++pass) {
        if (job_stopped()) return End::WithPrompt;
        if (const End end = run.pass(pass); end != End::Next) return end;
    }
    return End::WithPrompt;
}

// A start of the call: the typed line (or the part of it before a mask
// word) cut, upper-cased and run.
End start_line(LineRun& run) {
    WordList& l = run.l;
    C555& line = run.typed;
    WRKNAM.climo = 0;
    if (run.status != 0) TWAIT(-1);
    run.status = 0;
    GRPBLK.ensemble = false;
    GRPBLK.last_member = true;
    run.macro = MacroRun{};
    run.repeat = 1;
    runlog::line("** VELMORAN32 - BEGIN LOOP TO PROCESS COMMANDS  ");
    start_up_custom_grid();
    // The map zoom and pan buttons are greyed while a custom grid is shown.
    set_map_buttons(!KGDBLK.CGRFLG);

    if (line.view().find("CSTMGRID") != std::string_view::npos)
        return custom_grid_word(line, false, run.status) ? End::WithPrompt : End::WithoutPrompt;
    CLRCMD(l.words, l.delims, kLineWords);
    CMPLIN = line;
    CMDLINE = line;
    LINE_AS_WRITTEN = line;
    int32_t count = 0;
    CONVSTRG2CMD(line, l.words, l.delims, count);
    runlog::line(" ");
    runlog::line(line.trimmed());
    runlog::line(" ");
    CURLIN = line;
    BLVLMLN(0);
    if (refused_as_too_long(line, run.status) || refused_for_open_group(line, run.status))
        return End::WithPrompt;
    if (run.entries == 2) {
        WTVLMLN(0, "INPUT 4 CHARACTER COMMANDS AND DELIMITERS,  MENU,  OR  EXIT ");
        BLVLMLN(0);
    }
    const bool first = run.entries++ == 0;

    const int32_t step_code = first ? first_word_forms(l) : 0;
    l.words[0] = l.words[0].upper();
    if (!begins(l.words[0], "TXT") && !begins(l.words[0], "LTX")) {
        UPRCAS(l.words.data(), kLineWords);
        UPRCS1(std::span<char>(l.delims.data(), kLineWords), kLineWords - 1);
    }
    return run_line(run, step_code);
}

} // namespace

bool nimbo::refuse_long_line(std::string_view text, int32_t& status) {
    if (!refused_for_length(too_many_characters(text), "COMMAND LINE", status)) return false;
    BLVLMLN(0);
    WTVLMLN(0, kCommandPrompt);
    return true;
}

void nimbo::set_group_executor(GroupExecutor executor) {
    executor_slot() = std::move(executor);
}

bool nimbo::is_quit_word(const C10& word) {
    for (const char* q :
         {"QUIT", "STOP", "Q", "S", "EXIT", "END", "E", "X", "   Q", "   S", "   E", "   X"})
        if (word == q) return true;
    return false;
}

void nimbo::run_group(GroupCall& call) {
    execute_group(call);
}

bool nimbo::cut_mask_part(C555& text, LineWork& work, int32_t& status) {
    const std::size_t at = mask_word_at(text);
    if (at == std::string_view::npos) return false;
    if (section_display())
        work.mask.allocate(EXCBLK.section_sizes.row_length, EXCBLK.section_sizes.rows);
    else
        work.mask.allocate(GRDHDR.nx, GRDHDR.ny);
    C555 mask_line(text.view().substr(at));
    text = C555(text.view().substr(0, at));
    const std::string_view m = mask_line.view();
    PNLBLK.overlay_hold =
        m.find('/') != std::string_view::npos || m.find('&') != std::string_view::npos;
    // Without a data file the rest of the line meets the processor's box.
    if (WRKNAM.data_open) {
        int32_t mask_nx = GRDHDR.nx, mask_ny = GRDHDR.ny;
        MASKDOIT(mask_line, work.mask, mask_nx, mask_ny, status);
    }
    return true;
}

void nimbo::open_command_log() {
    std::ofstream& out = command_log();
    if (out.is_open()) out.close();
    out.open(resolve("CMDS.OUT"), std::ios::trunc);
}

bool nimbo::line_failed(int32_t status) {
    return status != 0 && status != 1 && status != kListingDone && status != kGroupContinued &&
           status != kOtherGridShown;
}

void VELMORAN32(GrdStk& stack, int32_t& nx, int32_t& ny, C555& line, int32_t& status) {
    DIRBLK.option = "CMND";
    MSKBLK.positive = MSKBLK.negative = false;
    GRPBLK.ensemble = false;
    GRPBLK.last_member = true;
    EXCBLK.dump = false;
    GRPBLK.continuation = false;
    reset_line_words();
    job_begins();
    replace_line_rows(true);
    LineRun run{stack, nx, ny, status};
    run.work.placeholders();
    run.typed = line;
    End end = start_line(run);
    while (end == End::Restart)
        end = start_line(run);
    WordList& l = run.l;

    // The picture is kept before the prompt is shown, so the prompt is not
    // part of it.
    open_macro_file().close();
    line.clear();
    replace_line_rows(false); // the prompt replaces nothing
    clear_progress_row();     // the work is done
    picture_routes().winsaveload(1);
    picture_routes().select_panel_window();
    if (end == End::WithPrompt) {
        BLVLMLN(0);
        WTVLMLN(0, kCommandPrompt);
    }
    shell_routes().wtspecln();
    if (OVLFLG) {
        OVLFLG = false;
        l.delims[0] = ' ';
    }
    run.work.release();
    MSKBLK.positive = MSKBLK.negative = false;
    PNLBLK.overlay_hold = false; // a mask part's overlay lasts for its line
}
