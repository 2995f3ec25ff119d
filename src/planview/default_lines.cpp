#include "planview/default_lines.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "command/words.h"
#include "core/format/fortran_format.h"
#include "core/nav/records.h"
#include "core/state/request.h"
#include "core/state/run_flags.h"
#include "fields/read_elsewhere.h"
#include "gridfile/listing.h"
#include "gridfile/plot_date.h"
#include "gridfile/records.h"
#include "gridfile/request_fit.h"
#include "maps/records.h"
#include "planview/contour_levels.h"
#include "planview/label_files.h"
#include "planview/label_texts.h"
#include "planview/plot_positions.h"
#include "planview/statuses.h"

namespace nimbo {

namespace {

constexpr std::size_t kLineWidth = 200;

void store(int32_t line, int32_t tag, std::string_view text, bool append, bool close) {
    LabelFileStatus status;
    SAVLBL(line, tag, text.substr(0, std::min(text.size(), kLineWidth)), append, close, status);
    // A label file failure has its line in the log already: the picture stands.
    ignore_status(status);
}

// The hour and the hour range as the status bar gives it: the request's
// range where the open file holds it, else the file's own hours.
std::string hours_tail(int32_t hr2_width, std::string_view file_name) {
    const auto [first, last] = hours_shown();
    return " :FHR=" + fmt_i(SPCBLK.IFHR, 4) + ":FHRS=" + fmt_i(first, 4) + "/" +
           fmt_i(last, hr2_width) + "::FIL" + file_letter(FILBLK.current_file) + "=" +
           std::string(file_name);
}

// " x1E-11" when the labels or values leave out a power of ten, else
// nothing; the power is taken (cleared) for the next plot.
std::string scale_note() {
    const int32_t p = std::exchange(WINBLK.label_power, 0);
    if (p == 0) return {};
    return " x1E" + std::string(p > 0 ? "+" : "-") + std::to_string(std::abs(p));
}

// ":BARBS=M/S" when the plot drew barbs, ":UNIT=K/M/S" for another plot
// whose unit is known, else nothing; both are taken for the next plot.
std::string unit_note() {
    WinBlk& w = WINBLK;
    const std::string unit = std::exchange(w.field_unit, C20()).trimmed();
    const bool barbs = std::exchange(w.barbs_drawn, false);
    if (unit.empty()) return {};
    return (barbs ? ":BARBS=" : ":UNIT=") + unit;
}

// ":POLES=MISSING" where a derivative word left the pole rows missing,
// else nothing; taken for the next plot.
std::string pole_note() {
    return std::exchange(WINBLK.pole_rows_missing, false) ? ":POLES=MISSING" : "";
}

// " EVERY 2ND POINT" while the display thins the grid, else nothing.
std::string thinning_note() {
    const int32_t n = SUBWIN.ISBSKP;
    if (n <= 1) return {};
    const int32_t tens = n % 100, units = n % 10;
    const char* suffix = tens >= 11 && tens <= 13 ? "TH"
                         : units == 1             ? "ST"
                         : units == 2             ? "ND"
                         : units == 3             ? "RD"
                                                  : "TH";
    return " EVERY " + std::to_string(n) + suffix + " POINT";
}

// The first and last hours of a time section, "  0/ 24".
std::string section_hours(float first, float last) {
    return fmt_i(std::lround(first), 3) + "/" + fmt_i(std::lround(last), 3);
}

// The valid time of the drawn hour, "12 UTC SUN 15 JAN 2023"; none for a
// time section (its hours run along it).
std::string valid_time() {
    int16_t mode = 1;
    char letter = ' ', res = ' ';
    GETDSRS(mode, letter, res);
    if (mode == 3) return {};
    std::string text;
    FMTDAT(0, static_cast<int16_t>(SPCBLK.IFHR), text);
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

} // namespace

std::string definition_line(float lat1, float lon1, float lat2, float lon2,
                            std::string_view file_name) {
    int16_t mode = 1;
    char letter = ' ', res = ' ';
    GETDSRS(mode, letter, res);
    const std::string model = GRDHDR.IMODEL.str();
    const CntBlk& c = CNTBLK;
    const SpcBlk& s = SPCBLK;
    const std::string unit = unit_note();
    const std::string scale = scale_note();
    if (mode == 1) {
        // The field's own level, or its layer, as its label record has them.
        const LblCom& l = LBLCOM;
        const bool known = !(l.field_level1 == "-999");
        const std::string where = !known ? ":LVL=" + s.LVL.str()
                                  : l.field_level2 == "-999"
                                      ? ":LVL=" + l.field_level1.str()
                                      : ":LYR=" + l.field_level1.str() + "/" + l.field_level2.str();
        return model + where + unit + scale + pole_note() + thinning_note() +
               hours_tail(4, file_name);
    }
    if (mode == 2) {
        const std::string ends = point_text(lat1, lon1) + "=>";
        if (!c.left_station.blank())
            return model + ":" + c.left_station.str() + ">" + c.right_station.str() + "@" + ends +
                   point_text(lat2, lon2) + unit + scale + hours_tail(4, file_name);
        return model + ":Lat/Lon " + ends + " " + point_text(lat2, lon2) + unit + scale +
               hours_tail(4, file_name);
    }
    const std::string at = point_text(lat1, lon1) + "=>" + section_hours(lat2, lon2);
    if (!c.TSTNID.blank())
        return model + ":" + c.TSTNID.str() + "@" + at + unit + scale + hours_tail(3, file_name);
    return model + ":Lat/Lon " + at + unit + scale + hours_tail(4, file_name);
}

std::string run_line(std::string_view command_line, std::string_view valid) {
    const FilBlk& f = FILBLK;
    std::string line = fmt_i(f.run_year, 4) + "/" + fmt_i(f.run_month, 2) + "/" +
                       fmt_i(f.run_day, 2) + "/" + fmt_i(f.run_hour, 2) +
                       (valid.empty() ? "" : " VT " + std::string(valid)) + "--" +
                       std::string(command_line);
    if (line.size() > kLineWidth) line.resize(kLineWidth);
    return line;
}

std::string statistic_field(float v) {
    const float a = std::fabs(v);
    const bool fixed = (v > -10000.0f && v < 100000.0f && a >= 0.1f) || a <= 1.0e-20f;
    return fixed ? fmt_f(v, 9, 2) : fmt_1pe(v, 9, 2);
}

std::string statistics_line(float minimum, float maximum, float mean, float deviation) {
    const StsBlk& s = STSBLK;
    const auto n = static_cast<std::size_t>(
        std::clamp<int32_t>(s.version_len, 0, static_cast<int32_t>(s.version_text.size())));
    std::string line(s.version_text.view().substr(0, n));
    // No point had a value (the least still above the greatest): the
    // starting values are no statistics of the field.
    if (!(minimum <= maximum)) return line;
    line += "--N/X/MN/SD=";
    // An end ten orders of magnitude under the other is nothing the field
    // can draw: a calm point's speed is 1.0E-18 (the magnitude's guard
    // against the root of 0), and reads 0.
    const float scale = std::max(std::fabs(minimum), std::fabs(maximum));
    if (std::fabs(minimum) < 1.0e-10f * scale) minimum = 0;
    if (std::fabs(maximum) < 1.0e-10f * scale) maximum = 0;
    for (const float v : {minimum, maximum, mean, deviation}) {
        line.resize(len_trim(line));
        // A number that fills its nine positions stands a blank after the
        // one before it.
        const std::string field = statistic_field(v);
        if (line.back() != '=' && field.front() != ' ') line += ' ';
        line += field;
    }
    return line;
}

} // namespace nimbo

void WRTDEF(std::span<const nimbo::C10> words, std::span<const char> delims, int32_t, float lat1,
            float lon1, float lat2, float lon2, int32_t tag) {
    using namespace nimbo;
    const C45& name = slot_file_name(FILBLK.current_file);
    int32_t first = 1, last = 0;
    GETFNAM(name.view().substr(0, 40), first, last);
    const std::string shown =
        last >= first ? std::string(name.view().substr(static_cast<std::size_t>(first - 1),
                                                       static_cast<std::size_t>(last - first + 1)))
                      : std::string();
    store(1, tag, definition_line(lat1, lon1, lat2, lon2, shown), false, false);

    // The command line from the group's words (at most the 50 of a line).
    std::array<C10, kLineWords> w{};
    std::array<char, kLineWords> d{};
    d.fill(' ');
    const std::size_t n = std::min({words.size(), delims.size(), w.size()});
    std::copy_n(words.begin(), n, w.begin());
    std::copy_n(delims.begin(), n, d.begin());
    C555 line;
    int32_t length = 0;
    COMPRESSSTRING(line, w, d, length);
    std::string command(
        line.view().substr(0, static_cast<std::size_t>(std::clamp(length, 0, 555))));
    // The interval drawn, where the one the line asks for gave way.
    if (const float drawn = std::exchange(WINBLK.interval_drawn_instead, 0.0f); drawn > 0)
        command = "(DRAWN EVERY " + number_text(drawn) + ") " + command;
    // The stored field shown where the file has none of the name asked.
    if (const std::string shown = shown_instead_text(); !shown.empty())
        command = "(" + shown + ") " + command;
    store(2, tag, run_line(command, valid_time()), false, false);

    C200 text;
    WRTSTS(text, false, false, 0);
}

void WRTSTS(nimbo::C200& text, bool append, bool close, int32_t) {
    using namespace nimbo;
    if (!STSBLK.statistics) return;
    const WinBlk& w = WINBLK;
    text = C200(statistics_line(w.AMIN, w.AMAX, w.AMEAN, w.ASTD));
    store(3, 0, text.view(), append, close);
}
