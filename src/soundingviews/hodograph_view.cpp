// HODO: the hodograph of the wind profile at a point, with its rings,
// storm motions and text panel. The picture is not saved.
#include <algorithm>
#include <optional>
#include <string>

#include "core/grid/missing.h"
#include "core/state/panels.h"
#include "core/state/request.h"
#include "graphics/attributes.h"
#include "gridfile/plot_date.h"
#include "kit/surface.h"
#include "kit/trace.h"
#include "sounding/analysis/sndprof.h"
#include "soundingviews/hodograph.h"
#include "soundingviews/hodograph_panel.h"
#include "soundingviews/leave_section.h"
#include "soundingviews/point_profile.h"
#include "soundingviews/point_views.h"
#include "soundingviews/records.h"
#include "soundingviews/sounding_colours.h"
#include "soundingviews/view_frame.h"

using namespace nimbo;

namespace {

// The ring range: the largest speed of the profile (automatic scaling) or
// the manual maximum, at least 1 so that the rings and the trace have a
// scale.
float ring_range(const PointSounding& s) {
    float range = 0;
    if (SETBLK.ring_scaling == 1) {
        for (int32_t i = 0; i < s.n; ++i) {
            const float v = s.sped[static_cast<std::size_t>(i)];
            if (snd_valid(v)) range = std::max(range, v);
        }
    } else {
        range = static_cast<float>(SETBLK.max_ring);
    }
    return std::max(range, 1.0f);
}

} // namespace

void HODOGRAPH(float*, int32_t& nx, int32_t& ny, C555& line, PointViewStatus& status) {
    trace("HODOGRAPH STARTING ");
    leave_section_display();
    HINIT();

    PointPlace place;
    PointSounding s;
    C90 message; // the work line of messages and panel lines
    const std::optional<PointViewStatus> got =
        PNLBLK.view == 'M'
            ? point_profile(hodograph_profile_options(), line.view(), nx, ny, place, s, message)
            : std::optional<PointViewStatus>(kNoFailure);
    if (got != kNoFailure) { // a message, or no point to show
        if (got) status = *got;
        trace("HODOGRAPH ENDING ");
        return;
    }

    // The box.
    std::string date;
    FMTDAT(0, SPCBLK.IFHR, date);
    IGrFillPattern(0);
    const ViewBox box = view_box();
    HodBlk& h = HODBLK;
    h.X0 = box.left;
    h.Y0 = box.bottom;
    h.X1 = box.right;
    h.Y1 = box.top;
    clear_and_frame(box, hodograph_rgb(HodographColour::background),
                    hodograph_rgb(HodographColour::border));
    const float range = ring_range(s);

    // Analysis.
    const ViewAnalysis a = analyse_view_profile(s, request_level(place, s));
    status = handed_on<PointViewStatus>(a.status); // the parcel's, until the view is drawn

    // The hodograph and the panel.
    const PnlBlk& pnl = PNLBLK;
    WGrTextFont(103, 0, pnl.cell_width, pnl.row_world);
    IGrCharOptions(0);
    const SndSlots& p = a.params;
    // The markers on the trace's scale: the analysis gives m/s, the trace
    // is in knots.
    DRAW_HODO(s.hght, s.drct, s.sped, s.n, p[kRightDir], hodograph_knots(p[kRightSpd]), p[kLeftDir],
              hodograph_knots(p[kLeftSpd]), p[kCorfidiDir], hodograph_knots(p[kCorfidiSpd]), range);
    draw_hodograph_panel(hodograph_panel_lines(place, date, a));
    status = kNoFailure;
    trace("HODOGRAPH ENDING ");
}
