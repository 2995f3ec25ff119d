/*
 * Turns the settings in memory into 104 fixed-width text records and puts them in place of the
 * settings file. PROPERTIESSAVE moves to the start directory and calls replace_settings_file,
 * which first checks that the old file and its folder may be written. write_records then asks
 * settings_record for each line in ascending order and commits the result. Failures travel back as
 * a status, and only PROPERTIESSAVE shows them.
 */
#include "shell/settings_save.h"

#include <cstdio>
#include <filesystem>
#include <string_view>
#include <unistd.h>

#include "core/format/fortran_format.h"
#include "kit/file_steps.h"
#include "kit/messagebox.h"
#include "kit/os.h"
#include "kit/own_files.h"
#include "kit/paths.h"
#include "kit/record_resets.h"
#include "kit/runlog.h"
#include "kit/trace.h"
#include "shell/records.h"
#include "shell/settings.h"
#include "shell/statuses.h"

namespace fs = std::filesystem;

namespace nimbo {
namespace {

// The same width as kNumberColumns, the part of a number line that holds its numbers.
constexpr std::size_t kRecord = 90;
constexpr int32_t kLines = 104;

// Holds the line whose write is made to fail. write_records counts from 1, so 0 matches no line
// and every record goes through.
int32_t& failing_line() {
    static int32_t k = 0;
    return k;
}
NIMBO_RECORD_RESET(settings_failing_line, failing_line() = 0);

std::string stripped(std::string_view v) {
    // An all-blank value has to leave here: substr would throw on npos. For "  AB " the first
    // non-blank is at 2 and the last at 3, so two characters are kept.
    const std::size_t b = v.find_first_not_of(' ');
    if (b == std::string_view::npos) return {};
    return std::string(v.substr(b, v.find_last_not_of(' ') - b + 1));
}

// A directory or file name: left-aligned; in quotation marks (apostrophes
// when it holds a quotation mark) when it holds a character that would end
// the word on reading.
std::string name_text(std::string_view field, bool left) {
    const std::string v = stripped(field);
    // The test runs on the stripped text, so padding alone never brings quotation marks. Blank,
    // comma and slash are the characters at which settings_word ends an unquoted word. Without
    // `left`, an unquoted name keeps its leading blanks and loses only the trailing ones.
    if (v.find_first_of(" ,/") == std::string::npos)
        return left ? v : std::string(field.substr(0, len_trim(field)));
    const char q = v.find('"') == std::string::npos ? '"' : '\'';
    // A quoted name loses its leading blanks whatever `left` says: "  MY DATA" is written with the
    // M straight after the mark.
    return q + v + q;
}

// Three columns of four: 255, 0 and 10 become " 255   0  10".
std::string colour(const Rgb& c) {
    return fmt_i(c.red, 4) + fmt_i(c.green, 4) + fmt_i(c.blue, 4);
}

// Gives the unpadded text of line k. The switch takes the lines with a field of their own; the
// others fall through to the colours, then to the two array ranges. The line number is a setting's
// only identity in the file, so a case must not be renumbered.
std::string text_of(int32_t k, const SetBlk& s, int32_t custom_at_start, bool left_99) {
    const auto at = [k](int32_t from) { return static_cast<std::size_t>(k - from); };
    switch (k) {
    case 1:
        return name_text(s.wafs_dir.view(), true);
    case 2:
        return name_text(s.grib_dir.view(), true);
    case 3:
        return name_text(s.mos_dir.view(), true);
    case 4:
        return name_text(s.obs_dir.view(), true);
    case 5:
        return name_text(s.data_dir.view(), true);
    case 6:
        return name_text(s.print_dir.view(), true);
    case 7:
        return stripped(s.bufkit_dir.view()); // a fixed field: read as it stands
    case 8:
        return s.height_unit.str();
    case 9:
        return s.map_base.str();
    case 10:
        return s.picture_type.str();
    case 11:
        return s.station_ids.str();
    case 12:
        return s.temp_unit.str();
    case 13:
        return s.wind_unit.str();
    case 14:
        return s.wind_display.str();
    case 15:
        return s.panel_layout.str();
    case 16:
        return s.banner.str();
    case 17:
        return fmt_i(s.fill_style, 5);
    case 18:
        return fmt_i(s.obs_grid, 5);
    case 43:
        return fmt_i(s.latlon_pattern, 1);
    case 44:
        return fmt_i(s.map_pattern, 1);
    case 45:
        return fmt_i(s.section_pattern, 1);
    case 95:
        return fmt_i(s.lon_polarity, 1);
    case 96:
        return fmt_i(s.ring_scaling, 1);
    case 97:
        return fmt_i(s.max_ring, 5);
    case 98:
        return fmt_i(custom_at_start, 5);
    case 99:
        return name_text(s.custom_grid_file.view(), left_99);
    case 100:
        return fmt_i(s.window_size, 1);
    case 101:
        return fmt_i(s.start_width, 6);
    case 102:
        return fmt_i(s.start_height, 6);
    case 103:
        return fmt_i(s.old_format, 1);
    case 104:
        return fmt_i(s.contour_labels, 1);
    default:
        break;
    }
    // A null pointer means that line k holds no colour, and the search goes on to the ranges
    // below.
    if (const Rgb* c = settings_colour(s, k)) return colour(*c);
    if (k >= 78 && k <= 87) return fmt_i(s.sounding_show[at(78)], 1);
    if (k >= 88 && k <= 93) return fmt_f(s.streamline[at(88)], 10, 4);
    // A line without a setting becomes a blank record instead of being left out, so the lines
    // after it keep their numbers.
    return {};
}

void report(const char* text) {
    WMessageBox(kButtonsOk, kIconExclamation, 1, text, "Error");
    runlog::line(text);
}

// Writes the records into a file that replaces `file` in one step, with
// its permissions: a failed save leaves the old settings whole. False when
// a record cannot be written or the file put in place.
bool write_records(const fs::path& file, const SetBlk& s, int32_t custom_at_start, bool left_99) {
    OwnFile out;
    out.open_replacement(file, true);
    if (!out.is_open()) return false;
    for (int32_t k = 1; k <= kLines; ++k) {
        // Leaving before commit means that the records written so far never replace the old file.
        if (k == failing_line()) return false;
        out << settings_record(k, s, custom_at_start, left_99) << '\n';
    }
    // The loop does not test the stream, so this result is what tells the caller whether the new
    // file is in place.
    return out.commit();
}

} // namespace

std::string settings_record(int32_t k, const SetBlk& s, int32_t custom_at_start, bool left_99) {
    std::string r = text_of(k, s, custom_at_start, left_99);
    // resize pads a short text and also cuts a long one: a five-column number gets 85 blanks, and
    // a text of 95 characters loses its last five.
    r.resize(kRecord, ' ');
    return r;
}

std::string settings_name(std::string_view value) {
    return name_text(value, true);
}

// Taking the notes uses them up, so call this once for each failed save and keep the text.
std::string settings_not_written() {
    // The system's reason with it, where a step failed.
    std::string text = "Unable to write to NIMBCFG.DAT file";
    for (const WriteFailure& f : take_write_failures())
        text += " - " + failure_words(f);
    return text;
}

// The value stays set over later saves until it is set to 0 again or reset.
void fail_settings_write_at(int32_t k) {
    failing_line() = k;
}

SettingsStatus replace_settings_file(const SetBlk& s, int32_t custom_at_start, bool left_99) {
    const fs::path file = resolve("USER\\NIMBCFG.DAT");
    std::error_code ec;
    // A file or folder marked read-only is left alone, whoever runs the
    // program.
    const auto writable = [&](const fs::path& p) {
        // Looks at the owner's write bit alone: mode 0444 has none and is refused, even where
        // opening the file would succeed.
        return (fs::status(p, ec).permissions() & fs::perms::owner_write) != fs::perms::none;
    };
    // Mode "r+b" neither creates nor empties a file, so this only tries whether the old one can be
    // written. A missing file or a folder of that name stops at the first test and leaves a null
    // pointer.
    std::FILE* existing =
        fs::is_regular_file(file, ec) && writable(file) ? std::fopen(file.c_str(), "r+b") : nullptr;
    if (!existing) return kSettingsUnopened;
    std::fclose(existing);
    // Tested after the file itself, so a missing or read-only file is reported as unopened even
    // when the folder is read-only too.
    if (!writable(file.parent_path())) return kSettingsNotWritten;

    return write_records(file, s, custom_at_start, left_99) ? kNoFailure : kSettingsNotWritten;
}

} // namespace nimbo

void PROPERTIESSAVE(nimbo::SettingsStatus& status) {
    using namespace nimbo;
    trace("PROPERTIESSAVE Start");
    status = kNoFailure;
    // A blank start directory leaves the current directory as it is.
    if (!SETBLK.start_dir.blank()) IOsDirChange(SETBLK.start_dir.trimmed());

    const SettingsStatus replaced = replace_settings_file(SETBLK, 0, false);
    if (replaced == kSettingsUnopened) {
        report("Unable to open NIMBCFG.DAT file");
        status = kSettingsUnopened;
    } else if (replaced != kNoFailure) {
        // The temporary string lives until report returns, so its characters stay valid for both
        // the box and the log line.
        report(settings_not_written().c_str());
        status = kSettingsNotWritten;
    }
    trace("PROPERTIESSAVE End");
}
