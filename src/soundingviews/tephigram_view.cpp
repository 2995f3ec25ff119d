// TEPH: the tephigram of the profile at a point, with its temperature
// traces, the lifted parcel, the level marks, the wind column and the text
// panel. The command processor keeps the picture after the line.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/state/panels.h"
#include "core/state/request.h"
#include "graphics/attributes.h"
#include "graphics/records.h"
#include "gridfile/plot_date.h"
#include "kit/surface.h"
#include "kit/trace.h"
#include "sounding/records.h"
#include "soundingviews/axis_labels.h"
#include "soundingviews/diagram_pen.h"
#include "soundingviews/leave_section.h"
#include "soundingviews/point_profile.h"
#include "soundingviews/point_views.h"
#include "soundingviews/records.h"
#include "soundingviews/sounding_colours.h"
#include "soundingviews/sounding_panel.h"
#include "soundingviews/tephigram_background.h"
#include "soundingviews/tephigram_geometry.h"
#include "soundingviews/tephigram_traces.h"
#include "soundingviews/view_frame.h"
#include "soundingviews/view_marks.h"
#include "soundingviews/wind_column.h"

using namespace nimbo;

void TEPHIGRAM(int32_t& nx, int32_t& ny, C555& line, PointViewStatus& status) {
    trace("TEPHIGRAM STARTING " + std::string(line.view().substr(0, 90)));
    leave_section_display();
    HINIT();
    TphBlk& tph = TPHBLK;
    tph.mode = 1;
    tph.left_bound = 233.16f;
    tph.right_bound = 318.16f;
    SKWBLK.kind = 0;

    // The profile; outside a plan display only the line is read and the
    // diagram drawn bare.
    const PointProfileOptions options = tephigram_profile_options();
    PointPlace place;
    PointSounding s;
    C90 message; // the work line of messages, never the caller's command buffer
    std::optional<PointViewStatus> got;
    if (PNLBLK.view == 'M') {
        got = point_profile(options, line.view(), nx, ny, place, s, message);
    } else if (read_point_location(line.view(), options.line, place.request, message)) {
        got = kNoFailure;
    }
    if (got != kNoFailure) { // a message ended the view
        if (got) status = *got;
        trace("TEPHIGRAM ENDING ");
        return;
    }

    std::string date;
    FMTDAT(0, SPCBLK.IFHR, date);

    // The frame, the background and the sounding's traces.
    SKWBLK.wind_margin = wind_column_reach(s.drct, s.sped, s.n);
    const ViewBox box = open_diagram_frame(50);
    // The axis labels wait for the traces (placed by finish_diagram).
    HeldAxisLabels axis_labels;
    DRAW_TEPHI();
    IGrPenAttributes(3);
    // The analysis of the profile, the one the skew-T of the point shows;
    // the traces and the parcel, kept for the level marks.
    const ViewAnalysis a = analyse_view_profile(s, request_level(place, s));
    std::vector<PixelSegment> traces;
    {
        const KeptSegments kept;
        PLOT_TEPHITEMP(s.pres, s.temp, s.dwpt, s.n);
        float t0 = a.convect[kRTlpl];
        PLOT_TEPHIPARCEL(s.pres, s.temp, a.convect[kRPlpl], t0, a.convect[kRDlpl]);
        traces = kept.segments();
    }
    const std::array<float, 6> thk = thicknesses(mandatory_heights(s));
    // The wind column and the panel over the whole drawing area.
    finish_diagram(
        box, a, s,
        [](float p, float& row) {
            int32_t r = 0;
            if (!tephigram_edge_row(p, r)) return false;
            row = static_cast<float>(r);
            return true;
        },
        traces, [&] { PLOT_TEPHIWIND(s.pres, s.hght, s.drct, s.sped, s.n); });
    // The panel's first line three text rows down.
    draw_sounding_panel(sounding_panel_rows(place, date, a, thk, PanelKind::tephigram), 3);
    status = kNoFailure;
    trace("TEPHIGRAM ENDING ");
}
