// The routing tables' contents: the program's own routines, for each
// table a lower layer keeps of the routines above it. This is the one file
// that names routines of every layer; each table is filled from here when
// it is first used.

#include <cstddef>
#include <span>
#include <tuple>
#include <utility>

#include "command/draw_routes.h"
#include "command/fileword.h"
#include "command/label_words.h"
#include "command/print_options.h"
#include "command/shell_routes.h"
#include "core/console/textrows.h"
#include "diagnostics/convective/stability.h"
#include "diagnostics/dynamic/isentropic.h"
#include "diagnostics/dynamic/omega_estimate.h"
#include "fields/constlevels.h"
#include "fields/getit.h"
#include "fields/gridread.h"
#include "fields/routes.h"
#include "gempak/frontend/directory.h"
#include "gempak/frontend/fetch.h"
#include "graphics/grftxt.h"
#include "graphics/page_names.h"
#include "graphics/pages.h"
#include "graphics/pen.h"
#include "graphics/plan_routes.h"
#include "gridfile/routes.h"
#include "kit/picture_routes.h"
#include "maps/mapfactors.h"
#include "maps/mapwindow.h"
#include "maps/navaids.h"
#include "planview/animation.h"
#include "planview/colour_bar.h"
#include "planview/colour_number.h"
#include "planview/contour_tracer.h"
#include "planview/fronts.h"
#include "planview/label_files.h"
#include "planview/plot_positions.h"
#include "planview/scalar_driver.h"
#include "planview/screen_text.h"
#include "planview/station_lookup.h"
#include "planview/stations.h"
#include "planview/title_lines.h"
#include "planview/vector_driver.h"
#include "sections/cross_words.h"
#include "sections/section_setup.h"
#include "shell/panel_switch.h"
#include "shell/picture_keeping.h"
#include "shell/specline.h"
#include "sounding/library/grid_fields.h"
#include "sounding/library/moisture_grid.h"
#include "sounding/library/potential.h"
#include "soundingviews/point_views.h"

namespace nimbo {

namespace {

// A diagnostic that field evaluation reaches through its routes: the
// fetch's status goes in and the diagnostic's comes back out as the fetch's,
// by its number (a fetch fails with the derivation's refusal).
template <auto Routine>
constexpr auto for_fetch = [](auto&&... args) {
    auto all = std::forward_as_tuple(args...);
    constexpr std::size_t last = sizeof...(args) - 1;
    FieldStatus& status = std::get<last>(all);
    DiagnosticStatus derived = handed_on<DiagnosticStatus>(status);
    [&]<std::size_t... k>(std::index_sequence<k...>) {
        Routine(std::get<k>(all)..., derived);
    }
    (std::make_index_sequence<last>{});
    status = handed_on<FieldStatus>(derived);
};

// The status a routine hands back through its last argument, for an entry
// whose route has none: the entry sets it aside with its reason.
template <class S, class Call> S status_of(Call call) {
    S status;
    call(status);
    return status;
}

void stored_field(const C8& name, float* grid, int32_t nx, int32_t ny, C4& level, int16_t hour,
                  FieldStatus& status) {
    const std::size_t n =
        nx > 0 && ny > 0 ? static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny) : 0;
    GETIT(name, std::span<float>(grid, n), level, hour, status);
}

} // namespace

FieldRoutes FieldRoutes::standard() {
    FieldRoutes r;
    r.getit = stored_field;
    r.theta = ::THETA;
    r.mixr = ::MIXR;
    r.calcvtemp = virtual_temperature_field;
    r.calcdensity = ::CALCDENSITY;
    r.condpr = ::CONDPR;
    r.calcwbt = for_fetch<::CALCWBT>;
    r.calcwbz = for_fetch<::CALCWBZ>;
    r.getomegavvel = ::GETOMEGAVVEL;
    r.thetae = for_fetch<::THETAE>;
    r.getstab = for_fetch<::GETSTAB>;
    r.makepv = ::MAKEPV;
    r.maktht = ::MAKTHT;
    r.dptemp = ::DPTEMP;
    r.getconsthght = ::GETCONSTHGHT;
    r.getconstsigma = ::GETCONSTSIGMA;
    r.getitgempk = [](const C8& name, std::span<float> grid, int32_t nx, int32_t ny,
                      const C4& level, int16_t hour, FieldStatus& status) {
        GempakStatus iret;
        ::GETITGEMPK(name, grid, nx, ny, level, hour, iret);
        // The front end's failure is the reader's, by its number.
        status = handed_on<FieldStatus>(iret);
    };
    r.thetak = ::THETAK;
    r.tv2tq = ::TV2TQ;
    r.mpfltn = [](std::span<float> grid, const C8& name, FieldStatus& status) {
        MapFieldStatus st;
        ::MPFLTN(grid, name, st);
        // A map field not delivered is a field the fetch did not find.
        status = handed_on<FieldStatus>(st);
    };
    return r;
}

GridfileRoutes GridfileRoutes::standard() {
    GridfileRoutes r;
    r.grddrxgempak = ::GRDDRXGEMPAK;
    r.getit1 = ::GETIT1;
    r.setqcn = [](float flat, float flon, float blowup) {
        MapWindowStatus status;
        ::SETQCN(flat, flon, blowup, status);
        ignore_status(status); // the set-up hands back no failure
    };
    r.subset = ::SUBSET;
    r.clrscrn = ::CLRSCRN;
    r.getpole = ::GETPOLE;
    r.description_pole = ::description_pole;
    r.gdswiz05vlm = ::GDSWIZ05VLM;
    return r;
}

PlanRoutes PlanRoutes::standard() {
    PlanRoutes r;
    r.clrnum = ::CLRNUM;
    r.rewlbl = ::REWLBL;
    r.rsetlbl = ::RSETLBL;
    r.clrbar = ::CLRBAR;
    r.rstlbl = ::RSTLBL;
    r.scrntxt = ::SCRNTXT;
    r.ctrans = ::CTRANS;
    return r;
}

DrawRoutes DrawRoutes::standard() {
    DrawRoutes r;
    r.doqcon = ::DOQCON;
    r.vector = [](float* u, float* v, float* scratch, std::span<const int32_t> mask, int32_t nx,
                  int32_t ny, float unused, char view) {
        // A configuration file not there leaves the vectors in the colours
        // and ranges set before.
        ignore_status(status_of<ContourConfigStatus>([&](ContourConfigStatus& read) {
            ::VECTOR(u, v, scratch, mask, nx, ny, unused, view, read);
        }));
    };
    r.wrtlbl = ::WRTLBL;
    r.scrntxt = ::SCRNTXT;
    r.ctmplbl = ::CTMPLBL;
    r.clblflg = ::CLBLFLG;
    r.plots = ::PLOTS;
    r.lstsvg = ::LSTSVG;
    r.lstfil = ::LSTFIL;
    r.stationwx = ::STATIONWX;
    r.stationid = ::STATIONID;
    r.plotfront = ::PLOTFRONT;
    r.lblcmd = ::LBLCMD;
    r.setpopt = ::SETPOPT;
    r.crssctnsetup = ::CRSSCTNSETUP;
    r.timsctnsetup = ::TIMSCTNSETUP;
    r.section_anew = nimbo::set_up_section_anew;
    r.xscout = ::XSCOUT;
    r.xlftcl = ::XLFTCL;
    r.xbtmrw = ::XBTMRW;
    r.skewt = ::SKEWT;
    r.tephigram = ::TEPHIGRAM;
    r.hodograph = ::HODOGRAPH;
    r.bufkit = ::BUFKIT;
    r.plottrajectory = ::PLOTTRAJECTORY;
    r.animation = ::ANIMATION;
    r.clrnum = ::CLRNUM;
    // The prompt hands back no failure.
    r.setqcv = [] { ignore_status(status_of<ContourIntervalStatus>(::SETQCV)); };
    r.lstdsrs = ::LSTDSRS;
    r.stltln = ::STLTLN;
    r.section_coordinate = nimbo::section_coordinate;
    return r;
}

ShellRoutes ShellRoutes::standard() {
    ShellRoutes r;
    r.wtspecln = ::WTSPECLN;
    r.four_panel_layout = nimbo::four_panel_layout;
    r.one_panel_layout = nimbo::one_panel_layout;
    r.choose_panel = nimbo::choose_panel;
    r.follow_pane_size = nimbo::follow_resized_panes;
    return r;
}

PictureRoutes PictureRoutes::standard() {
    PictureRoutes r;
    r.winsaveload = ::WINSAVELOAD;
    r.panel_window = nimbo::panel_window;
    r.select_panel_window = nimbo::select_panel_window;
    return r;
}

TextRowRoutes TextRowRoutes::standard() {
    TextRowRoutes r;
    r.grftxt = message_row;
    return r;
}

} // namespace nimbo
