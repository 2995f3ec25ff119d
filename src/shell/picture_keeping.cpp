#include "shell/picture_keeping.h"

#include <QImage>
#include <string>

#include "core/format/fortran_format.h"
#include "kit/image.h"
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

} // namespace

std::vector<QImage> nimbo::kept_pictures() {
    std::vector<QImage> pictures;
    for (int32_t panel = 1; panel <= (PNLBLK.panels == 4 ? 4 : 1); ++panel)
        pictures.push_back(read_image_file(kept_name(panel)));
    return pictures;
}

void nimbo::put_back_pictures(const std::vector<QImage>& pictures) {
    const int32_t current = current_window();
    for (std::size_t k = 0; k < pictures.size(); ++k) {
        if (pictures[k].isNull()) continue;
        WindowSelect(panel_window(static_cast<int32_t>(k) + 1));
        put_area_image(pictures[k]);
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
            continue;
        }
        // A panel resized since shows its picture scaled to the new size
        // until the next picture is drawn.
        const QSize kept = image_file_size(name);
        const QSize area = area_size();
        if (kept.isEmpty() || kept == area || area.isEmpty())
            IGrLoadImage(name);
        else
            put_area_image(read_image_file(name).scaled(area, Qt::IgnoreAspectRatio,
                                                        Qt::SmoothTransformation));
    }
    WindowSelect(current);
    trace("*****WINSAVELOAD END ");
}
