/*
 * Turns the numbered lines of USER\NIMBCFG.DAT into the fields of SETBLK and the contour-fill list
 * into FILTAB. PROPERTIESLOAD drives the load: read_settings_lines hands each line with its number
 * to store_line, which chooses the field by that number alone, and then the values other records
 * take are derived. The load is lenient, since a word that is no number becomes 0.
 * damaged_settings and unreadable_settings therefore open the file by themselves and report what
 * the load would pass over, while impossible_settings judges values already stored.
 * settings_colour maps line numbers to colour fields for both the storing and the checks.
 */
#include "shell/settings.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <tuple>

#include "core/format/fortran_format.h"
#include "graphics/records.h"
#include "gridfile/records.h"
#include "kit/messagebox.h"
#include "kit/os.h"
#include "kit/paths.h"
#include "kit/read_files.h"
#include "kit/runlog.h"
#include "kit/surface.h"
#include "kit/trace.h"
#include "maps/records.h"
#include "shell/records.h"
#include "shell/settings_numbers.h"
#include "shell/statuses.h"
#include "sounding/records.h"

namespace nimbo {
namespace {

// Lines beyond this number are not read. A new setting needs this raised, a case in store_line
// and, if it holds numbers, its line in numbers_of_line.
constexpr int kLines = 104;

// Drops a carriage return left at the end of the line. Otherwise it would stick to the last word,
// and a number such as "7" would be refused and read as 0.
bool read_line(std::istream& in, std::string& line) {
    if (!std::getline(in, line)) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

// A whole number: optional sign, decimal digits, within 32 bits; anything
// else reads as 0.
int32_t to_integer(std::string_view w) {
    return settings_whole_number(w).value_or(0);
}

// Keeps the first word alone, so a directory with a blank in its name has to stand in quotes to
// arrive whole.
template <std::size_t N> void word_into(FixedText<N>& field, std::string_view line) {
    field.assign(settings_word(line));
}

// Keeps the line as it stands, blanks and commas included, cut to the N characters of the field.
template <std::size_t N> void text_into(FixedText<N>& field, std::string_view line) {
    field.assign(line.substr(0, std::min(N, line.size())));
}

int32_t integer_of(std::string_view line) {
    int32_t v = 0;
    settings_integers(line, &v, 1);
    return v;
}

// The parts are stored without a range check; impossible_settings looks for values outside 0 to
// 255 afterwards.
Rgb colour_of(std::string_view line) {
    int32_t v[3] = {0, 0, 0};
    settings_integers(line, v, 3);
    return Rgb{v[0], v[1], v[2]};
}

// Colour lines are settled first through settings_colour, so the switch lists only the others. The
// two sets of numbers must stay apart, because a colour line never reaches the switch.
void store_line(int k, std::string_view line, SetBlk& s, std::optional<int32_t>& line98) {
    if (Rgb* c = settings_colour(s, k)) {
        *c = colour_of(line);
        return;
    }
    switch (k) {
    case 1:
        word_into(s.wafs_dir, line);
        return;
    case 2:
        word_into(s.grib_dir, line);
        return;
    case 3:
        word_into(s.mos_dir, line);
        return;
    case 4:
        word_into(s.obs_dir, line);
        return;
    case 5:
        word_into(s.data_dir, line);
        return;
    case 6:
        word_into(s.print_dir, line);
        return;
    case 7:
        text_into(s.bufkit_dir, line);
        // The copy is taken from the stored field and not from the line, so both hold the same cut
        // text.
        s.bufkit_copy.assign(s.bufkit_dir.view());
        return;
    case 8:
        word_into(s.height_unit, line);
        return;
    case 9:
        word_into(s.map_base, line);
        return;
    case 10:
        text_into(s.picture_type, line);
        return;
    case 11:
        word_into(s.station_ids, line);
        return;
    case 12:
        word_into(s.temp_unit, line);
        return;
    case 13:
        word_into(s.wind_unit, line);
        return;
    case 14:
        word_into(s.wind_display, line);
        return;
    case 15:
        word_into(s.panel_layout, line);
        return;
    case 16:
        word_into(s.banner, line);
        return;
    case 17:
        s.fill_style = integer_of(line);
        return;
    case 18:
        s.obs_grid = integer_of(line);
        return;
    case 43:
        s.latlon_pattern = integer_of(line);
        return;
    case 44:
        s.map_pattern = integer_of(line);
        return;
    case 45:
        s.section_pattern = integer_of(line);
        return;
    case 95:
        s.lon_polarity = integer_of(line);
        return;
    case 96:
        s.ring_scaling = integer_of(line);
        return;
    case 97:
        s.max_ring = integer_of(line);
        return;
    // This value goes to the caller instead of into `s`; an empty optional there means the file
    // ended before this line.
    case 98:
        line98 = integer_of(line);
        return;
    case 99:
        word_into(s.custom_grid_file, line);
        return;
    case 100:
        s.window_size = integer_of(line);
        return;
    case 101:
        s.start_width = integer_of(line);
        return;
    case 102:
        s.start_height = integer_of(line);
        return;
    case 103:
        s.old_format = integer_of(line);
        return;
    case 104:
        s.contour_labels = integer_of(line);
        return;
    default:
        break;
    }
    const auto at = [](int from, int kk) { return static_cast<std::size_t>(kk - from); };
    if (k >= 78 && k <= 87)
        s.sounding_show[at(78, k)] = integer_of(line);
    else if (k >= 88 && k <= 93)
        s.streamline[at(88, k)] = settings_real(line);
}

void unable_to_open(const char* text) {
    WMessageBox(kButtonsOk, kIconExclamation, 1, text, "Error");
    // The line follows the box once the user closed it with OK.
    if (InfoScreen(4) == 1) runlog::line(text);
}

// The contour-fill defaults: kNoFailure when read, kFillDefaultsUnopened
// when the file cannot be opened.
SettingsStatus load_fill_defaults() {
    FileReader in(resolve("USER\\NIMBCONTFILLDEF.DAT"));
    if (!in) {
        unable_to_open("Unable to open NIMBCONTFILLDEF.DAT file");
        return kFillDefaultsUnopened;
    }
    std::string line;
    // An empty file still counts as read and leaves FILTAB as it was.
    if (!read_line(in, line)) return kNoFailure;
    const int32_t count = to_integer(settings_word(line));
    FILTAB.count = count;
    // The table holds 500 colours; a longer list is cut there.
    if (FILTAB.count > FilTab::kMax) FILTAB.count = FilTab::kMax;
    // The rows follow the count line, one colour to a line. If the file ends early, the rows not
    // reached keep the colours they had.
    for (int32_t k = 0; k < FILTAB.count; ++k) {
        if (!read_line(in, line)) break;
        int32_t v[3] = {0, 0, 0};
        settings_integers(line, v, 3);
        const auto i = static_cast<std::size_t>(k);
        FILTAB.red[i] = v[0];
        FILTAB.green[i] = v[1];
        FILTAB.blue[i] = v[2];
    }
    return kNoFailure;
}

} // namespace

std::string damaged_settings() {
    constexpr int32_t kNeeded = 97;
    const std::filesystem::path file = resolve("USER\\NIMBCFG.DAT");
    FileReader in(file);
    if (!in) return {};
    int32_t lines = 0;
    for (std::string line; lines < kNeeded && read_line(in, line);)
        ++lines;
    if (lines >= kNeeded) return {};
    return "the settings file " + file.string() + " is damaged at line " +
           std::to_string(lines + 1) + ": it ends there, and a run needs lines 1 to " +
           std::to_string(kNeeded) + " (line 5 names the data folder); move it aside and run " +
           "userfiles for the default one";
}

namespace {

// The numbers a line of the settings holds: a colour's three whole
// numbers, one whole number, one real (lines 88-93), or none (a text line).
struct LineNumbers {
    int count = 0;
    bool real = false;
    const char* what = "";
};
// The ranges here have to agree with store_line and settings_colour. A number line missing from
// them would count as text, and a bad word on it would become 0 without a message.
LineNumbers numbers_of_line(int32_t k) {
    // The probe serves only to ask settings_colour whether line k is a colour; none of its values
    // are read.
    SetBlk probe;
    if (settings_colour(probe, k))
        return {3, false, "a colour, three whole numbers from 0 to 255 (red, green and blue)"};
    if (k >= 88 && k <= 93) return {1, true, "one number, such as 0.5000"};
    if (k == 17 || k == 18 || (k >= 43 && k <= 45) || (k >= 78 && k <= 87) ||
        (k >= 95 && k <= 98) || (k >= 100 && k <= 104))
        return {1, false, "one whole number"};
    return {};
}

} // namespace

// Goes through the lines in order and stops at the first fault, so a file with several faults
// shows them one at a time. Text lines have a count of 0 and are passed over.
std::string unreadable_settings() {
    const std::filesystem::path file = resolve("USER\\NIMBCFG.DAT");
    FileReader in(file);
    std::string line;
    for (int32_t k = 1; k <= kLines && read_line(in, line); ++k) {
        const LineNumbers n = numbers_of_line(k);
        if (n.count == 0) continue;
        if (const std::string fault = number_line_fault(line, n.count, n.real); !fault.empty())
            return "the settings file " + file.string() + " line " + std::to_string(k) +
                   " holds \"" + line + "\": " + fault + "; line " + std::to_string(k) + " holds " +
                   n.what;
    }
    return {};
}

// Works on the values in `s`, so the settings must be loaded before the call. Colours are checked
// first, in line order, then the picture size.
std::string impossible_settings(const SetBlk& s) {
    const std::string file = resolve("USER\\NIMBCFG.DAT").string();
    for (int32_t k = 1; k <= kLines; ++k) {
        const Rgb* c = settings_colour(s, k);
        if (!c) continue;
        for (const int32_t v : {c->red, c->green, c->blue})
            if (v < 0 || v > 255)
                return "the settings file " + file + " line " + std::to_string(k) +
                       " holds the colour " + std::to_string(c->red) + " " +
                       std::to_string(c->green) + " " + std::to_string(c->blue) +
                       ": red, green and blue each run from 0 to 255";
    }
    const int64_t points = int64_t{s.start_width} * s.start_height;
    for (const auto& [line, side, what] :
         {std::tuple{101, s.start_width, "wide"}, std::tuple{102, s.start_height, "high"}})
        if (side < 1 || side > kMaxPictureSide || points > kMaxPicturePoints)
            return "the settings file " + file + " line " + std::to_string(line) +
                   " asks for a picture " + std::to_string(side) + " points " + what + " (of " +
                   std::to_string(s.start_width) + " x " + std::to_string(s.start_height) +
                   "): lines 101 and 102 take 1 to " + std::to_string(kMaxPictureSide) +
                   " points each, " + std::to_string(kMaxPicturePoints) + " points in all";
    return {};
}

std::string lost_picture_reason() {
    int32_t w = 0, h = 0;
    if (!picture_lost(w, h)) return {};
    return "NO MEMORY FOR A PICTURE OF " + std::to_string(w) + " X " + std::to_string(h) +
           " POINTS - NOTHING IS DRAWN; SMALLER NUMBERS ON LINES 101 AND 102 OF " +
           resolve("USER\\NIMBCFG.DAT").string() + " DRAW";
}

Rgb* settings_colour(SetBlk& s, int32_t k) {
    const auto at = [k](int32_t from) { return static_cast<std::size_t>(k - from); };
    switch (k) {
    case 39:
        return &s.latlon;
    case 40:
        return &s.map;
    case 41:
        return &s.background;
    case 42:
        return &s.section_points;
    case 94:
        return &s.text;
    default:
        break;
    }
    if (k >= 19 && k <= 22) return &s.gradient[at(19)];
    if (k >= 23 && k <= 38) return &s.palette[at(23)];
    if (k >= 46 && k <= 53) return &s.station[at(46)];
    if (k >= 54 && k <= 67) return &s.sounding[at(54)];
    if (k >= 68 && k <= 72) return &s.hodograph[at(68)];
    if (k >= 73 && k <= 77) return &s.wind[at(73)];
    return nullptr;
}

int32_t read_settings_lines(std::istream& in, SetBlk& s, std::optional<int32_t>& line98) {
    std::string line;
    int k = 1;
    for (; k <= kLines && read_line(in, line); ++k)
        store_line(k, line, s, line98);
    // The counter stands one past the last line read: a file of 97 lines stops with k at 98 and
    // gives 97.
    return k - 1;
}

// Takes words from the front of the text, which shrinks after each one. A bad word costs only its
// own place: "12 x 7" gives 12, 0, 7, and "12 7" read for three gives 12, 7, 0. A comma does not
// separate, so "10,20" is one bad word. `out` needs room for n numbers.
void settings_integers(std::string_view line, int32_t* out, int n) {
    std::string_view text = line.substr(0, std::min(kNumberColumns, line.size()));
    for (int k = 0; k < n; ++k) {
        const std::size_t b = text.find_first_not_of(' ');
        if (b == std::string_view::npos) {
            out[k] = 0;
            text = {};
            continue;
        }
        std::size_t e = text.find(' ', b);
        if (e == std::string_view::npos) e = text.size();
        out[k] = to_integer(text.substr(b, e - b));
        text = text.substr(e);
    }
}

// Only the first word counts; whatever follows it is ignored here and left for unreadable_settings
// to report.
float settings_real(std::string_view line) {
    const std::string_view text = line.substr(0, std::min(kNumberColumns, line.size()));
    const std::size_t b = text.find_first_not_of(' ');
    if (b == std::string_view::npos) return 0;
    std::size_t e = text.find(' ', b);
    if (e == std::string_view::npos) e = text.size();
    return settings_real_number(text.substr(b, e - b)).value_or(0);
}

} // namespace nimbo

void CONTFILLDEFCOLOR() {
    // A file that cannot be opened is said in a box by the load itself.
    nimbo::ignore_status(nimbo::load_fill_defaults());
}

void PROPERTIESLOAD(nimbo::SettingsStatus& status) {
    using namespace nimbo;
    trace("PROPERTIESLOAD Start ");
    status = kNoFailure;
    SetBlk& s = SETBLK;
    // Both flags are cleared before anything can fail, so an unsuccessful load leaves neither set;
    // a successful one sets exactly one of them below.
    s.standard_map = false;
    s.hires_map = false;
    if (!s.start_dir.blank()) IOsDirChange(s.start_dir.trimmed());

    FileReader in(resolve("USER\\NIMBCFG.DAT"));
    if (!in) {
        unable_to_open("Unable to open NIMBCFG.DAT file");
        // Leaving here keeps the earlier values of the settings lines and skips the contour-fill
        // defaults.
        status = kSettingsUnopened;
        trace((ListLine("PROPERTIESLOAD End ") << s.window_size).str());
        return;
    }
    std::optional<int32_t> line98;
    read_settings_lines(in, s, line98);
    in.close();

    status = load_fill_defaults();
    // The derived values wait for both files. When the contour-fill defaults cannot be opened,
    // SETBLK already holds the new lines, but the records below keep their former values.
    if (status == kNoFailure) {
        PNLBLK.grad_line_min = s.gradient[0];
        PNLBLK.grad_line_max = s.gradient[1];
        PNLBLK.grad_fill_min = s.gradient[2];
        PNLBLK.grad_fill_max = s.gradient[3];
        PNLBLK.pattern_style = s.fill_style;
        PAGOPT.option = 'P';
        PCLBLK.height_feet = s.height_unit == "FEET";

        // The name is put in capitals before the comparison, so a map base of "other" also selects
        // the high-resolution map. The label keeps the spelling of the settings line.
        const C80 map_file = C80("MAPFIL\\" + s.map_base.trimmed() + ".MAP").upper();
        MAPNAM.file = map_file;
        MAPNAM.label = s.map_base;
        if (map_file == "MAPFIL\\OTHER.MAP")
            s.hires_map = true;
        else
            s.standard_map = true;

        std::string data = s.data_dir.trimmed();
        // A blank or one-character directory becomes "C:". This also guarantees that back() below
        // has a character to look at. With the closing backslash, "C:" ends as "C:\" and "D:\WX"
        // as "D:\WX\".
        if (data.size() < 2) data = "C:";
        if (data.back() != '\\') data += '\\';
        s.data_dir.assign(data);
        DIRBLK.data_dir.assign(s.data_dir.view().substr(0, C55::size()));

        PAGOPT.device = PAGOPT.device.upper();
        // Whatever is not POST, a blank included, becomes the screen.
        if (!(PAGOPT.device == "POST")) PAGOPT.device.assign("SCRN");

        // Numbers other than 1 and 2 leave the polarity as it was, including the 0 that a bad word
        // gives.
        if (s.lon_polarity == 2)
            NAVBLK.west_negative = true;
        else if (s.lon_polarity == 1)
            NAVBLK.west_negative = false;
        s.custom_at_start = line98 == 1;
    }
    trace((ListLine("PROPERTIESLOAD End ") << s.window_size).str());
}
