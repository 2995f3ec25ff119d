#include "maps/keeping.h"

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
    nimbo::forget_line_rows(); // the map covers them
    plan_routes().clrbar();
    trace("DUMPMP end");
}

std::span<const PixelBox> nimbo::kept_map_label_boxes() {
    choose_image();
    if (BGIMAGE.trimmed() != "PLAN.BMP") return {};
    return MAP_LABEL_BOXES;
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
    std::vector<unsigned char> rec;
    while (in.next(rec)) {
        if (rec.size() < 8) continue;
        const float x = get_f32(rec.data()), y = get_f32(rec.data() + 4);
        if (x < -190 || y < -190) continue;
        if (x > 999 && y > 999 && mode != 0) break;
        const StrokeStep s = decode_stroke(x, y);
        if (s.kind == StrokeStep::Draw)
            PLOT(s.x, s.y, 2);
        else if (s.kind == StrokeStep::Dot)
            PLOT(s.x, s.y, 4);
        else if (s.kind == StrokeStep::Move)
            PLOT(s.x, s.y, 3);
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
