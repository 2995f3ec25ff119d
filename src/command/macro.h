// Command macros: files of command lines, MACROS\<name>.CMD, that the
// processor runs line by line through the same steps as a typed line.
// "name." runs one, "name:" runs it with every line overlaid on the
// picture; between lines the processor pauses for the user unless the
// lines stand in a loop block.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "command/statuses.h"
#include "command/words.h"
#include "core/format/fixed_text.h"

namespace nimbo {

// The lines of the macro file being run, with the read position. A line
// ends at CR, LF or CR LF; one longer than 555 characters is kept cut, with
// its length, so that it can be refused.
class MacroFile {
  public:
    // Reads the whole file; false (and closed) when it cannot be read.
    bool open(const std::filesystem::path& path);
    void close();
    bool is_open() const { return open_; }
    // The next line; false at the end of the file.
    bool next(C555& line);
    // A line is left to read.
    bool more() const { return open_ && position_ < lines_.size(); }
    void rewind() { position_ = 0; }
    // Why the line last read is too long to run; empty when it fits.
    std::string last_too_long() const { return last_too_long_; }

  private:
    std::vector<C555> lines_;
    std::vector<std::string> too_long_; // by line: too_many_characters
    std::string last_too_long_;
    std::size_t position_ = 0;
    bool open_ = false;
};

// The macro of the running line (the animation reads it too).
MacroFile& open_macro_file();

// The last macro run; the rerun words "<", "^" and ">" run it again.
// Blank at program start.
extern C10 LAST_MACRO;

// The most lines one macro call reads (comments and empty lines count).
inline constexpr int32_t kMacroLines = 9999;

inline constexpr const char* kPausePrompt =
    "PRESS [Enter] OR CLICK [GO] TO CONTINUE -OR- CLICK [STOP] TO STOP SEQUENCE";

// The macro state of one processor call.
struct MacroRun {
    bool open = false;     // the macro-open flag
    char delim = '.';      // "." runs, ":" overlays every line
    bool in_loop = false;  // between "LOOP" (or "EMAC") and "ENDL": no pauses
    int32_t animation = 0; // 1 "ANIM", 2 "ANMA", 3 "ANFA" from the first line
    // A line of the parcel words alone sets them for the lines after it:
    // the parcel setting (-1: none held) and the virtual-temperature switch.
    int32_t held_parcel = -1;
    bool held_virtual = false;
};

// How the start of a macro ended.
enum class MacroStart {
    Missing, // no such file (or a refused name): kMacroMissing, no prompt
    Ended,   // nothing to run, or the custom grid at its top failed
    Ready,   // its lines follow, one per pass
};

// What one macro line asks of the pass.
enum class MacroLine {
    Run,  // the word list holds the line
    Skip, // a comment, an empty or a custom-grid line: the pass ends
    End,  // the end of the file or an "OPEN" line: the macro ends
};

// What the loop words make of a line.
enum class LoopStep { Execute, Pause, NoPause };

// True for a name from a command line that may name a file of its folder
// (a macro, a base map): letters, digits, "!", "&", "_" and "-" only.
bool is_plain_name(std::string_view name);

// Why a macro's line failed that calls a macro ("NAME." of a file
// MACROS\NAME.CMD): a macro's lines run none, and its word went on as a
// field's. Empty for any other line.
std::string nested_macro_call(const WordList& l);

// Opens the macro named by word 1 of the call and prepares it: the custom
// grid lines at its top, the animation kind of its first line, the last
// macro name and the rerun hour step (step code 1 back, 2 same, 3 on).
MacroStart start_macro(const WordList& call, int32_t step_code, MacroRun& run, LineStatus& status);

// Reads the next line of the macro into `line` and prepares its words.
MacroLine next_macro_line(const MacroRun& run, WordList& l, C555& line);
// Cuts a macro line into the word list and prepares it.
MacroLine prepare_macro_line(const MacroRun& run, const C555& line, WordList& l);

// The loop words of a line: whether it runs, and whether a pause follows.
LoopStep loop_words(const WordList& l, MacroRun& run);

// The pause between macro lines after pass `pass`. False when the macro
// ends: its last line was run, or a push button other than GO was clicked.
bool macro_pause(const MacroRun& run, int32_t pass, LineStatus& status);

} // namespace nimbo

// "MACROS\" + the word without blanks + ".CMD".
void CMDFNAM(const nimbo::C10& word, nimbo::FixedText<25>& name);
