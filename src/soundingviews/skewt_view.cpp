// SKEW and STUV: the thermodynamic diagram of the profile at a point, with
// the lifted parcel, the level marks, the wind column and the text panel;
// the picture is saved when the display completes.
#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "command/records.h"
#include "graphics/attributes.h"
#include "graphics/records.h"
#include "gridfile/plot_date.h"
#include "kit/image.h"
#include "kit/surface.h"
#include "kit/trace.h"
#include "shell/records.h"
#include "sounding/analysis/precip_type.h"
#include "sounding/records.h"
#include "soundingviews/diagram_pen.h"
#include "soundingviews/leave_section.h"
#include "soundingviews/point_profile.h"
#include "soundingviews/point_views.h"
#include "soundingviews/skewt_background.h"
#include "soundingviews/skewt_curves.h"
#include "soundingviews/skewt_geometry.h"
#include "soundingviews/skewt_traces.h"
#include "soundingviews/sounding_colours.h"
#include "soundingviews/sounding_panel.h"
#include "soundingviews/view_frame.h"

using namespace nimbo;

namespace {

// A pressure a mark can be placed at.
bool placeable(float p) {
    return p > 0 && p < 1.0e25f && p != -9999.0f;
}

// One level mark, 30 pixels left of the box's right edge at the row of its
// pressure.
void level_mark(std::string_view text, float p) {
    if (!placeable(p)) return;
    diagram_text(static_cast<float>(SKWBLK.right - 30), PRES_TO_PIX(p), text);
}

// The pressure at a height (m) of the profile, ln p linear between the
// levels around it; -9999 outside the profile.
float pressure_at_height(const PointSounding& s, float z) {
    if (!(z > -9000 && z < 1.0e25f)) return -9999.0f;
    int32_t below = -1;
    for (int32_t i = 0; i < s.n; ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (!placeable(s.pres[k]) || !(s.hght[k] > -9000 && s.hght[k] < 1.0e25f)) continue;
        if (below >= 0) {
            const auto b = static_cast<std::size_t>(below);
            if (s.hght[b] <= z && z <= s.hght[k] && s.hght[k] > s.hght[b]) {
                const float f = (z - s.hght[b]) / (s.hght[k] - s.hght[b]);
                return std::exp(std::log(s.pres[b]) +
                                f * (std::log(s.pres[k]) - std::log(s.pres[b])));
            }
        }
        below = i;
    }
    return -9999.0f;
}

// The marks of the parcel's levels, named by the parcel setting. The cloud
// top comes as a height and is marked at its pressure.
void parcel_marks(const ConvectResults& r, const PointSounding& s) {
    static constexpr std::array<std::string_view, 4> kPrefix{"MU", "SL", "ML", "UL"};
    const int32_t k = PCLBLK.parcel >= 0 && PCLBLK.parcel <= 3 ? PCLBLK.parcel : 0;
    const std::string pre = "--" + std::string(kPrefix[static_cast<std::size_t>(k)]);
    level_mark(pre + "LPL ", r[kRPlpl]);
    level_mark(pre + "LCL ", r[kRPlcl]);
    level_mark(pre + "LFC ", r[kRPlfc]);
    level_mark(pre + "EQL ", r[kRPeql]);
    level_mark(pre + "CTOP", pressure_at_height(s, r[kRMpl]));
}

} // namespace

void SKEWT(float*, int32_t& nx, int32_t& ny, C555& line, int32_t mode, int32_t& status) {
    trace("SKEWT STARTING ");
    leave_section_display(status);
    HINIT();
    SKWBLK.kind = mode;

    const std::string_view word = mode == 2 ? "STUV" : "SKEW";
    PointPlace place;
    PointSounding s;
    C90 message; // the work line of messages, never the caller's command buffer
    constexpr int32_t kUnset = -32768;
    int32_t got = kUnset;
    POINTPROFILE(skewt_profile_options(word), line.view(), nx, ny, place, s, got, message);
    if (got == kUnset) { // a message ended the view
        trace("SKEWT ENDING ");
        return;
    }
    status = got;
    if (got != 0) {
        trace("SKEWT ENDING ");
        return;
    }

    std::string date;
    FMTDAT(0, SPCBLK.IFHR, date);

    // Background and frame.
    const int32_t background = sounding_rgb(SoundingColour::background);
    IGrColourN(background);
    IGrFillPattern(4);
    const float ax[] = {0, 1, 1, 0}, ay[] = {0, 0, 1, 1};
    IGrPolygon(ax, ay);
    IGrFillPattern(0);
    const ViewBox box = view_box();
    SKWBLK.left = box.left;
    SKWBLK.bottom = box.bottom;
    SKWBLK.top = box.top;
    SKWBLK.right = box.right;
    clear_and_frame(box, background, sounding_rgb(SoundingColour::border));
    WGrTextFont(103, 0, 0.013333f, 0.04f);
    DRAW_SKEWT();
    IGrPenAttributes(3);
    PLOT_SKEWTTEMP(s.pres, s.temp, s.dwpt, s.n);

    // Analysis, the parcel and the level marks.
    ViewAnalysis a = analyse_view_profile(s);
    float pwbz = -9999, zwbz = -9999, twbz = -9999;
    WBZERO(s.n > 0 ? s.hght[0] : -9999.0f, s.pres, s.hght, s.tvir, s.dwpt2, s.n, pwbz, zwbz, twbz);
    float t0 = a.convect[kRTlpl];
    PLOT_SKEWTPARCEL(s.pres, s.tvir, s.dwpt2, a.convect[kRPlpl], t0, a.convect[kRDlpl]);
    clear_outside(box, background, sounding_rgb(SoundingColour::border));
    use_sounding_colour(SoundingColour::convective_labels);
    IGrCharOptions(2);
    parcel_marks(a.convect, s);
    if (place.observed) level_mark("--TROP", s.tropopause);
    level_mark("--WBZ", pwbz);
    level_mark("--FRZLVL", a.params[kFrzPres]);
    const std::array<float, 6> thk = thicknesses(mandatory_heights(s));

    // The wind column and the panel over the whole drawing area.
    whole_drawing_area();
    if (PNLBLK.panels == 4) IGrPenAttributes(1);
    PLOT_SKEWTWIND(s.pres, s.hght, s.drct, s.sped, s.n);
    IGrPenAttributes(1);
    draw_sounding_panel(sounding_panel_rows(place, date, a, thk));

    WINSAVELOAD(1);
    status = 0;
    trace("SKEWT ENDING ");
}
