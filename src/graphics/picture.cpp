#include "graphics/picture.h"

#include <string>

#include "core/console/run_outcome.h"
#include "core/format/fixed_text.h"
#include "core/state/panels.h"
#include "graphics/records.h"
#include "kit/image.h"
#include "kit/messagebox.h"
#include "kit/os.h"
#include "kit/paths.h"
#include "kit/surface.h"

namespace {

std::string stripped(std::string_view s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(' ');
    return std::string(s.substr(first, last - first + 1));
}

// Makes the main window current while the whole-window switch is on, and
// the panel current again afterwards.
class WholeWindow {
  public:
    WholeWindow() : panel_(nimbo::current_window()) {
        if (nimbo::PNLBLK.whole_window) WindowSelect(nimbo::kMainWindow);
    }
    ~WholeWindow() {
        if (nimbo::PNLBLK.whole_window) WindowSelect(panel_);
    }

  private:
    int32_t panel_;
};

} // namespace

void SAVEBMP(std::string_view name) {
    using namespace nimbo;
    WholeWindow whole;
    const std::string dir = stripped(SETBLK.print_dir.view());
    if (!IOsExists(dir)) {
        WMessageBox(kButtonsOk, kIconExclamation, 1, "ERROR - PRINT DIRTECTORY NOT FOUND ",
                    "Error");
        outcome::failure("PICTURE NOT SAVED - THE PRINT DIRECTORY " + dir + " IS NOT FOUND");
        return;
    }
    // The name comes from a command: it names a file of the print directory
    // and nothing beside or above it.
    const std::string file = stripped(name);
    if (file.find_first_of("/\\") != std::string::npos || file.find("..") != std::string::npos) {
        WMessageBox(kButtonsOk, kIconExclamation, 1,
                    "ERROR - PICTURE NAME MUST NOT LEAVE THE PRINT DIRECTORY ", "Error");
        outcome::failure("PICTURE NOT SAVED - THE NAME " + file +
                         " LEAVES THE PRINT DIRECTORY - PICTURES ARE SAVED IN " +
                         resolve(dir).string() + " UNDER A NAME ALONE");
        return;
    }
    IGrArea(0, 0, 1, 1);
    const std::string path = dir + file + stripped(SETBLK.picture_type.view());
    IGrSaveImage(path);
    if (!last_image_ok()) outcome::failure("PICTURE NOT SAVED AS " + path);
}

void PRINTSCREEN() {
    using namespace nimbo;
    WholeWindow whole;
    const std::string screen = resolve("Screen.bmp").string();
    IGrArea(0, 0, 1, 1);
    IGrSaveImage(screen);
    // With the page device "POST" the print goes to a file beside it.
    IGrPrintImage(screen, PAGOPT.device == "POST" ? resolve("Screen.pdf").string() : "");
    if (!last_image_ok())
        outcome::failure("NOTHING PRINTED - NO PRINTER; THE PICTURE IS KEPT IN " + screen);
}
