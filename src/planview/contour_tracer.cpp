#include "planview/contour_tracer.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <optional>
#include <span>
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
#include "core/grid/missing.h"
#include "core/grid/statuses.h"
#include "core/nav/records.h"
#include "core/state/panels.h"
#include "core/text/strings.h"
#include "graphics/attributes.h"
#include "graphics/label_layout.h"
#include "graphics/records.h"
#include "kit/runlog.h"
#include "kit/trace.h"
#include "maps/records.h"
#include "planview/contour_draw.h"
#include "planview/contour_labels.h"
#include "planview/contour_levels.h"
#include "planview/contour_walk.h"
#include "planview/nothing_drawn.h"
#include "planview/plot_positions.h"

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

// The next interval of 1, 2 and 5 times a power of ten above `step`.
float next_round_interval(float step) {
    const double e = std::pow(10.0, std::floor(std::log10(std::max(step, 1.0E-20f) * 1.000001)));
    for (const double k : {1.0, 2.0, 5.0, 10.0})
        if (k * e > step * 1.000001) return static_cast<float>(k * e);
    return static_cast<float>(20 * e);
}

// A level's lines: as traced until they are needed smoothed.
struct KeptLevel {
    nimbo::LevelLines traced; // its lines left out once smoothed
    bool smoothed = false;
    std::vector<std::vector<nimbo::PlotPoint>> lines;

    std::vector<std::vector<nimbo::PlotPoint>>& smoothed_lines(int32_t nx, int32_t ny,
                                                               const nimbo::ContourStyle& style) {
        if (smoothed) return lines;
        for (const nimbo::ContourLine& line : traced.lines)
            if (std::vector<nimbo::PlotPoint> points =
                    nimbo::smoothed_contour_line(line, nx, ny, style);
                !points.empty())
                lines.push_back(std::move(points));
        traced.lines.clear();
        traced.lines.shrink_to_fit();
        smoothed = true;
        return lines;
    }
};

// Whether the lines lie closer on the picture, on the average, than two
// strokes and two blanks of pixels: the part of the picture the grid takes
// (within the rows labels may use) over the lines' length in pixels. The
// distances between the ends of the lines not smoothed yet settle it
// where they alone are long enough; else every line is smoothed and
// measured.
bool lines_run_together(std::span<KeptLevel* const> levels, int32_t nx, int32_t ny,
                        const nimbo::ContourStyle& style) {
    using namespace nimbo;
    constexpr double kApart = 4;
    const double W = PNLBLK.width, H = PNLBLK.height;
    if (!(W > 0) || !(H > 0) || levels.empty()) return false;
    std::vector<float> x{0, static_cast<float>(nx - 1)}, y{0, static_cast<float>(ny - 1)};
    CTRANS(x, y, 2, nx, ny);
    const PixelBox seen = label_area();
    const double wide = std::min<double>(std::max(x[0], x[1]) * W, seen.x1) -
                        std::max<double>(std::min(x[0], x[1]) * W, seen.x0);
    const double high = std::min<double>(std::max(y[0], y[1]) * H, seen.y1) -
                        std::max<double>(std::min(y[0], y[1]) * H, seen.y0);
    if (!(wide > 0) || !(high > 0)) return false;
    const auto measured = [&](const std::vector<PlotPoint>& l, double& length) {
        for (std::size_t k = 1; k < l.size(); ++k)
            length += std::hypot((l[k].x - l[k - 1].x) * W, (l[k].y - l[k - 1].y) * H);
    };
    // The least the lines' length can be, a thousandth of a pixel a line
    // given away for the rounding of the ends.
    double least = 0;
    for (KeptLevel* level : levels) {
        for (const std::vector<PlotPoint>& l : level->lines)
            measured(l, least);
        for (const ContourLine& line : level->traced.lines)
            least += std::max(0.0, smoothed_line_span(line, nx, ny, W, H) - 1.0e-3);
    }
    if (least * kApart > wide * high * (1 + 1.0e-9)) return true;
    double length = 0;
    for (KeptLevel* level : levels)
        for (const std::vector<PlotPoint>& l : level->smoothed_lines(nx, ny, style))
            measured(l, length);
    return length * kApart > wide * high;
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

    int32_t missing = 0;
    nimbo::GridStatsStatus st;
    GDSTAT(grid.data(), nx, ny, GMISS, missing, w.AMIN, w.AMAX, w.AMEAN, w.ASTD, st);
    if (st != nimbo::kNoFailure) {
        // The statistics' status is the log's: the user is told why
        // nothing is contoured, in the window's message row as on stderr.
        runlog::line(
            (ListLine("***** GDSTAT IER = ") << st.number() << " UNABLE TO PLOT CONTOUR...").str());
        say_nothing_drawn(st, w.AMIN);
        return;
    }

    DINIT();
    GINIT();
    HINIT();
    style.pattern = CLRSTA.pattern;
    if (style.pattern > 0) {
        style.dash_type = contour_dash_type(style.pattern);
        nimbo::DrawStatus line_status;
        GSLINE(style.dash_type, 1, 0, 2, line_status);
        nimbo::ignore_status(line_status); // the kernel's routines hand back no failure
    }

    const bool automatic = !(interval >= 1.0E-20f);
    const float asked = interval;
    ContourPlan plan = plan_contour_levels(w.AMIN, w.AMAX, interval, g_calls);
    if (!plan.ok) return;
    // The one line SLIN asks for, at a value the field does not reach (or
    // only at its greatest value), would leave the picture empty unsaid.
    if (MSCBLK.single_contour) {
        const auto value = static_cast<float>(MSCBLK.single_value);
        if (value < w.AMIN || value >= w.AMAX) {
            const std::string told =
                "SLIN " + number_text(value) + " PUTS NO LINE ON THE FIELD - ITS VALUES RUN FROM " +
                number_text(w.AMIN) + " TO " + number_text(w.AMAX) + " - NOTHING CONTOURED";
            runlog::line(told);
            outcome::failure(told);
            return;
        }
    }
    // An interval wider than the field's range may put no line within it
    // (CINT 2147483648 on heights): the picture would show nothing unsaid.
    // The levels begin a step above V0, and one at the greatest value is
    // not drawn.
    const auto first_level = [&] {
        return plan.V0 + std::max(1.0, std::ceil((w.AMIN - plan.V0) / plan.X)) * plan.X;
    };
    if (!MSCBLK.single_contour && plan.X > 0 && first_level() >= w.AMAX) {
        const std::string told =
            "CONTOUR INTERVAL " + number_text(static_cast<float>(drawn_interval(plan))) +
            " PUTS NO LINE BETWEEN THE FIELD'S LEAST AND GREATEST VALUES, " + number_text(w.AMIN) +
            " AND " + number_text(w.AMAX) + " - NOTHING CONTOURED";
        runlog::line(told);
        if (asked > 0)
            outcome::failure(told);
        else
            outcome::notice(told);
        return;
    }
    const ContourGrid prepared(grid, nx, ny);
    std::vector<ContourLevel> levels;
    // A wider interval keeps many of the levels of the one before: their
    // lines are kept and traced again only where the new step would put a
    // crossing elsewhere.
    std::deque<std::pair<double, KeptLevel>> kept;
    std::vector<KeptLevel*> of; // the kept lines of each level
    const auto trace_levels = [&] {
        levels = contour_levels(plan);
        of.assign(levels.size(), nullptr);
        std::vector<double> values;
        std::vector<std::size_t> wanting;
        for (std::size_t k = 0; k < levels.size(); ++k) {
            const auto at = std::find_if(kept.begin(), kept.end(), [&](const auto& e) {
                return e.first == levels[k].V && e.second.traced.same_for_step(plan.X);
            });
            if (at != kept.end())
                of[k] = &at->second;
            else
                values.push_back(levels[k].V), wanting.push_back(k);
        }
        std::vector<LevelLines> lines_of = prepared.lines(values, plan.X, missing);
        for (std::size_t j = 0; j < values.size(); ++j) {
            KeptLevel& level = kept.emplace_back(values[j], KeptLevel{}).second;
            level.traced = std::move(lines_of[j]);
            of[wanting[j]] = &level;
        }
    };
    trace_levels();
    // An interval of the field's own (none asked for) is widened, to the
    // next of 1, 2 and 5 times a power of ten, while its lines lie so close
    // on the picture (a small panel, a field of many small cells) that they
    // would run together into bands.
    for (int32_t wider = 0; automatic && wider < 8 && lines_run_together(of, nx, ny, style);
         ++wider) {
        float next = next_round_interval(plan.interval);
        const ContourPlan p = plan_contour_levels(w.AMIN, w.AMAX, next, g_calls);
        if (!p.ok) break;
        plan = p;
        trace_levels();
    }
    // The lines drawn leave the store (copied where a later level is the
    // same).
    std::vector<TracedLine> traced;
    for (std::size_t k = 0; k < levels.size(); ++k) {
        const auto later = of.begin() + static_cast<std::ptrdiff_t>(k) + 1;
        const bool again = std::find(later, of.end(), of[k]) != of.end();
        for (std::vector<PlotPoint>& points : of[k]->smoothed_lines(nx, ny, style))
            if (again)
                traced.push_back(TracedLine{points, k});
            else
                traced.push_back(TracedLine{std::move(points), k});
    }
    w.label_power = w.working_interval > 1.0e29f ? 0 : left_out_power(levels);
    draw_labelled_lines(traced, levels, style);
}

void SETQCV(nimbo::ContourIntervalStatus& status) {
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
        nimbo::FollowupStatus st;
        GETCOMMAND(answer, st);
        ignore_status(st); // taking an answer never fails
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
    status = nimbo::kNoFailure;
}
