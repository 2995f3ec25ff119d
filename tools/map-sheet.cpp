// Draws map backgrounds as the program shows them and saves them as PNG
// files, for looking at what the map drawing makes of the converted
// outlines: the `make run` sample (Lambert conformal) whole and about a
// centre, with the classic world map and with the map list, and a
// latitude/longitude grid.
//
//   map-sheet FOLDER    (a new program folder; the pictures are FOLDER/*.png)
#include <QImage>
#include <cstdio>
#include <filesystem>
#include <string>

#include "cli/options.h"
#include "command/records.h"
#include "core/console/statuses.h"
#include "core/nav/records.h"
#include "graphics/colours.h"
#include "graphics/pen.h"
#include "gridfile/opener.h"
#include "gridfile/records.h"
#include "kit/kit.h"
#include "kit/paths.h"
#include "kit/runlog.h"
#include "kit/surface.h"
#include "maps/keeping.h"
#include "maps/mapwindow.h"
#include "maps/records.h"
#include "pgdwriter/writer.h"
#include "planview/label_files.h"
#include "setup/user_files.h"
#include "shell/records.h"
#include "shell/settings.h"
#include "shell/statuses.h"

namespace fs = std::filesystem;
using namespace nimbo;

namespace {

bool open_file(const std::string& name) {
    DIRBUILD = {};
    OPNSTA = {};
    CMDLINE = "OPEN " + name;
    int32_t nx = 0, ny = 0;
    FileStatus status = kFileFailed;
    GRDOPN(true, nx, ny, status);
    return status == kNoFailure;
}

// The map about a centre (0 distance: the whole grid), saved as `name`.png.
void picture(const fs::path& dir, const char* name, float lat, float lon, float size) {
    MapWindowStatus status;
    SETQCN(lat, lon, size, status);
    ignore_status(status); // the set-up hands back no failure
    DUMPMP();
    const QImage image = window_image(kMainWindow);
    // Beside it, the middle of the picture three times enlarged.
    const QImage middle = image.copy(image.width() / 2 - 200, image.height() / 2 - 130, 400, 260)
                              .scaled(1200, 780, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    const std::string stem = (dir / name).string();
    if (!image.save(QString::fromStdString(stem + ".png"), "PNG") ||
        !middle.save(QString::fromStdString(stem + "-middle.png"), "PNG"))
        std::fprintf(stderr, "map-sheet: cannot write %s\n", stem.c_str());
}

// Settings as the event loop reads them before a line, then the map list
// or the classic world map.
void settings(bool list) {
    nimbo::SettingsStatus status;
    PROPERTIESLOAD(status);
    // Without the user files the standard settings stand: the sheet is drawn either way.
    nimbo::ignore_status(status);
    LOADCOLOR();
    SETBLK.standard_map = !list;
    SETBLK.hires_map = list;
}

} // namespace

constexpr const char* kUsage =
    "usage: map-sheet FOLDER\n"
    "Draws map backgrounds as the program shows them (the sample's Lambert map whole\n"
    "and about a centre, with the world map and with the map list, and a\n"
    "latitude/longitude grid) into FOLDER/*.png; FOLDER becomes a program folder.\n";

int main(int argc, char** argv) {
    if (auto stop = nimbo::tools::answer_options(argc, argv, "map-sheet", kUsage)) return *stop;
    if (argc != 2) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    int qt_argc = 1;
    kit_start(qt_argc, argv, true);
    const fs::path dir = fs::absolute(argv[1]);
    set_program_folder(dir, true);
    std::error_code ec;
    fs::copy(generated_folder() / "MAPFIL", dir / "MAPFIL",
             fs::copy_options::recursive | fs::copy_options::skip_existing, ec);
    if (ec || !setup::write_sample_folder(dir)) {
        std::fprintf(stderr, "map-sheet: cannot prepare %s (converted maps: %s)\n", dir.c_str(),
                     (generated_folder() / "MAPFIL").c_str());
        return 1;
    }
    runlog::open(dir / "MAP-SHEET.LOG");
    LBINIT();
    open_window(kMainWindow, 1300, 800);
    SETGRAPHICSPARMS();

    settings(false);
    if (!open_file("SAMPLE.PGD")) return 1;
    picture(dir, "sample-world", 0, 0, 0);
    picture(dir, "sample-centre", 40, 100, 20);
    settings(true);
    picture(dir, "sample-list", 0, 0, 0);
    picture(dir, "sample-list-centre", 40, 100, 20);

    // One-degree latitude/longitude grid, 150 W to 30 W, 10 N to 70 N.
    pgdwriter::FileSpec s;
    s.kgds = {0, 121, 61, 70000, -150000, 128, 10000, -30000, 1000, 1000, 64};
    s.fields.push_back(
        pgdwriter::formula_field("TEMP", " 500", 0, [](const pgdwriter::Point&) { return 1; }));
    if (!pgdwriter::write_pgd2(dir / "DATA" / "LATLON.PGD", s).ok) return 1;
    settings(false);
    if (!open_file("LATLON.PGD")) return 1;
    picture(dir, "latlon-world", 0, 0, 0);
    settings(true);
    picture(dir, "latlon-list-centre", 45, 90, 30);
    runlog::close();
    return 0;
}
