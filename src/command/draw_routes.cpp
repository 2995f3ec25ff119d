#include "command/draw_routes.h"

#include "command/fileword.h"
#include "command/label_words.h"
#include "command/print_options.h"
#include "graphics/page_names.h"
#include "graphics/pages.h"
#include "planview/animation.h"
#include "planview/fronts.h"
#include "planview/label_files.h"
#include "planview/scalar_driver.h"
#include "planview/screen_text.h"
#include "planview/stations.h"
#include "planview/title_lines.h"
#include "planview/vector_driver.h"
#include "soundingviews/point_views.h"

namespace nimbo {

DrawRoutes DrawRoutes::standard() {
    DrawRoutes r;
    r.doqcon = ::DOQCON;
    r.vector = ::VECTOR;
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
    r.xscout = ::XSCOUT;
    r.xlftcl = ::XLFTCL;
    r.xbtmrw = ::XBTMRW;
    r.skewt = ::SKEWT;
    r.tephigram = ::TEPHIGRAM;
    r.hodograph = ::HODOGRAPH;
    r.bufkit = ::BUFKIT;
    r.plottrajectory = ::PLOTTRAJECTORY;
    r.animation = ::ANIMATION;
    return r;
}

DrawRoutes& draw_routes() {
    static DrawRoutes routes = DrawRoutes::standard();
    return routes;
}

} // namespace nimbo
