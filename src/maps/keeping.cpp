#include "maps/keeping.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "core/console/textrows.h"
#include "core/io/binio.h"
#include "core/nav/records.h"
#include "core/state/panels.h"
#include "core/state/run_flags.h"
#include "graphics/colours.h"
#include "graphics/framed_file.h"
#include "graphics/grftxt.h"
#include "graphics/label_layout.h"
#include "graphics/pen.h"
#include "graphics/plan_routes.h"
#include "graphics/records.h"
#include "graphics/strokes.h"
#include "kit/image.h"
#include "kit/kept_fill.h"
#include "kit/kit.h"
#include "kit/paths.h"
#include "kit/presentation.h"
#include "kit/surface.h"
#include "kit/trace.h"
#include "maps/records.h"

using namespace nimbo;

namespace {

// The picture of the current display kind; another kind keeps the name.
void choose_image() {
    switch (MODBLK.display_kind) {
    case 1:
        BGIMAGE = "PLAN.BMP";
        break;
    case 2:
        BGIMAGE = "CROS.BMP";
        break;
    case 3:
        BGIMAGE = "TIME.BMP";
        break;
    default:
        break;
    }
}

// The stroke file that a replay mode reads: mode 0 the grid (recording
// state 2), 1 the outlines (1), 2 the section line (3), 3 and 4 the cross-
// and time-section pictures (4 and 5).
std::string_view replay_file(int32_t mode) {
    return stroke_file_name(mode == 0 ? 2 : mode == 1 ? 1 : mode + 1);
}

void replay(int32_t mode, int32_t colour, int32_t line_type) {
    IGrLineType(line_type);
    DMPMAP(mode, colour);
}

// Whether the kept picture is a plan view's map, whose outlines, grid and
// degree labels belong inside the map area alone: the title rows of the
// line being drawn (as many as it has groups) and the colour bar's rows
// are no part of it, though the map was kept under fewer title rows.
bool on_plan_map() {
    choose_image();
    return BGIMAGE.trimmed() == "PLAN.BMP" && drawing_a_map();
}

// The kept map's degree labels that the title rows or the colour bar's
// rows reach (all of them, or those wholly inside the map area): a label
// goes whole, never cut.
std::vector<PixelBox> map_labels(bool reached) {
    std::vector<PixelBox> r;
    const PixelBox area = label_area();
    for (const PixelBox& b : MAP_LABEL_BOXES) {
        const bool inside = b.y0 >= area.y0 && b.y1 <= area.y1;
        if (inside != reached) r.push_back(b);
    }
    return r;
}

// Clears what the kept picture holds beyond the map area: the title and
// colour bar rows, and the degree labels they reach.
void clear_off_map() {
    const int32_t W = PNLBLK.width, H = PNLBLK.height;
    const auto clear = [&](const PixelBox& b) {
        const auto x1 = static_cast<int32_t>(std::floor(std::max(b.x0, 0.0f)));
        const auto x2 = static_cast<int32_t>(std::ceil(std::min(b.x1, static_cast<float>(W))));
        const auto y1 = static_cast<int32_t>(
            std::max(0.0f, static_cast<float>(H) - std::ceil(std::min(b.y1, 1.0e6f))));
        const auto y2 =
            static_cast<int32_t>(static_cast<float>(H) - 1 - std::floor(std::max(b.y0, -1.0e6f)));
        if (x2 >= x1 && y2 >= y1)
            WindowClear(CLRSTA.background_rgb, x1, y1, x2, std::min(y2, H - 1));
    };
    for (const PixelBox& b : title_and_bar_rows())
        clear(b);
    for (const PixelBox& b : map_labels(true))
        clear(b);
}

} // namespace

void DUMPMP() {
    trace("DUMPMP start");
    // A new picture: no lines or labels yet but the map's own, no key and
    // no fill.
    forget_colour_key();
    forget_kept_fill();
    LABEL_BOARD.clear();
    // The degree labels with their clearance: the lines of the pictures
    // drawn on the map break that far off them.
    for (const PixelBox& b : kept_map_label_boxes())
        LABEL_BOARD.add_box(b.grown(kMapLabelClearance));
    LABEL_BOARD.new_field();
    PLOTPX(0, 0, 18);
    DMPXYMAP();
    if (on_plan_map()) clear_off_map();
    nimbo::forget_line_rows(); // the map covers them
    plan_routes().clrbar();
    trace("DUMPMP end");
}

std::vector<PixelBox> nimbo::kept_map_label_boxes() {
    choose_image();
    if (BGIMAGE.trimmed() != "PLAN.BMP") return {};
    return drawing_a_map() ? map_labels(false) : MAP_LABEL_BOXES;
}

void DMPXYMAP() {
    choose_image();
    IGrLoadImage(BGIMAGE.trimmed());
}

void XFERMAP(int32_t mode) {
    trace("XFERMAP start");
    const ClrSta& c = CLRSTA;
    SETCOLR(0);
    // The drawing window: the current panel's in the four-panel layout.
    WindowSelect(PNLBLK.panels == 4 ? PNLBLK.panel : kMainWindow);
    if (mode == 1) {
        if (MODBLK.display_kind == 1 && MODBLK.recording_state > 2)
            replay(2, c.section_rgb, c.section_type);
        choose_image();
        IGrArea(0, 0, 1, 1);
        IGrUnitsToPixels(1, 1, PNLBLK.width, PNLBLK.height);
        keep_area_image(BGIMAGE.trimmed());
        nimbo::forget_line_rows(); // the map drawn anew covers them
        if (!AUTFLG && CAPTURE_PAUSE && !is_headless()) TWAIT(-2);
    } else if (mode == 2) {
        PLOTPX(0, 0, 18);
        replay(1, c.map_rgb, c.map_type);
        replay(0, c.grid_rgb, c.grid_type);
        if (MODBLK.recording_state > 2) replay(2, c.section_rgb, c.section_type);
    }
    trace("XFERMAP end");
}

nimbo::CapturesWithoutPause::CapturesWithoutPause() : was_(CAPTURE_PAUSE) {
    CAPTURE_PAUSE = false;
}

nimbo::CapturesWithoutPause::~CapturesWithoutPause() {
    CAPTURE_PAUSE = was_;
}

void DMPMAP(int32_t mode, int32_t colour) {
    // A series still being recorded is read as far as it has come.
    flush_stroke_recording();
    const auto path = resolve(replay_file(mode));
    {
        FramedWriter created; // a missing file is created empty
        created.open(path, true);
    }
    FramedReader in;
    if (!in.open(path)) return;
    IGrColourN(colour);
    // Over a plan view the strokes stay inside the map area, clear of the
    // degree labels that the title rows reach (which the picture left out).
    std::vector<PixelBox> gaps;
    if (mode <= 2 && on_plan_map()) {
        const float sx = 1.0f / static_cast<float>(std::max(PNLBLK.width, 1));
        const float sy = 1.0f / static_cast<float>(std::max(PNLBLK.height, 1));
        for (const PixelBox& b : title_and_bar_rows(true))
            gaps.push_back(b);
        for (const PixelBox& b : map_labels(true))
            gaps.push_back({b.x0 * sx, b.y0 * sy, b.x1 * sx, b.y1 * sy});
    }
    const std::span<const PixelBox> off = gaps;
    std::vector<std::pair<double, double>> keep;
    float lx = 0, ly = 0; // the pen's last point
    bool at = true;
    const auto draw_to = [&](float x, float y) {
        if (off.empty()) return PLOT(x, y, 2);
        const float ax = lx, ay = ly;
        at = draw_outside_boxes(ax, ay, x, y, off, at, keep, [&](double t, bool move) {
            const auto f = static_cast<float>(t);
            PLOT(std::lerp(ax, x, f), std::lerp(ay, y, f), move ? 3 : 2);
        });
    };
    const auto outside = [&](float x, float y) {
        return std::none_of(off.begin(), off.end(), [&](const PixelBox& b) {
            return b.contains({x, y});
        });
    };
    std::vector<unsigned char> rec;
    while (in.next(rec)) {
        if (rec.size() < 8) continue;
        const float x = get_f32(rec.data()), y = get_f32(rec.data() + 4);
        if (x < -190 || y < -190) continue;
        if (x > 999 && y > 999 && mode != 0) break;
        const StrokeStep s = decode_stroke(x, y);
        if (s.kind == StrokeStep::Draw) {
            draw_to(s.x, s.y);
        } else if (s.kind == StrokeStep::Dot) {
            at = outside(s.x, s.y);
            if (at) PLOT(s.x, s.y, 4);
        } else if (s.kind == StrokeStep::Move) {
            PLOT(s.x, s.y, 3);
            at = true;
        } else {
            continue;
        }
        lx = s.x, ly = s.y;
    }
}

void REDRAWBG() {
    trace("REDRAWBG start");
    PNLBLK.redraw = 1;
    switch (MODBLK.display_kind) {
    case 1:
        XFERMAP(2);
        break;
    case 2:
        DMPMAP(3, CLRSTA.grid_rgb);
        break;
    case 3:
        DMPMAP(4, CLRSTA.grid_rgb);
        break;
    default:
        break;
    }
    PNLBLK.redraw = 0;
    trace("REDRAWBG end");
}
