// A map on the sample from the converted Natural Earth outlines, as a user
// gets it: the program folder set up as the build's sample, the lines
// "OPEN SAMPLE.PGD", "PLOTGC 40 100 90 500" and "PRNT" through the command
// processor with the settings read before each line, as the shell does.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "command/processor.h"
#include "core/grid/gridstack.h"
#include "graphics/colours.h"
#include "gridfile/records.h"
#include "maps/map_fixture.h"
#include "setup/user_files.h"
#include "shell/entry.h"
#include "shell/settings.h"
#include "support/started_program.h"

// After the command headers: Qt's keywords are macros.
#include <QImage>

using namespace nimbo;
using namespace nimbo::testing;
namespace fs = std::filesystem;

namespace {

class MapRun : public MapFixture {
  protected:
    // Settings line 9, the map, as the user writes it.
    void name_map(const std::string& name) {
        const fs::path file = resolve("USER\\NIMBCFG.DAT");
        std::ifstream in(file, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        std::size_t at = 0;
        for (int k = 1; k < 9; ++k)
            at = text.find('\n', at) + 1;
        text.replace(at, text.find('\r', at) - at, name);
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    }
    // The picture the lines leave (PRNT saves it as Screen.bmp).
    QImage picture_of(std::initializer_list<const char*> lines) {
        runlog::clear_captured();
        for (const char* text : lines)
            EXPECT_EQ(command_line(text, true), kNoFailure) << text;
        EXPECT_FALSE(runlog::captured_contains("NOT FOUND"));
        return QImage(QString::fromStdString(resolve("Screen.bmp").string()));
    }
    // A pixel of the colour within one pixel of the position.
    static bool near(const QImage& screen, float lat, float lon, int32_t rgb) {
        int32_t ix = 0, iy = 0;
        pixel_of(lat, lon, ix, iy);
        for (int32_t dy = -1; dy <= 1; ++dy)
            for (int32_t dx = -1; dx <= 1; ++dx) {
                const QRgb c = screen.pixel(std::clamp(ix + dx, 0, screen.width() - 1),
                                            std::clamp(iy + dy, 0, screen.height() - 1));
                if (WRGB(qRed(c), qGreen(c), qBlue(c)) == rgb) return true;
            }
        return false;
    }
};

TEST_F(MapRun, SamplePictureWithWorldMapAndGreatCircle) {
    NIMBO_REQUIRE_CONVERTED_MAPS();
    ASSERT_NO_FATAL_FAILURE(start_on_sample(folder_.path()));
    name_map("WORLD");
    SETGRAPHICSPARMS();
    const QImage screen = picture_of({"OPEN SAMPLE.PGD", "PLOTGC 40 100 90 500", "PRNT"});
    EXPECT_EQ(MAPNAM.file.trimmed(), "MAPFIL\\WORLD.MAP");
    ASSERT_FALSE(screen.isNull());
    ASSERT_EQ(screen.width(), 1300);
    const auto near = [&](float lat, float lon, int32_t rgb) {
        return MapRun::near(screen, lat, lon, rgb);
    };
    // A Florida coast vertex of WORLD.MAP (80.1 W, 27.0 N; the converter's
    // test finds it in the outlines), a dot of the grid (on its lines every
    // 10 or 20 degrees), the great circle.
    EXPECT_TRUE(near(27.0f, 80.1f, CLRSTA.map_rgb));
    EXPECT_TRUE(near(40, 80, CLRSTA.grid_rgb));
    EXPECT_TRUE(near(40, 100, named_colour("RED")));
}

// The default settings name the map list: North America shows its state
// lines (the Kansas-Colorado line at 102.05 W) in the map colour, the
// coasts in the list's blue.
TEST_F(MapRun, DefaultMapListShowsStateLines) {
    NIMBO_REQUIRE_CONVERTED_MAPS();
    ASSERT_NO_FATAL_FAILURE(start_on_sample(folder_.path()));
    SETGRAPHICSPARMS();
    const QImage screen = picture_of({"OPEN SAMPLE.PGD", "PLOTGC 30 80 90 100", "PRNT"});
    ASSERT_FALSE(screen.isNull());
    EXPECT_TRUE(near(screen, 38.0f, 102.05f, CLRSTA.map_rgb));
    EXPECT_TRUE(near(screen, 39.5f, 102.05f, CLRSTA.map_rgb));
    EXPECT_TRUE(near(screen, 27.0f, 80.1f, named_colour("BLUE")));
}

} // namespace
