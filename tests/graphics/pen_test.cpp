/*
 * Checks how the window size becomes the drawing geometry, and how pen calls become both window
 * drawing and page records. SETGRAPHICSPARMS has to run after the window is opened and the panel
 * count is set, because it derives its values from them. PLOT takes fractions of the window with y
 * upwards, PLOTPX takes pixels, and both write to the same page. Drawing is checked through a
 * saved image or the recorded calls, the page by decoding its records.
 */
#include <QImage>
#include <gtest/gtest.h>

#include "core/io/binio.h"
#include "graphics/colours.h"
#include "graphics/records.h"
#include "graphics_fixture.h"
#include "kit/image.h"
#include "kit/recorder.h"
#include "shell/records.h"

namespace {

using nimbo::PNLBLK;
using nimbo::testing::GraphicsTest;

// The fields in file order. In the file they are packed into 16 bytes with pen at offset 10, while
// the compiler aligns pen in this struct, so a record cannot be copied over it as a block.
struct PenRecord {
    float x, y;
    int16_t colour;
    int32_t pen;
    int16_t overlay;
};

std::vector<PenRecord> pen_records(const std::filesystem::path& p) {
    std::vector<PenRecord> out;
    for (const auto& r : GraphicsTest::records(p)) {
        EXPECT_EQ(r.size(), 16u);
        out.push_back({nimbo::get_f32(&r[0]), nimbo::get_f32(&r[4]), nimbo::get_i16(&r[8]),
                       nimbo::get_i32(&r[10]), nimbo::get_i16(&r[14])});
    }
    return out;
}

TEST_F(GraphicsTest, GraphicsAreaGeometryFollowsPanelSize) {
    struct Case {
        int32_t w, h, panels;
        int32_t cw, rh;
        float size_factor;
    };
    // The last two cases differ only in the panel count: the text cell stays 8 by 14, while the
    // symbol sizes shrink to a quarter, BRBBAS for example from 20 to 5.
    for (const Case& c :
         {Case{1300, 658, 1, 6, 12, 1}, Case{1279, 647, 1, 6, 14, 1}, Case{1200, 700, 1, 8, 13, 1},
          Case{1000, 800, 1, 8, 14, 1}, Case{1000, 800, 4, 8, 14, 0.25f}}) {
        nimbo::open_window(nimbo::kMainWindow, c.w, c.h);
        PNLBLK.panels = c.panels;
        SETGRAPHICSPARMS();
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " panels " << c.panels);
        EXPECT_EQ(PNLBLK.width, c.w);
        EXPECT_EQ(PNLBLK.height, c.h);
        EXPECT_EQ(PNLBLK.char_width, c.cw);
        EXPECT_EQ(PNLBLK.row_height, c.rh);
        // Whole rows only: 800 / 14 gives 57. The height of one row as a fraction of the window is
        // 14 / 800 = 0.0175.
        EXPECT_EQ(PNLBLK.text_rows, c.h / c.rh);
        EXPECT_FLOAT_EQ(PNLBLK.row_world, c.rh * (1.0f / c.h));
        EXPECT_FLOAT_EQ(PNLBLK.cell_width, (c.cw + 2) * (1.0f / c.w));
        EXPECT_FLOAT_EQ(PNLBLK.rows_fit, static_cast<float>(c.h / c.rh));
        EXPECT_FLOAT_EQ(nimbo::DRWBLK.BRBBAS, 20 * c.size_factor);
        EXPECT_FLOAT_EQ(nimbo::DRWBLK.SYMWFC, 1.4f * c.size_factor);
        EXPECT_FLOAT_EQ(nimbo::DRWBLK.size_words[1], 13.5f * c.size_factor);
        EXPECT_FLOAT_EQ(nimbo::DRWBLK.TXTSIZ, static_cast<float>(c.rh - 2));
        EXPECT_EQ(nimbo::SKWBLK.right, c.w - 100);
        EXPECT_EQ(nimbo::VIEWPT.top, c.h);
    }
}

TEST_F(GraphicsTest, PlotDrawsDiagonalFromLowerLeftInPaletteColour) {
    // Colour numbers start at 1 and the palette at 0, so colour 3 uses entry 2.
    nimbo::CLRSTA.palette[2] = WRGB(0, 128, 0);
    SETCOLR(3);
    PLOT(0, 0, 3);
    PLOT(1, 1, 2);
    IGrSaveImage("DIAG.PNG");
    const QImage img(QString::fromStdString(nimbo::resolve("DIAG.PNG").string()));
    ASSERT_EQ(img.size(), QSize(1000, 800));
    const QRgb green = qRgb(0, 128, 0);
    // Image rows count down from the top, so the world point 0, 0 is in row 799 of 800.
    EXPECT_EQ(img.pixel(0, 799), green);   // lower left
    EXPECT_EQ(img.pixel(999, 0), green);   // upper right
    EXPECT_EQ(img.pixel(500, 399), green); // middle
    EXPECT_EQ(img.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(img.pixel(999, 799), qRgb(255, 255, 255));
}

TEST_F(GraphicsTest, PenCodesDrawAndRecordAsTheirTableSays) {
    const auto page = open_page();
    nimbo::OVLCNT = 2;
    // The index is set directly because SETCOLR would write a colour record of its own to the open
    // page and shift the record numbers below.
    nimbo::CLRSTA.index = 7;
    nimbo::Recorder rec;
    PLOT(0.5f, 0.5f, 999); // nothing at all
    EXPECT_TRUE(rec.calls().empty());
    PLOT(0.1f, 0.2f, 3);
    PLOT(0.3f, 0.4f, 2);
    // Each of these pens draws a dot with two window calls but leaves one record.
    for (int32_t dot : {1, 0, -3})
        PLOT(0.6f, 0.7f, dot);
    PLOT(0.6f, 0.7f, 19);    // recorded only
    PLOTPX(10.9f, 20.2f, 3); // truncated to pixels 10, 20
    PLOTPX(0, 0, 18);        // panel size
    PLOTPX(5, 5, 999);       // recorded, not drawn

    std::vector<std::string> names;
    for (const auto& c : rec.calls())
        names.push_back(c.name);
    const std::vector<std::string> want = {"IGrMoveTo", "IGrLineTo", "IGrMoveTo",
                                           "IGrLineTo", "IGrMoveTo", "IGrLineTo",
                                           "IGrMoveTo", "IGrLineTo", "IGrMoveTo"};
    EXPECT_EQ(names, want);
    for (std::size_t i : {2u, 4u, 6u}) { // each dot: a move and a draw to one point
        EXPECT_EQ(rec.calls()[i].args, rec.calls()[i + 1].args);
    }

    const auto r = pen_records(page);
    // Two for the line, three for the dots, one for pen 19 and three from PLOTPX. Pen 999 leaves a
    // record through PLOTPX but none through PLOT.
    ASSERT_EQ(r.size(), 9u);
    EXPECT_EQ(r[0].pen, 3);
    EXPECT_FLOAT_EQ(r[0].x, 0.1f);
    EXPECT_EQ(r[0].colour, 7);
    EXPECT_EQ(r[0].overlay, 2);
    EXPECT_EQ(r[5].pen, 19);
    EXPECT_FLOAT_EQ(r[6].x, 10 * PNLBLK.sx);
    EXPECT_FLOAT_EQ(r[6].y, 20 * PNLBLK.sy);
    EXPECT_EQ(r[7].pen, 18);
    // Pen 18 ignores the point given and stores the panel size plus one pixel, divided by the
    // size.
    EXPECT_FLOAT_EQ(r[7].x, 1001.0f / 1000.0f);
    EXPECT_FLOAT_EQ(r[7].y, 801.0f / 800.0f);
    EXPECT_EQ(r[8].pen, 999);
}

TEST_F(GraphicsTest, NothingIsRecordedWithoutAnOpenPage) {
    const auto page = open_page();
    // The page file stays where it is; a zero PAGUNT is enough to keep records out of it.
    nimbo::PAGUNT = 0;
    PLOT(0.1f, 0.1f, 3);
    EXPECT_TRUE(records(page).empty());
}

} // namespace
