/*
 * Sets the drawing attributes kept in the shared block DRWBLK and turns some of them into symbol
 * sizes. GINIT, DINIT and HINIT write their fields directly, while the setters test each argument
 * by itself and keep the old value when it is out of range. GSLINE and GSSPCL hand their values
 * down to DSLINE and DSSPCL; the colour setters stop at the G level. GQSYSZ divides by the extent
 * that UPDNXY works out, and both use factors that HINIT sets.
 */
#include "graphics/attributes.h"

#include <cmath>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/state/panels.h"
#include "core/text/strings.h"
#include "graphics/polyline.h"
#include "graphics/records.h"
#include "kit/paths.h"
#include "kit/read_files.h"
#include "kit/runlog.h"
#include "kit/trace.h"

namespace {

// The pattern type of a table entry whose type does not read.
constexpr int32_t kUnknownPattern = -9999;

using nimbo::DrwBlk;
using nimbo::DRWBLK;

// Start and end lines of the trace switch.
struct Trace {
    const char* name;
    explicit Trace(const char* n) : name(n) {
        if (nimbo::TRCFLG) nimbo::runlog::line(std::string(name) + " start");
    }
    // Runs on early returns too, such as DINIT's without a file, so a start line gets its end line
    // while TRCFLG stays the same.
    ~Trace() {
        if (nimbo::TRCFLG) nimbo::runlog::line(std::string(name) + " end");
    }
};

// The built-in dash patterns; a negative element is a dot.
constexpr std::array<std::array<int32_t, 8>, 10> kDashPatterns{{
    {-3, -3},
    {1000000},
    {2, 1},
    {3, 3},
    {5, 3, 2, 1},
    {5, 2},
    {8, 3, 2, 3, 2, 3, 2, 3},
    {8, -4},
    {6, -3, -3, -3},
    {15, -5, -5},
}};

// The words of a line, split at runs of blanks.
std::vector<std::string_view> words_of(std::string_view line) {
    // The words are views into the caller's line and last only as long as its buffer. Only the
    // blank separates: a tab stays inside a word.
    std::vector<std::string_view> w;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ')
            ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ')
            ++i;
        if (i > start) w.push_back(line.substr(start, i - start));
    }
    return w;
}

// One row of an entry: up to 20 integers, 0 where a value is missing or no
// whole number.
void read_row(std::string_view line, std::array<int32_t, DrwBlk::kPieces>& row) {
    // Elements past the last word are not written; they are 0 because DINIT cleared the rows
    // beforehand.
    const auto words = words_of(line);
    for (std::size_t j = 0; j < row.size() && j < words.size(); ++j) {
        int32_t v = 0;
        nimbo::TextStatus st;
        ST_INTG(words[j], v, st);
        row[j] = st == nimbo::kNoFailure ? v : 0;
    }
}

// Works as a small state machine: row 3 looks for a line starting with TYPE, and the three lines
// after it go to PATLEN, PATCOD and PATCLR in that order, whatever they hold. A blank line among
// them therefore counts as a row of zeros.
void read_pattern_file(nimbo::FileReader& in) {
    DrwBlk& d = DRWBLK;
    std::string raw;
    int32_t entries = 0; // entries opened so far
    int32_t row = 3;     // next row of the entry being read (3: none pending)
    bool kept = false;   // that entry has a place in the table
    while (std::getline(in, raw)) {
        // std::getline leaves the carriage return of a CR LF line end, which would otherwise stick
        // to the last word.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        const std::string_view line = std::string_view(raw).substr(0, 80);
        if (row < 3) {
            const int32_t k = entries - 1;
            if (kept) read_row(line, row == 0 ? d.PATLEN[k] : row == 1 ? d.PATCOD[k] : d.PATCLR[k]);
            ++row;
            continue;
        }
        if (line.substr(0, 4) != "TYPE") continue;
        // Set before the table is tested for room, so that a dropped entry's three rows are
        // consumed as well.
        row = 0;
        kept = entries < DrwBlk::kPatterns;
        if (!kept) {
            // The rows of entries past the table are read and dropped.
            if (entries == DrwBlk::kPatterns)
                nimbo::runlog::line(
                    "DINIT - MORE THAN 50 ENTRIES IN spclpatntbl.dat, REST IGNORED");
            // Moves the count past the equality test, so that the message is logged once however
            // many entries follow.
            if (entries == DrwBlk::kPatterns) ++entries;
            continue;
        }
        const auto words = words_of(line);
        int32_t type = kUnknownPattern;
        nimbo::TextStatus st;
        if (words.size() >= 2) ST_INTG(words[1], type, st);
        // With no second word ST_INTG is not called, and type still holds kUnknownPattern.
        d.PATTYP[entries] = st == nimbo::kNoFailure ? type : kUnknownPattern;
        ++entries;
    }
}

} // namespace

// Writes the fields without calling DSLINE, so a GSLINE request for these same values straight
// afterwards finds nothing changed and does not reach the D level.
void GINIT() {
    Trace t("GINIT");
    DrwBlk& d = DRWBLK;
    d.GCOLOR = 1;
    d.GLNTYP = 1;
    d.GLNHWF = 1;
    d.GLNWID = 1;
    d.GWDHWF = 2;
    d.GCOLR2 = 1;
}

void DINIT() {
    Trace t("DINIT");
    DrwBlk& d = DRWBLK;
    d.DSHTAB = kDashPatterns;
    // Cleared before the file is opened, so a missing or short file leaves zeros and nothing from
    // an earlier call.
    d.PATTYP.fill(0);
    for (int32_t k = 0; k < DrwBlk::kPatterns; ++k) {
        d.PATLEN[k].fill(0);
        d.PATCOD[k].fill(0);
        d.PATCLR[k].fill(0);
    }
    nimbo::FileReader in(nimbo::resolve("DATA\\spclpatntbl.dat"));
    if (!in) {
        nimbo::runlog::line("DINIT - UNABLE TO OPEN spclpatntbl.dat");
        return;
    }
    read_pattern_file(in);
}

void HINIT() {
    Trace t("HINIT");
    using namespace nimbo;
    // Taken at the time of the call, so PNLBLK must hold the panel's size before HINIT runs.
    const int32_t W = PNLBLK.width, H = PNLBLK.height;
    DrwBlk& d = DRWBLK;
    d.extents1 = d.extents2 = {0, 0, W, H};
    d.HWTYPF = d.HWWIDF = d.hw_switch3 = d.hw_switch4 = 1;
    d.DEVASP = 1.0f;
    d.TXTBAS = 1.0f;
    d.ARWBAS = 5.0f;
    d.BRBBAS = 20.0f;
    d.MRKBAS = 1.0f;
    d.SYMBAS = 2.0f;
    d.SYMWFC = 1.4f;
    d.AHDBAS = 25.0f;
    d.SMOSTP = 30.0f;
    d.DEVDSH = 1;
    d.PATSCL = 2.0f;
    d.size_words = {2.0f, 13.5f, 20.0f, 5.0f};
    VIEWPT.xdir = W >= 0 ? 1 : -1;
    VIEWPT.ydir = H >= 0 ? 1 : -1;
    d.LINTYP = 1;
    d.MRKSIZ = 1.0f;
    d.TXTSIZ = 1.0f;
    d.BRBSIZ = 1.0f;
    d.SLNSIZ = 1.0f;
    d.DSHMUL = 4.0f;
}

void GSLINE(int32_t type, int32_t type_flag, int32_t width, int32_t width_flag,
            nimbo::DrawStatus& status) {
    Trace t("GSLINE");
    status = nimbo::kNoFailure;
    DrwBlk& d = DRWBLK;
    const bool type_ok = type >= 1 && type <= 99;
    const bool type_flag_ok = type_flag == 1 || type_flag == 2;
    const bool width_ok = width > 0;
    const bool width_flag_ok = width_flag == 1 || width_flag == 2;
    // An invalid argument does not count as a change. After GINIT, a call with type 0, flag 1,
    // width 3 and flag 2 changes the width alone, and DSLINE gets 1, 1, 3, 2.
    const bool any = (type_ok && type != d.GLNTYP) || (type_flag_ok && type_flag != d.GLNHWF) ||
                     (width_ok && width != d.GLNWID) || (width_flag_ok && width_flag != d.GWDHWF);
    if (!any) return;
    if (type_ok) d.GLNTYP = type;
    if (type_flag_ok) d.GLNHWF = type_flag;
    if (width_ok) d.GLNWID = width;
    if (width_flag_ok) d.GWDHWF = width_flag;
    int32_t a, b, c, e;
    DSLINE(d.GLNTYP, d.GLNHWF, d.GLNWID, d.GWDHWF, a, b, c, e, status);
}

namespace {
// A G-level colour number: 0 and positive numbers are taken.
void take_colour(int32_t colour, int32_t& field) {
    if (colour != field && colour >= 0) field = colour;
}
} // namespace

void GSCOLR(int32_t colour, nimbo::DrawStatus& status) {
    Trace t("GSCOLR");
    status = nimbo::kNoFailure;
    take_colour(colour, DRWBLK.GCOLOR);
    // Copied even when the colour was refused: with GCOLOR 3 and GCOLR2 5, GSCOLR(-1) leaves both
    // at 3.
    DRWBLK.GCOLR2 = DRWBLK.GCOLOR;
}

void GSCLR2(int32_t colour, int32_t colour2, nimbo::DrawStatus& status) {
    Trace t("GSCLR2");
    status = nimbo::kNoFailure;
    take_colour(colour, DRWBLK.GCOLOR);
    take_colour(colour2, DRWBLK.GCOLR2);
}

void GSSPCL(float size, int32_t width, nimbo::DrawStatus& status) {
    Trace t("GSSPCL");
    float s;
    int32_t w;
    DSSPCL(size, width, s, w, status);
}

void DSSPCL(float size, int32_t width, float& size_out, int32_t& width_out, nimbo::DrawStatus& status) {
    Trace t("DSSPCL");
    status = nimbo::kNoFailure;
    DrwBlk& d = DRWBLK;
    if (size > 0) d.SPCSIZ = size;
    if (width > 0) d.SPCWID = width;
    size_out = d.SPCSIZ;
    width_out = d.SPCWID;
}

void DSSPLN(int32_t type, int32_t strength, int32_t direction, float size, int32_t width,
            int32_t& type_out, int32_t& strength_out, int32_t& direction_out, float& size_out,
            int32_t& width_out, nimbo::DrawStatus& status) {
    Trace t("DSSPLN");
    status = nimbo::kNoFailure;
    DrwBlk& d = DRWBLK;
    if (type > 0) d.SLNTYP = type;
    if (strength > 0) d.SLNSTR = strength;
    // Negative directions are taken, so 0 is the value that keeps the old one.
    if (direction != 0) d.SLNDIR = direction;
    if (size > 0) d.SLNSIZ = size;
    if (width > 0) d.SLNWID = width;
    type_out = d.SLNTYP;
    strength_out = d.SLNSTR;
    direction_out = d.SLNDIR;
    size_out = d.SLNSIZ;
    width_out = d.SLNWID;
}

void DSFILL(float size, int32_t type, float& size_out, int32_t& type_out, nimbo::DrawStatus& status) {
    Trace t("DSFILL");
    status = nimbo::kNoFailure;
    DrwBlk& d = DRWBLK;
    if (size > 0) d.FILSIZ = size;
    if (type > 0) d.FILTYP = type;
    size_out = d.FILSIZ;
    type_out = d.FILTYP;
}

// Stretches one side by the side ratio, weighted by DEVASP. For an 800 by 600 window and DEVASP 1,
// r and fy are 0.75 and both extents come out as 800; a 600 by 800 window gives fx 0.75 and again
// 800 twice. Neither side may be 0, since both enter the divisors.
void UPDNXY(float& x_extent, float& x_origin, float& y_extent, float& y_origin) {
    Trace t("UPDNXY");
    const auto& e = nimbo::VIEWPT.extents;
    const float dx = e[2] - e[0], dy = e[3] - e[1];
    const float r = std::fabs(dy / dx) * DRWBLK.DEVASP;
    float fx = 1, fy = 1;
    if (r < 1)
        fy = r;
    else if (r > 1)
        fx = 1 / r;
    x_extent = dx / fx;
    x_origin = e[0];
    y_extent = dy / fy;
    y_origin = e[1];
}

void GQSYSZ(float& marker_x, float& marker_y, float& text_x, float& text_y, float& barb_x,
            float& barb_y, nimbo::DrawStatus& status) {
    Trace t("GQSYSZ");
    status = nimbo::kNoFailure;
    float xe, xo, ye, yo;
    UPDNXY(xe, xo, ye, yo);
    // The x extent scales the heights as well, so x and y sizes share one unit. With HINIT's sizes
    // and an extent of 800, a marker is 7 / 800 = 0.00875 and a barb 20 / 800 = 0.025.
    const float a = std::fabs(xe);
    const DrwBlk& d = DRWBLK;
    marker_x = marker_y = 7 * d.MRKSIZ * d.MRKBAS / a;
    text_x = 7 * d.TXTSIZ * d.TXTBAS / a;
    text_y = 9 * d.TXTSIZ * d.TXTBAS / a;
    barb_x = barb_y = d.BRBSIZ * d.BRBBAS / a;
}
