/*
 * Builds the text beside the hodograph and draws it. One function turns the analysis into lines of
 * text, each with an optional marker number; the other measures those lines, fits a single font to
 * them and writes them downward from the top. The text comes from two sources: the analysis passed
 * in, whose speeds are in m/s and go through the knots conversion, and the shared HODSTM record,
 * already in knots. The drawing step also reads PNLBLK for the cell size and HODBLK for the box
 * edges.
 */
#include "soundingviews/hodograph_panel.h"

#include <algorithm>
#include <string_view>

#include "core/state/panels.h"
#include "kit/surface.h"
#include "sounding/analysis/sndprof.h"
#include "soundingviews/panel_head.h"
#include "soundingviews/panel_line.h"
#include "soundingviews/records.h"
#include "soundingviews/sounding_colours.h"
#include "soundingviews/view_frame.h"

namespace nimbo {
namespace {

// A direction/speed line: the label, the direction's field right after it,
// "/" and the speed left-justified.
std::string motion_line(std::string_view label, std::size_t width, float dir, float spd) {
    // Columns count from 1 and follow from the label's width: with width 19 the direction starts
    // in column 20, the slash stands in 31 and the speed starts in 32.
    return PanelLine()
        .put(1, label)
        .put(width + 1, f10(dir))
        .put(width + 12, "/")
        .put(width + 13, f10_left(spd))
        .text();
}

} // namespace

// 10 m/s gives 19.425. A missing value must skip the factor, since -9999 scaled would no longer be
// the plain missing mark.
float hodograph_knots(float mps) {
    return snd_valid(mps) ? mps * 1.9425f : mps;
}

// HODSTM has to hold this profile's motions by now, so HODOGRAPH calls DRAW_HODO first; called
// earlier, the lines would show whatever the record held before.
std::vector<HodographPanelLine>
hodograph_panel_lines(const PointPlace& place, const std::string& date, const ViewAnalysis& a) {
    std::vector<HodographPanelLine> lines;
    for (const std::string& line : panel_head(PanelKind::hodograph, place, date))
        lines.push_back({line});

    const auto& c = a.convect;
    const auto& p = a.params;
    const auto value = [&](std::string_view label, float v) {
        lines.push_back({PanelLine().labelled(label, 11, v).text()});
    };
    const auto title = [&](std::string_view text) { lines.push_back({std::string(text)}); };
    const auto motion = [&](std::string_view label, std::size_t width, float dir, float spd,
                            int32_t marker) {
        lines.push_back({motion_line(label, width, dir, spd), marker});
    };
    const auto helicity = [&](std::string_view label, float v) {
        lines.push_back({PanelLine().labelled(label, 23, v).text()});
    };

    title(parcel_title());
    // With no free convection both values are shown as 0, whatever the convection slots contain.
    value("CAPE:", a.status == kNoFreeConvection ? 0.0f : c[kRCape]);
    value("CIN:", a.status == kNoFreeConvection ? 0.0f : c[kRCin]);
    value("LIFTED:", p[kLFTDX]);
    value("KINDEX:", p[kKINX]);
    value("TOTAL:", p[kTOTL]);
    value("CRSTOT:", p[kCTOT]);
    value("VERTOT:", p[kVTOT]);
    value("SHWLTR:", p[kSHOW]);
    value("SWEATX:", p[kSWET]);
    value("VVMAX:", p[kVVMAX]);
    // The hodograph's own motions are in its knots, the analysis's in m/s:
    // the panel shows them all in knots and says so.
    title("-- WIND (KNOTS) --");
    // Pushed without a marker, so it keeps the default 0 and gets no legend mark.
    lines.push_back({motion_line("AVG DIR/SPD: ", 13, p[kMeanDir], hodograph_knots(p[kMeanSpd]))});
    const HodStm& m = HODSTM;
    motion("MEAN WIND DIR/SPD: ", 19, m.mean_direction, m.mean_speed, 40);
    motion("STORM MOTION 30/75 DIR/SPD: ", 28, m.direction_30_75, m.speed_30_75, 28);
    motion("STORM MOTION 15/85 DIR/SPD: ", 28, m.direction_15_85, m.speed_15_85, 27);
    motion("BUNKERS RM STORM MOTION (DIR/SPD): ", 35, p[kRightDir], hodograph_knots(p[kRightSpd]),
           31);
    motion("BUNKERS LM STORM MOTION (DIR/SPD): ", 35, p[kLeftDir], hodograph_knots(p[kLeftSpd]),
           32);
    // The width of 35 exceeds this label's length on purpose of alignment: the numbers fall in the
    // same columns as the two Bunkers lines.
    motion("CORFIDI VECTOR (DIR/SPD): ", 35, p[kCorfidiDir], hodograph_knots(p[kCorfidiSpd]), 39);
    helicity("RM STORM REL HELICITY: ", p[kHelRight]);
    helicity("LM STORM REL HELICITY: ", p[kHelLeft]);
    helicity("RM STORM REL HOLICITY: ", p[kHelRight2]);
    helicity("LM STORM REL HOLICITY: ", p[kHelLeft2]);
    title("-- OTHER --");
    value("BRN:", p[kCapeShear]);
    value("BRSHEAR KT:", hodograph_knots(p[kBulkMag]));
    value("EHI:", p[kEHINDX]);
    value("VGP:", p[kVGP]);
    value("SCP:", p[kSCP]);
    value("STP:", p[kSTP]);
    return lines;
}

void draw_hodograph_panel(const std::vector<HodographPanelLine>& lines) {
    const PnlBlk& pnl = PNLBLK;
    IGrColourN(hodograph_rgb(HodographColour::information_text));
    whole_drawing_area();
    IGrCharOptions(0);

    const HodBlk& h = HODBLK;
    // The gap right of the box grows with the row of its top edge: a top at 800 gives 45 pixels.
    const int32_t d = h.Y1 <= 500 ? 20 : h.Y1 <= 900 ? 45 : 70;
    float x = 0, y = 0;
    IGrUnitsFromPixels(static_cast<float>(h.X1 + d), 0, x, y);
    // The text-row cell, narrower where a line would run past the drawing
    // area's end and be cut there.
    std::size_t widest = 0;
    for (const HodographPanelLine& line : lines)
        widest = std::max(widest, line.text.size());
    // Replaces the y from the pixel conversion, of which only x is used; the first line starts
    // three rows below 1, and the row fitting needs this start.
    y = 1 - 3 * pnl.row_world;
    // Lower rows where the lines would run below the area's bottom.
    const float row = fitting_row_height(pnl.row_world, lines.size(), y);
    WGrTextFont(103, 0, fitting_char_width(pnl.cell_width, widest, x), row);
    for (const HodographPanelLine& line : lines) {
        IGrCharOut(x, y, line.text);
        // The legend mark centred on its line's text.
        if (line.marker != 0) IGrMarker(x - 0.01f, y - row / 2, line.marker);
        // Steps by the fitted row, the same height the font was set to, so that shrunken lines
        // stay evenly spaced.
        y -= row;
    }
}

} // namespace nimbo
