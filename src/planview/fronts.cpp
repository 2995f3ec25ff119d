/*
 * Draws the fronts, troughs and pressure centres of one matched bulletin over a plan view.
 * PLOTFRONT saves the drawing state, empties FRNBLK, and hands over to plot_matched, which picks
 * one of two readers by the bulletin's resolution and passes the result to draw_bulletin. From
 * there the data travels through FRNBLK and the style through DRWBLK: a front goes by GFRNT, which
 * turns degrees into pixels, to DFRNT, which turns the front code into a special line. Troughs and
 * centres bypass that path and go straight to the line and symbol routines.
 */
#include "planview/fronts.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "core/console/run_outcome.h"
#include "core/format/fortran_format.h"
#include "graphics/attributes.h"
#include "graphics/polyline.h"
#include "graphics/records.h"
#include "graphics/special_lines.h"
#include "gridfile/front_folder.h"
#include "gridfile/records.h"
#include "kit/os.h"
#include "kit/paths.h"
#include "kit/read_files.h"
#include "kit/recorder.h"
#include "kit/runlog.h"
#include "kit/surface.h"
#include "kit/trace.h"
#include "planview/front_bulletin.h"
#include "planview/front_tokens.h"
#include "planview/records.h"

using namespace nimbo;

namespace {

// These values index the first dimension of FRNBLK's front tables, so they have to agree with the
// order in which the readers fill them.
constexpr int32_t kCold = 0, kWarm = 1, kOccluded = 2, kStationary = 3, kTrough = 4;

// The colours of the overlay.
struct Colours {
    int32_t blue = WRGB(0, 0, 255), red = WRGB(255, 0, 0), purple = WRGB(145, 44, 238);
    int32_t brown = WRGB(139, 71, 38);
};

// The colour is set twice because the attribute record and the graphics surface each hold their
// own; PLOTFRONT likewise puts back both.
void colour(int32_t rgb) {
    DrawStatus st;
    GSCOLR(rgb, st);
    ignore_status(st); // the kernel's routines hand back no failure
    IGrColourN(rgb);
}

// Every front of one kind with the front code.
void draw_fronts(int32_t kind, int32_t code) {
    // The code reaches DFRNT through this shared field and not as an argument, so it must be set
    // before the first GFRNT call.
    DRWBLK.front_code = code;
    const auto K = static_cast<std::size_t>(kind);
    // Fronts count from 1, as GFRNT expects, while the table of point counts starts at 0, hence f
    // - 1. GFRNT gets the whole table of the kind and picks the front out by number.
    for (int32_t f = 1; f <= FRNBLK.fronts[K]; ++f) {
        DrawStatus st;
        GFRNT(FRNBLK.lat[K], FRNBLK.lon[K], f, FRNBLK.points[K][static_cast<std::size_t>(f - 1)],
              st);
        ignore_status(st); // a front is drawn with the kernel, which hands back no failure
    }
}

// Highs or lows as a special symbol labelled with the pressure.
void draw_centres(bool high, float size, int32_t rgb) {
    DrawStatus st;
    GSSPCL(size, 2, st);
    colour(rgb);
    // Changes shared state that this function leaves changed; PLOTFRONT restores SPCCLR at its
    // end.
    DRWBLK.SPCCLR[1] = rgb;
    const int32_t n = high ? FRNBLK.highs : FRNBLK.lows;
    const float kind = high ? 12.0f : 13.0f;
    for (std::size_t k = 0; k < static_cast<std::size_t>(n); ++k) {
        const float lat = (high ? FRNBLK.high_lat : FRNBLK.low_lat)[k];
        const float lon = (high ? FRNBLK.high_lon : FRNBLK.low_lon)[k];
        const float pressure = (high ? FRNBLK.high_pressure : FRNBLK.low_pressure)[k];
        record_call("PLOTFRONT", {kind, double(DRWBLK.SPCSIZ), double(pressure)},
                    high ? "HIGH" : "LOW");
        // Each centre is passed as a one-element span over the local lat and lon, with its own
        // pressure as the label.
        GSPCL({&lat, 1}, {&lon, 1}, 0, pressure, 1, kind, st);
    }
    ignore_status(st); // the kernel's routines hand back no failure
}

void draw_bulletin(const Colours& c, float special_size) {
    DrawStatus st;
    colour(c.blue);
    draw_fronts(kCold, 400);
    colour(c.red);
    draw_fronts(kWarm, 200);
    // A stationary front takes two colours, so it uses GSCLR2 in place of the single colour of the
    // other kinds.
    GSCLR2(c.blue, c.red, st);
    draw_fronts(kStationary, 6);
    colour(c.purple);
    draw_fronts(kOccluded, 600);

    IGrPenAttributes(2);
    colour(c.brown);
    GSLINE(25, 0, 2, 0, st);
    // Troughs are ordinary lines in the line attributes just set, so they go to GLINE and need no
    // front code.
    for (int32_t f = 1; f <= FRNBLK.fronts[kTrough]; ++f) {
        const int32_t n = FRNBLK.points[kTrough][static_cast<std::size_t>(f - 1)];
        record_call("PLOTFRONT", {double(DRWBLK.GLNTYP), double(DRWBLK.GLNWID), double(n)}, "TROF");
        GLINE(FRNBLK.lat[kTrough], FRNBLK.lon[kTrough], f, n, st);
    }
    // Pen and line attributes go back to plain values here, so that the trough style does not
    // carry over to the centres drawn next.
    IGrPenAttributes(1);
    GSLINE(1, 0, 2, 0, st);
    ignore_status(st); // the kernel's routines hand back no failure

    const float size = 1.5f * special_size;
    draw_centres(true, size, c.blue);
    draw_centres(false, size, c.red);
}

// Nothing drawn: the line fails with why (the status stays as it is).
void no_fronts(const std::string& why) {
    outcome::failure("NO FRONTS DRAWN - " + why);
}

// The open file's run time as the bulletins are matched to it: "12 UTC
// 12/12".
std::string run_time() {
    char text[32];
    // Month comes before day, and each number is padded to two digits: hour 6 on 9 March gives "06
    // UTC 03/09".
    std::snprintf(text, sizeof text, "%02d UTC %02d/%02d", FILBLK.run_hour, FILBLK.run_month,
                  FILBLK.run_day);
    return text;
}

// Reads the matched bulletin and draws it; each failure is one log line,
// and the line's reason.
void plot_matched(const Colours& c, float special_size) {
    const std::string folder = front_folder();
    if (folder.empty() || !FRNMATCH.matched) {
        runlog::line("PLOTFRONT: NO FRONT BULLETIN MATCHES THE OPEN FILE");
        // The reasons run from the most basic cause to the most specific. The last one quotes the
        // folder, so it has to follow the test for an empty one.
        if (OBSFLG < 1 || OBSFLG > 3)
            no_fronts("FRNT DRAWS THE FRONT BULLETIN OF AN OBSERVATION FILE'S TIME, AND THE OPEN "
                      "DATA FILE HOLDS NO OBSERVATIONS");
        else if (folder.empty())
            no_fronts("LINE 4 OF USER\\NIMBCFG.DAT NAMES NO OBSERVATION FOLDER, WHOSE "
                      "SURFACE\\FRONT HOLDS THE FRONT BULLETINS");
        else
            no_fronts("NO FRONT BULLETIN IN " + folder + " IS VALID AT THE OPEN FILE'S TIME, " +
                      run_time() + ", OR UP TO THREE HOURS BEFORE");
        return;
    }
    // A missing folder is only logged here; the open below then fails and supplies the reason.
    if (!IOsExists(folder)) runlog::line("PLOTFRONT: CANT FIND FRONT DIR - " + folder);
    const std::string name = folder + "\\" + FRNMATCH.name;
    const auto path = resolve_inside(folder, FRNMATCH.name);
    FileReader unit;
    // Cleared so that the logged ISTAT belongs to this open and not to an earlier call. When no
    // error number is set, for instance because the name did not resolve inside the folder, 2 is
    // logged.
    errno = 0;
    if (path) unit.open(*path);
    if (!path || !unit) {
        runlog::line(
            (ListLine("ERROR: Unable to open ") << name << " ISTAT = " << (errno ? errno : 2))
                .str());
        no_fronts("THE FRONT BULLETIN " + name + " CANNOT BE OPENED");
        return;
    }
    reset_front_tokens();
    bool high_resolution = false;
    CHECKFRNTFILE(unit, high_resolution);
    bool found = false;
    if (high_resolution) {
        runlog::line("HIGH-RES ASUS FILE");
        found = READFNTHR(unit, FRNMATCH.hour, FRNMATCH.month, FRNMATCH.day);
        // The smoothing level is set before found is tested, so it changes even when the bulletin
        // yields nothing to draw, and PLOTFRONT does not put it back.
        DRWBLK.SMOKND = 0;
    } else {
        runlog::line("REGULAR ASUS FILE");
        found = READFNT(unit, FRNMATCH.hour, FRNMATCH.month, FRNMATCH.day);
        DRWBLK.SMOKND = 2;
    }
    if (!found) {
        runlog::line("***** ASUS FRONT DATA NOT FOUND!!! ");
        no_fronts("THE FRONT BULLETIN " + name + " HOLDS NO FRONTS VALID AT " + run_time());
        return;
    }
    runlog::line("TOTAL FRONTAL FINDINGS");
    const std::pair<const char*, int32_t> counts[] = {{"WARM = ", FRNBLK.fronts[kWarm]},
                                                      {"COLD = ", FRNBLK.fronts[kCold]},
                                                      {"OCLD = ", FRNBLK.fronts[kOccluded]},
                                                      {"STNR = ", FRNBLK.fronts[kStationary]},
                                                      {"TROF = ", FRNBLK.fronts[kTrough]},
                                                      {"HIGH = ", FRNBLK.highs},
                                                      {"LOWS = ", FRNBLK.lows}};
    for (const auto& [label, n] : counts)
        runlog::line((ListLine(label) << n).str());
    draw_bulletin(c, special_size);
}

} // namespace

void PLOTFRONT(DrawStatus& status) {
    status = kNoFailure;
    trace("PLOTFRONT start ");
    // These copies are taken before anything is drawn. The early returns all lie inside
    // plot_matched, so control comes back to the restoring lines below on those paths too.
    const ClrSta colour_state = CLRSTA;
    const int32_t rgb = InfoGrScreen(35);
    const auto special_colours = DRWBLK.SPCCLR;
    const int32_t line_type = InfoGraphics(1);
    // No special size set yet draws the symbols at the unit size.
    const float special_size = DRWBLK.SPCSIZ > 0 ? DRWBLK.SPCSIZ : 1.0f;
    // Emptying the tables first keeps fronts of an earlier plot from being drawn or counted with
    // this one.
    FRNBLK = {};
    IGrLineType(0);
    const Colours c;
    // The layer colours are recorded before the bulletin is looked for, so they are set even when
    // no front gets drawn.
    LYRCLR.cold_front_rgb = c.blue;
    LYRCLR.warm_front_rgb = c.red;
    LYRCLR.occluded_front_rgb = c.purple;
    DINIT();
    GINIT();
    HINIT();

    plot_matched(c, special_size);

    CLRSTA = colour_state;
    DRWBLK.SPCCLR = special_colours;
    // Restoring CLRSTA resets only the record; the surface's own colour needs this separate call.
    IGrColourN(rgb);
    IGrLineType(line_type);
    trace("PLOTFRONT end ");
}

void GFRNT(std::span<const float> lat, std::span<const float> lon, int32_t number, int32_t n,
           DrawStatus& status) {
    status = kNoFailure;
    if (n < 2 || number < 1 || number > FrnBlk::kFronts) return;
    std::vector<float> x, y;
    for (int32_t i = 0; i < n; ++i) {
        // The points of one front lie kFronts apart. With 20 fronts, the third point (i = 2) of
        // front 3 is at 2 + 40 = 42.
        const auto at = static_cast<std::size_t>(number - 1 + FrnBlk::kFronts * i);
        // Running past either table ends the front early; the points gathered so far are still
        // drawn if there are two or more.
        if (at >= lat.size() || at >= lon.size()) break;
        float w = lon[at];
        // One turn is enough for longitudes within -540 to 540: 200 becomes -160, and -190 becomes
        // 170.
        if (w > 180) w -= 360;
        if (w < -180) w += 360;
        float px = 0, py = 0;
        lat_lon_pixel(lat[at], w, px, py);
        x.push_back(px);
        y.push_back(py);
    }
    if (x.size() < 2) return;
    DFRNT(static_cast<int32_t>(x.size()), x, y, status);
}

FrontLine nimbo::front_line(int32_t code) {
    int32_t type = code / 100;
    const int32_t strength = (code / 10) % 10, character = code % 10;
    FrontLine f;
    f.width = strength < 4 ? 1 : strength < 7 ? 3 : 5;
    if (type == 1 || type == 3 || type == 5) --type;
    if (type == 7)
        f.special = 1700;
    else if (type == 8)
        f.special = character == 9 ? 1809 : 1800;
    else if (type == 9)
        f.special = 1900;
    else
        f.special = 1000 + 100 * type + (character == 5 || character == 8 ? character : 0);
    return f;
}

void DFRNT(int32_t n, std::span<const float> x, std::span<const float> y, DrawStatus& status) {
    status = kNoFailure;
    // A negative n counts as 0, and m never exceeds either span, which x.first(m) and y.first(m)
    // below require.
    const auto m = std::min<std::size_t>(static_cast<std::size_t>(std::max(n, 0)),
                                         std::min(x.size(), y.size()));
    const FrontLine f = front_line(DRWBLK.front_code);
    DrwBlk& d = DRWBLK;
    // Kept because the special-line attributes in DRWBLK are shared with other drawing; they are
    // written back once the line is drawn.
    const int32_t type = d.SLNTYP, strength = d.SLNSTR, direction = d.SLNDIR, width = d.SLNWID;
    const float size = d.SLNSIZ;
    record_call("DFRNT", {double(f.special), double(f.width), double(m)});
    int32_t a, b, c, e;
    float s;
    DSSPLN(f.special, 0, direction, size, f.width, a, b, c, s, e, status);
    IGrPenAttributes(2);
    DSPLN(x.first(m), y.first(m), status);
    d.SLNTYP = type, d.SLNSTR = strength, d.SLNDIR = direction, d.SLNSIZ = size, d.SLNWID = width;
    IGrPenAttributes(1);
    // Whatever status the two calls above left is dropped, so callers see kNoFailure.
    status = kNoFailure;
}
