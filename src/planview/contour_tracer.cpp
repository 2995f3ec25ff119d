#include "planview/contour_tracer.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "command/flag_patterns.h"
#include "core/console/followup.h"
#include "core/console/run_outcome.h"
#include "core/console/textrows.h"
#include "core/format/fortran_format.h"
#include "core/grid/gridstats.h"
#include "core/nav/records.h"
#include "core/state/panels.h"
#include "core/text/strings.h"
#include "graphics/attributes.h"
#include "graphics/records.h"
#include "kit/runlog.h"
#include "kit/trace.h"
#include "maps/records.h"
#include "planview/contour_draw.h"
#include "planview/contour_labels.h"
#include "planview/contour_levels.h"
#include "planview/contour_walk.h"

namespace {

// Counted since start-up: needs no reset.
int32_t g_calls = 0; // plots contoured since start-up (log lines only)

// The one-plot words go at every end of a plot.
struct PlotEnd {
    PlotEnd() = default;
    PlotEnd(const PlotEnd&) = delete;
    PlotEnd& operator=(const PlotEnd&) = delete;
    ~PlotEnd() {
        using namespace nimbo;
        MSCBLK.single_contour = false;
        WINBLK.label_scaling = 0;
        PNLBLK.label_real = false;
        PNLBLK.label_integer = false;
        trace("CTOUR end");
    }
};

// The labels' digit advance as a fraction of the picture's width: about
// 10 pixels, a little less on small pictures.
float contour_label_size() {
    const int32_t W = nimbo::PNLBLK.width;
    if (W <= 0) return 0.01f;
    return std::clamp(0.008f * static_cast<float>(W), 8.0f, 10.5f) / static_cast<float>(W);
}

// The value of a field without spread, as GDSTAT gives it (a 0 there is
// 1E-30).
std::string constant_text(float v) {
    return nimbo::number_text(std::fabs(v) < 1.0E-20f ? 0.0f : v);
}

} // namespace

void CTOUR(std::span<const float> grid, int32_t nx, int32_t ny, float& interval) {
    using namespace nimbo;
    WinBlk& w = WINBLK;
    trace("CTOUR start ");
    PlotEnd end;
    runlog::line(ListLine(" CTOUR-NC,NR,CI,SZ,VMN,VMX=>")
                 << nx << ny << interval << 0.0f << PNLBLK.contour_low << PNLBLK.contour_high);
    w.NMAX = std::clamp(w.NMAX, 50, 200);
    ContourStyle style;
    style.sm = std::clamp(w.smoothing == 0 ? 2 : w.smoothing, 1, 50);
    ++g_calls;
    style.label_size = contour_label_size();
    if (!(w.working_interval <= 1.0E29f)) style.label_size = 0;
    if (nx < 1 || ny < 1 ||
        grid.size() < static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny))
        return;

    int32_t missing = 0, st = 0;
    GDSTAT(grid.data(), nx, ny, 9.9E31f, missing, w.AMIN, w.AMAX, w.AMEAN, w.ASTD, st);
    if (st != 0) {
        // The statistics' status is the log's: the user is told why
        // nothing is contoured, in the window's message row as on stderr.
        runlog::line((ListLine("***** GDSTAT IER = ") << st << " UNABLE TO PLOT CONTOUR...").str());
        // A field missing at every point has nothing to show: the line
        // fails with its reason, unless it wrote the grid it asked for (a
        // dump of missing values is the answer). A field of one value is a
        // result: the user is told why no line is drawn.
        constexpr std::string_view kNone =
            "NO VALUE TO CONTOUR - THE FIELD IS MISSING AT EVERY POINT";
        if (st == 999 && outcome::wrote_grid())
            outcome::notice(kNone);
        else if (st == 999)
            outcome::failure(kNone);
        else
            outcome::notice("THE FIELD IS " + constant_text(w.AMIN) +
                            " AT EVERY POINT - NOTHING CONTOURED");
        return;
    }

    DINIT();
    GINIT();
    HINIT();
    style.pattern = CLRSTA.pattern;
    if (style.pattern > 0) {
        style.dash_type = contour_dash_type(style.pattern);
        GSLINE(style.dash_type, 1, 0, 2, st);
    }

    const ContourPlan plan = plan_contour_levels(w.AMIN, w.AMAX, interval, g_calls);
    if (!plan.ok) return;
    const ContourGrid prepared(grid, nx, ny);
    const std::vector<ContourLevel> levels = contour_levels(plan);
    w.label_power = w.working_interval > 1.0e29f ? 0 : left_out_power(levels);
    std::vector<double> values(levels.size());
    for (std::size_t k = 0; k < levels.size(); ++k)
        values[k] = levels[k].V;
    const std::vector<LevelLines> lines_of = prepared.lines(values, plan.X, missing);
    std::vector<TracedLine> traced;
    for (std::size_t k = 0; k < levels.size(); ++k) {
        for (const ContourLine& line : lines_of[k].lines) {
            TracedLine t{smoothed_contour_line(line, nx, ny, style), k};
            if (!t.points.empty()) traced.push_back(std::move(t));
        }
    }
    draw_labelled_lines(traced, levels, style);
}

void SETQCV(int32_t& status) {
    using namespace nimbo;
    WinBlk& w = WINBLK;
    if (w.window_set == 0) {
        w.smoothing = 0;
        w.working_interval = -3.0E25f;
        w.interval = 0;
    }
    for (;;) {
        BLVLMLN(0);
        WTVLMLN(0, " CONTOUR INTERVAL =" + fmt_f(w.interval, 12, 3) + " - INPUT NEW VALUE - ");
        C80 answer;
        int32_t st = 0;
        GETCOMMAND(answer, st);
        // The first value of the reply, read list-directed; a blank reply
        // (nobody there to answer) keeps the interval. A reply that is no
        // number, or an interval no field can be contoured at, is said and
        // asked again.
        const std::string_view text = answer.view();
        const std::size_t from = text.find_first_not_of(" ,");
        if (from == std::string_view::npos || text[from] == '/') break;
        const std::size_t to = text.find_first_of(" ,/", from);
        const std::string_view reply =
            text.substr(from, to == std::string_view::npos ? to : to - from);
        std::string why;
        if (const std::optional<float> value = flags::interval_number(reply, why)) {
            w.interval = *value;
            break;
        }
        const std::string said = "CONTOUR INTERVAL " + std::string(reply) + " REFUSED - " + why;
        runlog::line(said);
        WTVLMLN(1, said.substr(0, 78));
    }
    status = 0;
}
