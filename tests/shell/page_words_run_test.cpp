// The page and panel words of command lines in a started run, headless on
// the sample: a page saved and shown again on a fresh picture, the layout
// switch, the choice of the current panel and their pictures.
#include <gtest/gtest.h>

#include <QImage>
#include <array>
#include <filesystem>
#include <string>

#include "command/flag_words.h"
#include "command/statuses.h"
#include "core/grid/gridstack.h"
#include "graphics/pen.h"
#include "graphics/records.h"
#include "kit/image.h"
#include "kit/main_window.h"
#include "kit/menu_state.h"
#include "kit/paths.h"
#include "kit/surface.h"
#include "setup/user_files.h"
#include "shell/entry.h"
#include "shell/products.h"
#include "shell/records.h"
#include "support/fixtures.h"

namespace nimbo {
namespace {

namespace fs = std::filesystem;

class PageWordsRun : public testing::NimboTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(setup::write_sample_folder(folder_.path()));
        close_all_windows();
        std::string reason;
        ASSERT_TRUE(start_up(reason)) << reason;
        ignore_status(run("OPEN SAMPLE.PGD"));
    }
    void TearDown() override { shut_down(); }

    // A line's status; most tests check what the line did instead.
    static LineStatus run(const char* text) {
        C555 line(text);
        return run_command_line(line);
    }
    static bool exists(const char* name) { return image_file_exists(name); }
    static int32_t checked(int32_t item) { return WMenuGetState(item, kItemChecked); }
};

TEST_F(PageWordsRun, SavedPageComesBackOnAFreshPicture) {
    ignore_status(run("POPT NONS"));
    EXPECT_EQ(PAGOPT.option, 'S');
    ignore_status(run("SAVE ABCD"));
    EXPECT_EQ(PAGUNT, 1);
    ignore_status(run("HGHT"));
    ignore_status(run("ENDS"));
    EXPECT_EQ(PAGUNT, 0);
    const QImage drawn = window_image(kMainWindow);

    CLRSCRN();
    ignore_status(run("ABCD;"));
    const QImage shown = window_image(kMainWindow);
    ASSERT_EQ(shown.size(), drawn.size());
    // The same picture.
    int differing = 0, inked = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            differing += shown.pixel(x, y) != drawn.pixel(x, y);
            inked += shown.pixel(x, y) != qRgb(255, 255, 255);
        }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(inked, 1000);
}

TEST_F(PageWordsRun, FourPanelsChooseOneAndBack) {
    // Each panel word alone on its line succeeds: it draws nothing and
    // needs nothing drawn.
    EXPECT_EQ(run("WIN3"), kNoFailure); // one panel: nothing
    EXPECT_EQ(PNLBLK.panel, 1);
    EXPECT_EQ(checked(40147), 0);

    discard_image_file("DA.BMP");
    EXPECT_EQ(run("4PNL"), kNoFailure);
    EXPECT_EQ(PNLBLK.panels, 4);
    EXPECT_EQ(main_window_state().panels, 4);
    for (const char* name : {"DA1.BMP", "DA2.BMP", "DA3.BMP", "DA4.BMP"})
        EXPECT_TRUE(exists(name)) << name;
    EXPECT_EQ(WMenuGetState(40148, kItemEnabled), 1);

    EXPECT_EQ(run("WIN3"), kNoFailure);
    EXPECT_EQ(PNLBLK.panel, 3);
    EXPECT_EQ(current_window(), 3);
    for (int32_t item = 40145; item <= 40148; ++item)
        EXPECT_EQ(checked(item), item == 40147 ? 1 : 0) << item;
    EXPECT_EQ(WMenuGetState(40144, kItemEnabled), 1);

    discard_image_file("DA.BMP");
    EXPECT_EQ(run("1PNL"), kNoFailure);
    EXPECT_EQ(PNLBLK.panels, 1);
    EXPECT_FALSE(window_exists(4));
    EXPECT_TRUE(exists("DA.BMP"));
    EXPECT_EQ(checked(40144), 0);
    EXPECT_EQ(checked(40145), 1);
    EXPECT_EQ(WMenuGetState(40146, kItemEnabled), 0);
}

TEST_F(PageWordsRun, FourPanelWordGivesTheLastPanelAsItsIndex) {
    std::array<C10, 2> words{C10("TEMP"), C10("4PNL")};
    std::array<char, 2> delims{' ', ' '};
    const auto flag = [&](int32_t& index) {
        int16_t ngrid = 0;
        int32_t consumed = 0;
        nimbo::FlagStatus result;
        FLGSET(GRDSTK, 4, 3, ngrid, words, delims, index, consumed, result, 10);
        return result;
    };
    int32_t index = 2;
    EXPECT_EQ(flag(index), nimbo::kFlagHandled);
    EXPECT_EQ(PNLBLK.panels, 4);
    EXPECT_EQ(index, 4);
    index = 2; // the layout is on already: nothing, the index kept
    EXPECT_EQ(flag(index), nimbo::kFlagHandled);
    EXPECT_EQ(index, 2);
}

} // namespace
} // namespace nimbo
