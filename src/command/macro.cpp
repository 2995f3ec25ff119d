#include "command/macro.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include "command/custom_grid.h"
#include "command/records.h"
#include "core/console/followup.h"
#include "core/console/job_stop.h"
#include "core/console/run_outcome.h"
#include "core/console/statuses.h"
#include "core/console/textrows.h"
#include "core/state/run_flags.h"
#include "core/text/textconv.h"
#include "gridfile/records.h"
#include "gridfile/statuses.h"
#include "gridfile/stepping.h"
#include "kit/events.h"
#include "kit/paths.h"
#include "kit/read_files.h"
#include "kit/record_resets.h"
#include "kit/runlog.h"
#include "sounding/records.h"

using namespace nimbo;

namespace nimbo {
NIMBO_RECORD(C10, LAST_MACRO);
} // namespace nimbo

namespace {

bool begins(const C10& w, std::string_view prefix) {
    return w.view().substr(0, prefix.size()) == prefix;
}

bool holds(const C555& line, std::string_view word) {
    return line.view().find(word) != std::string_view::npos;
}

// Words whose lines are neither normalised nor overlaid in a macro.
bool is_view_word(const C10& w) {
    for (const char* v : {"AREA", "BSMP", "XSCT", "TSCT", "XSCI", "TSCI", "XSCH", "TSCH"})
        if (w == v) return true;
    return false;
}

// The cut word list of a line.
WordList cut(const C555& line) {
    WordList l;
    int32_t count = 0;
    CONVSTRG2CMD(line, l.words, l.delims, count);
    return l;
}

} // namespace

bool MacroFile::open(const std::filesystem::path& path) {
    close();
    FileReader in(path, std::ios::binary);
    if (!in) return false;
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return false;
    // One line more than a call reads, so that the last one read still
    // sees whether another follows.
    std::size_t start = 0;
    while (start < text.size() && lines_.size() <= static_cast<std::size_t>(kMacroLines)) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) end = text.size();
        const std::string_view line = std::string_view(text).substr(start, end - start);
        lines_.emplace_back(line);
        too_long_.push_back(too_many_characters(line));
        const bool crlf = end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n';
        start = end + (crlf ? 2 : 1);
    }
    open_ = true;
    return true;
}

void MacroFile::close() {
    lines_.clear();
    too_long_.clear();
    last_too_long_.clear();
    position_ = 0;
    open_ = false;
}

bool MacroFile::next(C555& line) {
    line.clear();
    last_too_long_.clear();
    if (!more()) return false;
    last_too_long_ = too_long_[position_];
    line = lines_[position_++];
    return true;
}

MacroFile& nimbo::open_macro_file() {
    static MacroFile file;
    return file;
}
NIMBO_RECORD_RESET(open_macro_file, open_macro_file() = MacroFile{});

std::string nimbo::nested_macro_call(const WordList& l) {
    if (l.delims[0] != '.' && l.delims[0] != ':') return {};
    const std::string name = l.words[0].left_justified().trimmed();
    const auto path = is_plain_name(name) ? resolve_inside("MACROS", name + ".CMD") : std::nullopt;
    std::error_code ec;
    if (!path || !std::filesystem::is_regular_file(*path, ec)) return {};
    return name + l.delims[0] + " CALLS THE MACRO MACROS\\" + name +
           ".CMD, AND A MACRO'S LINES RUN NO MACRO";
}

bool nimbo::is_plain_name(std::string_view name) {
    if (name.empty()) return false;
    for (const char ch : name) {
        const bool ok = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') ||
                        (ch >= '0' && ch <= '9') || ch == '!' || ch == '&' || ch == '_' ||
                        ch == '-';
        if (!ok) return false;
    }
    return true;
}

void CMDFNAM(const C10& word, FixedText<25>& name) {
    name = FixedText<25>("MACROS\\" + word.left_justified().trimmed() + ".CMD");
}

MacroStart nimbo::start_macro(const WordList& call, int32_t step_code, MacroRun& run,
                              LineStatus& status) {
    run.delim = call.delims[0] == ':' ? ':' : '.';
    run.open = true;
    FixedText<25> name;
    CMDFNAM(call.words[0], name);
    runlog::line(" OPENING COMMAND FILE " + name.str());
    status = kMacroMissing;
    // A name from the line stays inside MACROS: one that could lead out of
    // it is not looked for.
    const std::string word = call.words[0].left_justified().trimmed();
    MacroFile& file = open_macro_file();
    const auto path = is_plain_name(word) ? resolve_inside("MACROS", word + ".CMD") : std::nullopt;
    if (!path || !std::filesystem::is_regular_file(*path) || !file.open(*path)) {
        file.close();
        runlog::line("***** NO COMMAND MACRO FILE TO OPEN!!!");
        BLVLMLN(0);
        WTVLMLN(0, "ERROR - UNABLE TO FIND " + name.trimmed());
        outcome::reason(word + ". RUNS THE MACRO " + name.trimmed() + ", WHICH IS NOT THERE: " +
                        resolve("MACROS").string() + " HOLDS NO " + word + ".CMD");
        return MacroStart::Missing;
    }
    status = kNoFailure;

    // The first line that runs: custom-grid lines above it set the grid.
    C555 line;
    WordList first;
    for (;;) {
        if (!file.next(line)) return MacroStart::Ended;
        runlog::line("VELMORAN: MACRO STRING 1 START = " + line.trimmed());
        runlog::line("VELMORAN32: STRING1 = " + line.trimmed());
        if (holds(line, "CSTMGRID")) {
            CustomGridStatus grid;
            const bool found = custom_grid_word(line, true, grid);
            // The custom grid's failure is the macro's; a grid that was
            // set leaves the status as it is.
            if (grid != kNoFailure) status = handed_on<LineStatus>(grid);
            if (!found) return MacroStart::Missing;
            continue;
        }
        first = cut(line);
        if (!begins(first.words[0], "#") && !line.blank()) break;
    }
    file.rewind();
    const C10 w1 = first.words[0].upper();
    if (begins(w1, "CLR")) CLRWRD = CNTBLK.colour_restore = true;
    run.animation = w1 == "ANIM" ? 1 : w1 == "ANMA" ? 2 : w1 == "ANFA" ? 3 : 0;
    if (status != kNoFailure) return MacroStart::Ended;

    LAST_MACRO = call.words[0];
    if (step_code == 1 || step_code == 3) {
        nimbo::StepStatus st;
        SETFHR(step_code == 1 ? '-' : '+', 1, SPCBLK.IFHR, st);
        // A step off the list leaves the hour at the list's end, where the
        // macro starts.
        nimbo::ignore_status(st);
    }
    PCLBLK.saved_hour = SPCBLK.IFHR;
    return MacroStart::Ready;
}

MacroLine nimbo::next_macro_line(const MacroRun& run, WordList& l, C555& line) {
    line.clear();
    if (!open_macro_file().next(line)) return MacroLine::End;
    return prepare_macro_line(run, line, l);
}

MacroLine nimbo::prepare_macro_line(const MacroRun& run, const C555& line, WordList& l) {
    CURLIN = line;
    l = cut(line);
    if (begins(l.words[0], "#") || line.blank()) return MacroLine::Skip;
    l.words[0] = l.words[0].upper();
    const C10& w1 = l.words[0];
    if (w1 == "CSTMGRID") return MacroLine::Skip;
    if (w1 == "OPEN") {
        // The lines after it are not run: the user is told.
        outcome::notice("THE MACRO ENDS AT ITS LINE \"" + line.trimmed() +
                        "\": A MACRO OPENS NO DATA FILE");
        return MacroLine::End;
    }
    if (begins(w1, "TXT") || begins(w1, "LTX")) return MacroLine::Run;
    UPRCAS(l.words.data(), kLineWords);
    UPRCS1(std::span<char>(l.delims.data(), kLineWords), kLineWords - 1);
    if (is_view_word(w1)) return MacroLine::Run;
    CHSTRP(l.words, l.delims, l.words, l.delims, kLineWords);
    if (w1 != "LOOP" && run.delim != '.') {
        int32_t last = kLineWords;
        while (last > 0 && l.words[last - 1].blank())
            --last;
        if (last > 0) l.delims[last - 1] = '&';
    }
    return MacroLine::Run;
}

LoopStep nimbo::loop_words(const WordList& l, MacroRun& run) {
    const C10& w1 = l.words[0];
    if (w1 == "LOOP" || w1 == "EMAC") {
        run.in_loop = true;
        return LoopStep::NoPause;
    }
    const bool endl = w1 == "ENDL";
    const bool stop_loop = w1 == "STOP" && l.words[1] == "LOOP";
    if (endl || stop_loop) run.in_loop = false;
    if (stop_loop && l.words[2].blank()) return LoopStep::Pause;
    if (endl && l.words[1].blank()) return AUTFLG ? LoopStep::NoPause : LoopStep::Pause;
    return LoopStep::Execute;
}

bool nimbo::macro_pause(const MacroRun& run, int32_t pass, LineStatus& status) {
    if (!run.open || pass >= kMacroLines || run.in_loop) return true;
    // The last line gets no pause; a stop asked during the line just run
    // ends the sequence before it.
    if (!open_macro_file().more() || job_stopped()) return false;
    if (status != kNoFailure) {
        TWAIT(-3); // time to read the failing line's message
        status = kNoFailure;
    }
    BLVLMLN(0);
    WTVLMLN(0, kPausePrompt);
    // Unattended nobody clicks: on at once, as after GO.
    if (AUTFLG) return true;
    // Esc and Ctrl-C stop the sequence here, as they stop a running job.
    const StopKeysAtWaits stop_keys;
    for (;;) {
        int32_t kind = 0;
        EventMessage m;
        WMessage(kind, m);
        if (kind == kEventMouseMove || kind == kEventResized || kind == kEventExposed) continue;
        if (kind == kEventButton && m.win == kCommandPane && m.value1 == kStopButton)
            request_stop();
        return kind != kEventButton || (m.win == kCommandPane && m.value1 == kGoButton);
    }
}
