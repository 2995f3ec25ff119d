// Loading the settings file USER\NIMBCFG.DAT (104 positional lines) and the
// contour-fill defaults USER\NIMBCONTFILLDEF.DAT.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "core/console/statuses.h"
#include "shell/statuses.h"

namespace nimbo {

struct SetBlk;
struct Rgb;

// The first word of a settings line: leading blanks skipped, ending at a
// blank, comma or slash; a value in quotes or apostrophes runs to the
// matching mark. Empty for a line without a word.
std::string settings_word(std::string_view line);
// The first n numbers of a number line (its first 90 characters): words
// separated by blanks only, each an optional sign and decimal digits within
// 32 bits; anything else, or a missing word, reads as 0.
void settings_integers(std::string_view line, int32_t* out, int n);
// A real of lines 88-93; an invalid text or one beyond single precision
// reads as 0.
float settings_real(std::string_view line);
// Reads the lines of an open settings file into `s` in order, as the load
// does, up to line 104 or the end of the file; the settings of lines the
// file lacks keep their values. Line 98 is handed back in `line98` when
// the file has it. No value is derived. Returns the number of lines read.
int32_t read_settings_lines(std::istream& in, SetBlk& s, std::optional<int32_t>& line98);
// A run needs lines 1 to 97 of the settings (the later lines came with
// later versions and may be missing): empty when USER\NIMBCFG.DAT holds
// them (or cannot be opened, which the load reports), else why the file is
// damaged, with the first line it lacks and what to do.
std::string damaged_settings();
// A number line of USER\NIMBCFG.DAT that does not read: a word that is no
// number (NaN, 1E30 on a line of whole numbers, a number beyond 32 bits), or
// more or fewer numbers than the line holds. Empty when every number line
// reads, else the line, what it holds and what it should.
std::string unreadable_settings();
// Numbers of the settings no run can use: a part of a colour line outside
// 0 to 255, or a picture size (lines 101 and 102) outside 1 to
// kMaxPictureSide or beyond kMaxPicturePoints in all. Empty when there is
// none, else the line of USER\NIMBCFG.DAT, what it holds and what it may.
std::string impossible_settings(const SetBlk& s);
// The largest side of a picture the painter draws, and the most points of
// one picture (the program keeps several copies of it).
inline constexpr int32_t kMaxPictureSide = 32767;
inline constexpr int64_t kMaxPicturePoints = int64_t{1} << 26;
// A window that lost its picture for want of memory draws nothing: what
// the user is told of it, naming the settings lines of the picture's
// size. Empty while every window has its picture.
std::string lost_picture_reason();
// The colour of a three-number line (19-42, 46-77, 94), or null.
Rgb* settings_colour(SetBlk& s, int32_t line);
inline const Rgb* settings_colour(const SetBlk& s, int32_t line) {
    return settings_colour(const_cast<SetBlk&>(s), line);
}

} // namespace nimbo

// Reads the settings into SETBLK, the contour-fill defaults into FILTAB,
// and sets the values other records take from them. Status: kNoFailure;
// kFillDefaultsUnopened when the contour-fill defaults cannot be opened;
// kSettingsUnopened when the settings file cannot be opened (both after a
// message box and a log line).
void PROPERTIESLOAD(nimbo::SettingsStatus& status);
// Reads the contour-fill defaults USER\NIMBCONTFILLDEF.DAT into FILTAB
// alone, as the settings load does.
// The program does not call it: its tests do.
void CONTFILLDEFCOLOR();
