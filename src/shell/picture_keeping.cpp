#include "shell/picture_keeping.h"

#include <QImage>
#include <array>
#include <string>

#include "core/format/fortran_format.h"
#include "kit/image.h"
#include "kit/recorder.h"
#include "kit/surface.h"
#include "kit/trace.h"
#include "shell/records.h"

using namespace nimbo;

namespace {

// The pictures kept in memory: index 0 the one-panel picture, 1 to 4 the
// panels of the four-panel layout. A load takes the copy, so a picture
// comes back without reading its file; the file is read only when there is
// no copy.
std::array<QImage, 5>& kept() {
    static std::array<QImage, 5> pictures;
    return pictures;
}

} // namespace

int32_t nimbo::panel_window(int32_t panel) {
    return PNLBLK.panels == 4 ? panel : kMainWindow;
}

void nimbo::select_panel_window() {
    WindowSelect(panel_window(PNLBLK.panel));
}

void nimbo::forget_kept_pictures() {
    kept() = {};
}

void WINSAVELOAD(int32_t mode) {
    record_call("WINSAVELOAD", {double(mode)});
    if (mode != 1 && mode != 2) return;
    const int32_t current = current_window();
    trace((ListLine("*****WINSAVELOAD STARTING ") << mode << current << PNLBLK.panels).str());
    const bool four = PNLBLK.panels == 4;
    for (int32_t panel = 1; panel <= (four ? 4 : 1); ++panel) {
        WindowSelect(panel_window(panel));
        const std::string name = four ? "DA" + std::to_string(panel) + ".BMP" : "DA.BMP";
        QImage& copy = kept()[four ? static_cast<std::size_t>(panel) : 0];
        if (mode == 1) {
            IGrSaveImage(name, &copy);
        } else if (!copy.isNull()) {
            // A panel resized since shows its picture scaled to the new size
            // until the next picture is drawn.
            const QSize area = area_size();
            put_area_image(
                copy.size() == area || area.isEmpty()
                    ? copy
                    : copy.scaled(area, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        } else {
            IGrLoadImage(name);
        }
    }
    WindowSelect(current);
    trace("*****WINSAVELOAD END ");
}
