#include "shell/picture_keeping.h"

#include <QImage>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/format/fortran_format.h"
#include "graphics/label_layout.h"
#include "graphics/records.h"
#include "kit/image.h"
#include "kit/kit.h"
#include "kit/picture_boxes.h"
#include "kit/recorder.h"
#include "kit/surface.h"
#include "kit/trace.h"
#include "shell/records.h"

using namespace nimbo;

int32_t nimbo::panel_window(int32_t panel) {
    return PNLBLK.panels == 4 ? panel : kMainWindow;
}

void nimbo::select_panel_window() {
    WindowSelect(panel_window(PNLBLK.panel));
}

namespace {

// The name a panel's picture is kept under.
std::string kept_name(int32_t panel) {
    return PNLBLK.panels == 4 ? "DA" + std::to_string(panel) + ".BMP" : "DA.BMP";
}

// The parts of a panel's picture that a window over it keeps clear of: the
// rows above the picture's label area (its title rows) and below it (its
// colour strip), the box of what is drawn between them (the map with its
// labels, a section's frame), and the cells of either that hold ink.
PictureBoxes drawn_parts(const QImage& picture) {
    const int W = picture.width(), H = picture.height();
    const PixelBox a = label_area(); // rows counted up from the bottom
    const int top = std::clamp(H - static_cast<int>(std::ceil(a.y1)), 0, H);
    const int bottom = std::clamp(H - static_cast<int>(std::floor(a.y0)), top, H);
    PictureBoxes parts{{QRect(0, 0, W, top), QRect(0, bottom, W, H - bottom)}, {}, {}};
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    const int32_t b = CLRSTA.background_rgb; // red in the low byte
    const QRgb blank = qRgb(b & 0xff, (b >> 8) & 0xff, (b >> 16) & 0xff) | 0xff000000u;
    constexpr int kCell = InkCells::kCell;
    const int columns = (W + kCell - 1) / kCell, rows = (H + kCell - 1) / kCell;
    std::vector<uint8_t> cells(static_cast<std::size_t>(columns) * rows, InkCells::kBlank);
    int x0 = W, x1 = -1, y0 = H, y1 = -1;
    for (int y = 0; y < H; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        const bool drawing = y >= top && y < bottom;
        uint8_t* cell_row = cells.data() + static_cast<std::size_t>(y / kCell) * columns;
        for (int x = 0; x < W; ++x) {
            if ((row[x] | 0xff000000u) == blank) continue;
            // A cell inked in the rows counts as theirs, the more to be kept.
            uint8_t& cell = cell_row[x / kCell];
            if (!drawing)
                cell = InkCells::kRows;
            else if (cell == InkCells::kBlank)
                cell = InkCells::kDrawing;
            if (!drawing) continue;
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = y;
        }
    }
    if (x1 >= x0) parts.drawings.emplace_back(QPoint(x0, y0), QPoint(x1, y1));
    parts.ink = InkCells(columns, rows, cells);
    return parts;
}

} // namespace

std::vector<KeptPicture> nimbo::kept_pictures() {
    const int32_t current = current_window();
    std::vector<KeptPicture> pictures;
    for (int32_t panel = 1; panel <= (PNLBLK.panels == 4 ? 4 : 1); ++panel) {
        WindowSelect(panel_window(panel));
        pictures.push_back({read_image_file(kept_name(panel)), shown_rows()});
    }
    WindowSelect(current);
    return pictures;
}

void nimbo::put_back_pictures(const std::vector<KeptPicture>& pictures) {
    const int32_t current = current_window();
    for (std::size_t k = 0; k < pictures.size(); ++k) {
        if (pictures[k].image.isNull()) continue;
        WindowSelect(panel_window(static_cast<int32_t>(k) + 1));
        put_area_image(pictures[k].image);
        put_back_rows(pictures[k].rows);
    }
    WindowSelect(current);
    WINSAVELOAD(1);
}

void WINSAVELOAD(int32_t mode) {
    record_call("WINSAVELOAD", {double(mode)});
    if (mode != 1 && mode != 2) return;
    const int32_t current = current_window();
    trace((ListLine("*****WINSAVELOAD STARTING ") << mode << current << PNLBLK.panels).str());
    const bool four = PNLBLK.panels == 4;
    for (int32_t panel = 1; panel <= (four ? 4 : 1); ++panel) {
        WindowSelect(panel_window(panel));
        const std::string name = kept_name(panel);
        if (mode == 1) {
            keep_area_image(name);
            // What a window over the panel keeps off, on a real window.
            if (!is_headless())
                note_picture_boxes(panel_window(panel),
                                   drawn_parts(window_image(panel_window(panel))));
            continue;
        }
        // A panel resized since shows its picture scaled to the new size
        // until the next picture is drawn.
        load_area_image_fitted(name);
    }
    WindowSelect(current);
    trace("*****WINSAVELOAD END ");
}
