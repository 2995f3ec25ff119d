// A custom polar-stereographic grid over the sample, as a user gets it: the
// map covers the whole custom grid and the fields come on 50 x 50 points.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "command/griddump.h"
#include "command/processor.h"
#include "core/grid/gridstack.h"
#include "core/nav/gdswiz.h"
#include "graphics/colours.h"
#include "kit/image.h"
#include "kit/menu_state.h"
#include "maps/map_fixture.h"
#include "setup/user_files.h"
#include "shell/entry.h"
#include "shell/settings.h"
#include "support/program_run.h"
#include "support/started_program.h"

// After the command headers: Qt's keywords are macros.
#include <QImage>

using namespace nimbo;
using namespace nimbo::testing;

namespace {

class CustomGridRun : public MapFixture {
  protected:
    void line(const char* text) { EXPECT_EQ(command_line(text, true), kNoFailure) << text; }
    std::vector<DumpedGrid> dump_temp() {
        std::filesystem::remove(resolve("GRIDS.OUT"));
        line("DUMP TEMP");
        close_grid_dump();
        return dumped_grids(resolve("GRIDS.OUT"));
    }
};

TEST_F(CustomGridRun, PolarGridCoversTheMapAndTheFields) {
    ASSERT_NO_FATAL_FAILURE(start_on_sample(folder_.path()));
    SETGRAPHICSPARMS();
    line("OPEN SAMPLE.PGD");
    const auto own = dump_temp();
    ASSERT_EQ(own.size(), 1u);

    line("CSTMGRID NPST 60 -100 30");
    const auto custom = dump_temp();
    ASSERT_EQ(custom.size(), 1u);
    EXPECT_EQ(custom[0].nx, 50);
    EXPECT_EQ(custom[0].ny, 50);
    for (int32_t item = 40137; item <= 40142; ++item)
        EXPECT_EQ(WMenuGetState(item, kItemEnabled), 0) << item;

    // The map is centred on the custom grid's centre.
    const GridWindow& w = PNLBLK.keep.window;
    // Where 60 N 100 W lies on the custom grid, from its description alone.
    Kgds k = KGDBLK.custom_KGDS;
    float x = 0, y = 0, lon = -100, lat = 60;
    int32_t nret = 0;
    GDSWIZ(k, -1, 1, -9999, {&x, 1}, {&y, 1}, {&lon, 1}, {&lat, 1}, nret);
    ASSERT_EQ(nret, 1);
    int32_t ix = 0, iy = 0;
    IGrUnitsToPixels((x - w.XLLFT) / (w.XURHT - w.XLLFT), (y - w.YLLFT) / (w.YURHT - w.YLLFT), ix,
                     iy);
    iy = PNLBLK.height - 1 - iy;
    const QImage plan = read_image_file("PLAN.BMP");
    ASSERT_FALSE(plan.isNull());
    if (const char* keep = std::getenv("NIMBO_KEEP_PICTURES"))
        plan.save(QString::fromStdString(std::string(keep) + "/custom_npst_plan.png"));
    bool dot = false;
    for (int32_t dy = -1; dy <= 1; ++dy)
        for (int32_t dx = -1; dx <= 1; ++dx) {
            const QRgb c = plan.pixel(std::clamp(ix + dx, 0, plan.width() - 1),
                                      std::clamp(iy + dy, 0, plan.height() - 1));
            dot = dot || WRGB(qRed(c), qGreen(c), qBlue(c)) == CLRSTA.grid_rgb;
        }
    EXPECT_TRUE(dot) << ix << " " << iy;

    line("CSTMGRID 9999");
    const auto back = dump_temp();
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].nx, own[0].nx);
    EXPECT_EQ(back[0].ny, own[0].ny);
}

} // namespace
