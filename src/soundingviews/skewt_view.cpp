// SKEW and STUV: the thermodynamic diagram of the profile at a point, with
// the lifted parcel, the level marks, the wind column and the text panel;
// the picture is saved when the display completes.
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/state/panels.h"
#include "core/state/request.h"
#include "graphics/attributes.h"
#include "graphics/records.h"
#include "gridfile/plot_date.h"
#include "kit/picture_routes.h"
#include "kit/surface.h"
#include "kit/trace.h"
#include "sounding/analysis/precip_type.h"
#include "sounding/records.h"
#include "soundingviews/axis_labels.h"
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
#include "soundingviews/view_marks.h"
#include "soundingviews/wind_column.h"

using namespace nimbo;

void SKEWT(float*, int32_t& nx, int32_t& ny, C555& line, int32_t mode, PointViewStatus& status) {
    trace("SKEWT STARTING ");
    leave_section_display();
    HINIT();
    SKWBLK.kind = mode;

    const std::string_view word = mode == 2 ? "STUV" : "SKEW";
    PointPlace place;
    PointSounding s;
    C90 message; // the work line of messages, never the caller's command buffer
    const std::optional<PointViewStatus> got =
        point_profile(skewt_profile_options(word), line.view(), nx, ny, place, s, message);
    if (!got) { // a message ended the view
        trace("SKEWT ENDING ");
        return;
    }
    status = *got;
    if (*got != kNoFailure) {
        trace("SKEWT ENDING ");
        return;
    }

    std::string date;
    FMTDAT(0, SPCBLK.IFHR, date);

    // The temperatures of the sounding within the diagram, which the Stuve
    // scale is fitted to.
    SKWBLK.coldest = SKWBLK.warmest = std::nanf("");
    for (int32_t i = 0; i < s.n; ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (!(s.pres[k] >= 100 && s.pres[k] <= 1050)) continue;
        for (const float t : {s.temp[k], s.dwpt[k]})
            if (t > -150 && t < 80) {
                SKWBLK.coldest = std::isnan(SKWBLK.coldest) ? t : std::min(SKWBLK.coldest, t);
                SKWBLK.warmest = std::isnan(SKWBLK.warmest) ? t : std::max(SKWBLK.warmest, t);
            }
    }
    // The Stuve scale also keeps the sounding off the wind column.
    SKWBLK.wind_margin = wind_column_reach(s.drct, s.sped, s.n);
    const ViewBox box = open_diagram_frame();
    WGrTextFont(103, 0, 0.013333f, 0.04f);
    // The axis labels wait for the traces (placed by finish_diagram).
    HeldAxisLabels axis_labels;
    DRAW_SKEWT();
    IGrPenAttributes(3);
    std::vector<PixelSegment> traces;
    ViewAnalysis a = analyse_view_profile(s, request_level(place, s));
    {
        // The profile's traces and the parcel, kept for the level marks.
        const KeptSegments kept;
        PLOT_SKEWTTEMP(s.pres, s.temp, s.dwpt, s.n);
        float t0 = a.convect[kRTlpl];
        PLOT_SKEWTPARCEL(s.pres, s.tvir, s.dwpt2, a.convect[kRPlpl], t0, a.convect[kRDlpl]);
        traces = kept.segments();
    }
    const std::array<float, 6> thk = thicknesses(mandatory_heights(s));
    // The wind column and the panel over the whole drawing area.
    finish_diagram(
        box, a, s,
        [](float p, float& row) {
            row = PRES_TO_PIX(p);
            return true;
        },
        traces, [&] { PLOT_SKEWTWIND(s.pres, s.hght, s.drct, s.sped, s.n); });
    draw_sounding_panel(sounding_panel_rows(place, date, a, thk));

    picture_routes().winsaveload(1);
    status = kNoFailure;
    trace("SKEWT ENDING ");
}
