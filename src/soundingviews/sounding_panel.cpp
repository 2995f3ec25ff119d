#include "soundingviews/sounding_panel.h"

#include <algorithm>
#include <string_view>

#include "core/grid/missing.h"
#include "core/state/panels.h"
#include "graphics/records.h"
#include "kit/surface.h"
#include "soundingviews/panel_head.h"
#include "soundingviews/panel_line.h"
#include "soundingviews/sounding_colours.h"

namespace nimbo {
namespace {

float difference(float top, float bottom) {
    return panel_missing(top) || panel_missing(bottom) ? kSndMissing : top - bottom;
}

std::string_view ptype_word(int32_t code) {
    switch (code) {
    case 1:
        return "SNOW";
    case 2:
        return "SLEET";
    case 3:
        return "FRZNG RAIN";
    case 4:
        return "RAIN";
    default:
        return "";
    }
}

// The label, the value field and, one blank after the field, the value's
// unit (none after a missing value's "M").
std::string value_line(std::string_view label, float v, std::string_view unit) {
    return PanelLine().labelled(label, 11, v).put(23, panel_missing(v) ? "" : unit).text();
}

} // namespace

MandatoryHeights mandatory_heights(const PointSounding& s) {
    return {height_at_pressure(s, 1000), height_at_pressure(s, 850), height_at_pressure(s, 700),
            height_at_pressure(s, 500)};
}

std::array<float, 6> thicknesses(const MandatoryHeights& z) {
    return {difference(z.z500, z.z1000), difference(z.z700, z.z1000), difference(z.z850, z.z1000),
            difference(z.z500, z.z700),  difference(z.z500, z.z850),  difference(z.z700, z.z850)};
}

std::vector<PanelRow> sounding_panel_rows(const PointPlace& place, const std::string& date,
                                          const ViewAnalysis& a, const std::array<float, 6>& thk,
                                          PanelKind kind) {
    std::vector<PanelRow> rows;
    for (const std::string& line : panel_head(kind, place, date))
        rows.push_back({line, {}});

    const auto& c = a.convect;
    const auto& p = a.params;
    const auto own = [&](std::string_view label, SndSlot slot, std::string_view unit) {
        rows.push_back({value_line(label, p[slot], unit), {}});
    };
    const auto parcel = [&](std::string_view label, ConvectOut out) {
        rows.push_back({value_line(label, c[out], "J/KG"), {}});
    };
    const auto title = [&](std::string_view text) { rows.push_back({std::string(text), {}}); };

    own("FRZLVL:", kFrzHght, "M AGL");
    own("PWATER:", kPWATER, "CM");
    own("CONVT:", kCONVT, "C");
    own("HSIZE:", kHAILSZ, "CM");
    own("DENBUOY:", kDENBUOY, "J/KG/HPA");
    title(parcel_title());
    // A parcel without free convection has no energy: 0, not the
    // analysis' markers.
    const auto energy = [&](std::string_view label, ConvectOut out) {
        rows.push_back(
            {value_line(label, a.status == kNoFreeConvection ? 0.0f : c[out], "J/KG"), {}});
    };
    energy("CAPE:", kRCape);
    energy("CIN:", kRCin);
    // A downdraft that stays warmer than its surroundings has no downdraft
    // CAPE: missing, not the negative area.
    const float dcape = c[kRDcape];
    rows.push_back({value_line("DCAPE:", dcape < 0 ? kSndMissing : dcape, "J/KG"), {}});
    parcel("CAPE3Km:", kRCape3km);
    parcel("CAPE6Km:", kRCape6km);
    own("LIFTED:", kLFTDX, "C");
    own("KINDEX:", kKINX, "C");
    own("TOTAL:", kTOTL, "C");
    own("CRSTOT:", kCTOT, "C");
    own("VERTOT:", kVTOT, "C");
    own("SHWLTR:", kSHOW, "C");
    own("SWEATX:", kSWET, "");
    own("VVMAX:", kVVMAX, "M/S");
    title("-- WIND --");
    own("AVG DIR:", kMeanDir, "DEG");
    own("AVG SPD:", kMeanSpd, "M/S");
    own("BRSHEAR:", kBulkMag, "M/S");
    PanelLine motion;
    motion.put(1, "STORM MOTION (DIR/SPD):").put(28, f10(p[kRightDir]));
    if (kind == PanelKind::tephigram)
        motion.put(38, "/").put(39, f10(p[kRightSpd]));
    else
        motion.put(39, "/").put(40, f10_left(p[kRightSpd]));
    rows.push_back({motion.text() + " DEG/M/S", {}});
    const auto helicity = [&](std::string_view label, SndSlot slot) {
        rows.push_back({PanelLine()
                            .labelled(label, 23, p[slot])
                            .put(35, panel_missing(p[slot]) ? "" : "M2/S2")
                            .text(),
                        {}});
    };
    helicity("STORM REL HELICITY:", kHelRight);
    helicity("STORM REL HOLICITY:", kHelRight2);
    title("-- OTHER --");
    own("BRN:", kCapeShear, "");
    own("EHI:", kEHINDX, "");
    own("VGP:", kVGP, "");
    own("SCP:", kSCP, "");
    own("STP:", kSTP, "");

    // The right column, beside rows 7 to 13.
    rows[6].right = PanelLine().put(1, "PRECIP TYPE:").put(14, ptype_word(a.ptype)).text();
    static constexpr std::array<std::string_view, 6> kThickness{
        "1000-500 THKNS: ", "1000-700 THKNS: ", "1000-850 THKNS: ",
        " 700-500  THKNS:", " 850-500  THKNS:", " 850-700  THKNS:"};
    for (std::size_t k = 0; k < kThickness.size(); ++k) {
        const std::size_t width = k < 3 ? 16 : 17;
        rows[7 + k].right = PanelLine()
                                .labelled(kThickness[k], width, thk[k])
                                .put(width + 12, panel_missing(thk[k]) ? "" : "M")
                                .text();
    }
    return rows;
}

void draw_sounding_panel(const std::vector<PanelRow>& rows, int32_t rows_down) {
    const PnlBlk& pnl = PNLBLK;
    IGrColourN(sounding_rgb(SoundingColour::information_text));
    IGrCharOptions(0);

    const int32_t top_row = SKWBLK.top;
    const int32_t r = SKWBLK.right;
    const auto [d1, d2] = top_row <= 500   ? std::pair{20, 176}
                          : top_row <= 900 ? std::pair{45, 227}
                                           : std::pair{70, 278};
    float x1 = 0, x2 = 0, y = 0;
    IGrUnitsFromPixels(static_cast<float>(r + d1), 0, x1, y);
    IGrUnitsFromPixels(static_cast<float>(r + d2), 0, x2, y);
    // The right column stands two characters clear of the longest left line
    // beside it (the left lines carry their units).
    std::size_t beside = 0, widest = 0, right = 0;
    for (const PanelRow& row : rows) {
        if (!row.right.empty()) beside = std::max(beside, row.left.size());
        widest = std::max(widest, row.left.size());
        right = std::max(right, row.right.size());
    }
    if (right > 0) widest = std::max(widest, beside + 2 + right);
    // Characters of the panel's character width (not its wider text-row
    // cell), so a left-column line ends before the right column begins;
    // narrower where the lines would run past the drawing area's end (the
    // right column then just clear of the left): condensed, the digits
    // still read, where cut at the area's end the right column was lost.
    const float width = static_cast<float>(pnl.char_width) * pnl.sx;
    const float cw = fitting_char_width(width, widest, x1);
    // The text rows count down from the whole rows that fit, not from the
    // area's top edge: a panel row lies in a row's place.
    y = (pnl.rows_height > 0 ? pnl.rows_height : 1.0f) -
        static_cast<float>(rows_down) * pnl.row_world;
    // Lower rows where the last would run below the area's bottom.
    const float height = fitting_row_height(pnl.row_world, rows.size(), y);
    WGrTextFont(103, 0, cw, height);
    const float clear_of_left = x1 + static_cast<float>(beside + 2) * cw;
    x2 = cw < width ? clear_of_left : std::max(x2, clear_of_left);
    for (const PanelRow& row : rows) {
        IGrCharOut(x1, y, row.left);
        if (!row.right.empty()) IGrCharOut(x2, y, row.right);
        y -= height;
    }
}

} // namespace nimbo
