#include "command/processor.h"
#include "command/griddump.h"

#include <QImage>
#include <string>

#include "command/command_log.h"
#include "command/custom_grid.h"
#include "command/draw_routes.h"
#include "command/ensemble_members.h"
#include "command/executor.h"
#include "command/fileword.h"
#include "command/flag_words.h"
#include "command/followup.h"
#include "command/generic_ops.h"
#include "command/history.h"
#include "command/line_groups.h"
#include "command/line_refusals.h"
#include "command/macro.h"
#include "command/records.h"
#include "command/repeat_times.h"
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
#include "kit/image.h"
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

namespace {

bool begins(const C10& w, std::string_view prefix) {
    return w.view().substr(0, prefix.size()) == prefix;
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

// The file, the request and the picture a macro's line starts from. A
// line that fails after its file word took leaves the file, the hour and
// the level that were drawn, the section shown (on that file's levels and
// hours) and the picture as it was, as a line typed in the window does:
// the macro's later lines act on them. One that fails on the file it
// started on leaves the hour and level drawn.
struct DrawnState {
    int16_t file = 0, files = 0;
    AskedOfFile asked;
    C4 shown_level;
    QImage picture;

    void take() {
        file = FILBLK.current_file;
        files = FILBLK.open_count;
        asked = AskedOfFile::now();
        shown_level = FHRBLK.display_level;
        // Only a line that can change to another open file may need it.
        picture = files > 1 ? area_image() : QImage();
    }
    void put_back() const {
        if (file <= 0) return;
        if (FILBLK.current_file != file && files > 1 && FILBLK.open_count == files &&
            WRKNAM.data_open) {
            return_to_file_as_asked(file, asked);
            for (outcome::About moved :
                 {outcome::About::kHour, outcome::About::kLevel, outcome::About::kMapArea})
                outcome::forget_notices(moved);
            if (!picture.isNull()) put_area_image(picture);
        } else if (FILBLK.current_file == file) {
            SPCBLK.LVL = asked.request.LVL;
            SPCBLK.IFHR = asked.request.IFHR;
            PCLBLK.display_hour = asked.shown_hour;
        } else {
            return;
        }
        FHRBLK.display_level = shown_level;
        shell_routes().wtspecln();
    }
};

// One call of the processor: the line's words (a macro's current line
// while one runs), the macro state and the work arrays.
struct LineRun {
    LineRun(GrdStk& s, int32_t& x, int32_t& y, LineStatus& st)
        : stack(s), nx(x), ny(y), status(st) {}
    GrdStk& stack;
    int32_t& nx;
    int32_t& ny;
    LineStatus& status;
    LineWork work;
    WordList l;
    MacroRun macro;
    int32_t repeat = 1;              // passes: 1, or a macro's lines
    C555 typed;                      // the typed line (shortened at its mask word)
    C555 macro_text;                 // the macro's current line (likewise)
    C555 line_run;                   // the line as it started, its file word too
    int32_t entries = 0;             // the starts of the call
    std::size_t reasons_at_line = 0; // the reasons noted before the current line
    bool failed_at_line = false;     // whether the run had failed before it
    DrawnState drawn;                // what the macro's lines had drawn before it

    bool pause(int32_t pass) {
        // The pause forgets a failed line's status: the run remembers it,
        // so that an unattended macro whose middle line fails does not end
        // as a success.
        // The reasons its words gave come with it; a file it could not
        // write is one.
        flush_line_dumps();
        outcome::fail_for_write_failures();
        if (macro.open && line_failed(status)) {
            // A call of a macro failed as a field: the call is the reason.
            if (const std::string why = nested_macro_call(l); !why.empty()) {
                outcome::forget_reasons(reasons_at_line);
                outcome::reason(why);
            }
            const C555& said = line_run.blank() ? CMPLIN : line_run;
            outcome::gather_reasons(
                reasons_at_line, "THE MACRO LINE \"" + said.upper().trimmed() + "\" FAILED", true);
        }
        // The grids a failed line dumped are no result of it; a line that
        // did its work keeps its grids whatever the lines after it do. The
        // lines after a failed one act on what was drawn.
        if (line_failed(status) || (!failed_at_line && outcome::failed())) {
            take_back_line_dumps();
            if (macro.open) drawn.put_back();
        } else {
            mark_line_dumps();
        }
        if (macro_pause(macro, pass, status)) return true;
        job_stopped(); // said when the pause ended on STOP
        return false;
    }

    // Hands the line, or the whole macro, to the animation.
    LineEnd animate(int16_t kind) {
        int16_t from_macro = macro.open ? 1 : 0;
        draw_routes().animation(stack, l.words, l.delims, nx, ny, from_macro, kind, repeat);
        return LineEnd::WithoutPrompt;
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

    LineEnd pass(int32_t pass);
    LineEnd pass_steps(int32_t pass);
    LineEnd execute(int32_t pass);
    bool mask_part(bool& typed_split);
    // The five work arrays back to placeholders; a mask belongs to its own
    // line.
    void release_work() {
        work.placeholders();
        MSKBLK.positive = MSKBLK.negative = false;
    }
};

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

LineEnd LineRun::pass(int32_t pass) {
    const LineEnd end = pass_steps(pass);
    if (end != LineEnd::Restart) release_work();
    return end;
}

LineEnd LineRun::pass_steps(int32_t pass) {
    reasons_at_line = outcome::reason_mark();
    failed_at_line = outcome::failed();
    line_run = C555();
    if (!macro.open) mark_line_dumps();
    EXCBLK.dump = false;
    GRPBLK.continuation = false;
    reset_line_words();
    if (macro.open) {
        const MacroLine next = next_macro_line(macro, l, macro_text);
        if (next == MacroLine::Skip) return LineEnd::Next;
        if (next == MacroLine::End) return LineEnd::WithPrompt;
        mark_line_dumps();
        drawn.take();
        titles_of_earlier_macro_lines();
        LINE_AS_WRITTEN = macro_text;
        if (hold_line_words()) return LineEnd::Next;
        // A refused line fails as any other: the pause after it is longer.
        if (refused_for_length(open_macro_file().last_too_long(), "MACRO LINE", status) ||
            refused_as_too_long(macro_text, status) ||
            refused_for_control_bytes(macro_text, status) ||
            refused_for_open_group(macro_text, status)) {
            // The line the failure names, its control characters shown.
            const std::string_view text = macro_text.view();
            CMPLIN = C555(caret_form(text.substr(0, text.find_last_not_of(' ') + 1)));
            return pause(pass) ? LineEnd::Next : LineEnd::WithPrompt;
        }
        MSKBLK.positive = MSKBLK.negative = false;
    }
    for (;;) {
        // A line beginning "CLR" keeps the colour it starts with for its
        // contours; any other line lets its colour words act where they
        // stand.
        CLRWRD = CNTBLK.colour_restore = begins(l.words[0], "CLR");
        bool typed_split = false;
        if (!mask_part(typed_split)) break;
        // A mask whose group failed holds what its groups made before it
        // (nothing, or all, may be blanked): the line runs on under it, and
        // fails with the group's reason.
        if (status == kGroupDrewNothing)
            outcome::gather_reasons(reasons_at_line, "THE MASK FAILED", true);
        if (typed_split) return LineEnd::Restart;
        // The macro line runs on with the part before its mask word.
        const MacroLine again = prepare_macro_line(macro, macro_text, l);
        if (again == MacroLine::Skip) return LineEnd::Next;
        if (again == MacroLine::End) return LineEnd::WithPrompt;
    }
    const C10& w1 = l.words[0];
    if (w1 == "ANMA" || w1 == "ANFA") {
        --OVLCNT;
        return animate(w1 == "ANMA" ? 2 : 3);
    }
    if (w1 == "PRNT") {
        PRINTSCREEN();
        return LineEnd::WithoutPrompt;
    }
    if (w1 == "STOP" && (l.words[1] == "COMM" || l.words[2] == "MAND")) return LineEnd::WithPrompt;
    const LoopStep step = loop_words(l, macro);
    if (step == LoopStep::NoPause) return LineEnd::Next;
    if (step == LoopStep::Execute) {
        const LineEnd end = execute(pass);
        if (end != LineEnd::Next) return end;
    }
    return pause(pass) ? LineEnd::Next : LineEnd::WithPrompt;
}

LineEnd LineRun::execute(int32_t pass) {
    C555 rebuilt;
    int32_t length = 0;
    COMPRESSSTRING(rebuilt, l.words, l.delims, length);
    CMPLIN = rebuilt;
    // The groups' words replace CMPLIN as they run, a file word gone.
    line_run = rebuilt;
    runlog::line("VELMORAN32: WRITE THE COMMANDS...");
    runlog::line(" ");
    runlog::line(rebuilt.trimmed());
    runlog::line(" ");
    CURLIN = C555(word_list_image(l.words, l.delims).view());
    nx = GRDHDR.nx;
    ny = GRDHDR.ny;

    if (l.words[0] == "BEGT" || l.words[0] == "ENDT" || l.words[0] == "DELT") {
        set_repeat_time(l, l.words[0] == "BEGT" ? 0 : l.words[0] == "ENDT" ? 1 : 2);
        return LineEnd::Next;
    }
    if (l.words[0] == "TUTR") l.words[0] = "TEXT";
    if (l.words[0] == "HLP=" || l.words[0] == "HLPC" || l.words[0] == "????" ||
        l.words[0] == "   ?")
        l.words[0] = "HELP";
    if (begins(l.words[0], "TXT") || l.words[0] == "TEXT" || l.words[0] == "HELP" ||
        l.words[0] == "HLPX") {
        const LineStatus in = macro.open ? kGroupOfMacro : LineStatus();
        GroupCall call{l.words, l.delims, kLineWords, &l, &stack, nx, ny, &work, in};
        run_group(call);
        status = call.status;
        return LineEnd::Next;
    }
    // Between an ensemble's members only the macro's pause: a member
    // folded into the statistic is no line's end.
    return run_members(l, stack, nx, ny, work, macro.open, status, [this, pass] {
        LineStatus between = kNoFailure;
        if (macro_pause(macro, pass, between)) return true;
        ignore_status(between); // between members no line has failed
        job_stopped();          // said when the pause ended on STOP
        return false;
    });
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
LineEnd run_line(LineRun& run, int32_t step_code) {
    WordList& l = run.l;
    if (is_quit_word(l.words[0])) return LineEnd::WithPrompt;
    runlog::line("VELMORAN: ELSE...");
    write_command_log(l);
    const C10& w1 = l.words[0];
    const bool keep = w1 == "OPEN" || w1 == "DELETE" || w1 == "AREA" || w1 == "XSCT" ||
                      w1 == "TSCT" || w1 == "BSMP" || w1 == "SAVS" || begins(w1, "TXT") ||
                      begins(w1, "LTX") || l.delims[0] == '.' || l.delims[0] == ':';
    if (!keep) CHSTRP(l.words, l.delims, l.words, l.delims, kLineWords);

    ::LSTCMD(l.words, l.delims, 1, run.status);
    if (run.status != kNoFailure) return LineEnd::WithPrompt;

    if (l.delims[0] == '.' || l.delims[0] == ':' || l.words[1] == "CMD") {
        const MacroStart start = start_macro(l, step_code, run.macro, run.status);
        if (start == MacroStart::Missing) return LineEnd::WithoutPrompt;
        if (start == MacroStart::Ended) return LineEnd::WithPrompt;
        run.repeat = kMacroLines;
    }
    int16_t animation = static_cast<int16_t>(run.macro.animation);
    for (const C10& w : l.words)
        if (w == "ANIM") animation = 1;
    if (animation != 0) return run.animate(animation);

    for (int32_t pass = 1; pass <= run.repeat; ++pass) {
        if (job_stopped()) return LineEnd::WithPrompt;
        if (const LineEnd end = run.pass(pass); end != LineEnd::Next) return end;
    }
    return LineEnd::WithPrompt;
}

// A start of the call: the typed line (or the part of it before a mask
// word) cut, upper-cased and run.
LineEnd start_line(LineRun& run) {
    WordList& l = run.l;
    C555& line = run.typed;
    WRKNAM.climo = 0;
    if (run.status != kNoFailure) TWAIT(-1);
    run.status = kNoFailure;
    GRPBLK.ensemble = false;
    GRPBLK.last_member = true;
    run.macro = MacroRun{};
    run.repeat = 1;
    runlog::line("** VELMORAN32 - BEGIN LOOP TO PROCESS COMMANDS  ");
    start_up_custom_grid();
    // The map zoom and pan buttons are greyed while a custom grid is shown.
    set_map_buttons(!KGDBLK.CGRFLG);

    if (line.view().find("CSTMGRID") != std::string_view::npos) {
        CustomGridStatus grid;
        const bool prompt = custom_grid_word(line, false, grid);
        // The custom grid's failure is the line's.
        run.status = handed_on<LineStatus>(grid);
        return prompt ? LineEnd::WithPrompt : LineEnd::WithoutPrompt;
    }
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
        return LineEnd::WithPrompt;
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

bool nimbo::line_failed(LineStatus status) {
    return status != kNoFailure && status != kHistoryListed && status != kLineListed &&
           status != kGroupContinued && status != kOtherGridShown &&
           status != kLineSectionShownAgain;
}

void VELMORAN32(GrdStk& stack, int32_t& nx, int32_t& ny, C555& line, LineStatus& status) {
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
    LineEnd end = start_line(run);
    while (end == LineEnd::Restart)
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
    // A file the line could not write fails it, said with the reason.
    flush_line_dumps();
    outcome::fail_for_write_failures();
    if (end == LineEnd::WithPrompt) {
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
