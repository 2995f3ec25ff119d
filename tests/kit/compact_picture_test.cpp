#include <QImage>
#include <QRandomGenerator>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

#include "kit/compact_picture.h"
#include "kit/image.h"
#include "kit/surface.h"
#include "kit/surface_internal.h"
#include "support/fixtures.h"

namespace {

using nimbo::CompactPicture;

QImage noise(int32_t width, int32_t height) {
    QImage out(width, height, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            out.setPixel(x, y, random.generate() | 0xff000000u);
    return out;
}

// Every pixel back, through a picture of its own and written into another.
TEST(CompactPictureTest, GivesEveryPixelBack) {
    const auto striped = [](int32_t width, int32_t height, int32_t period) {
        QImage out(width, height, QImage::Format_RGB32);
        for (int32_t i = 0; i < width * height; ++i)
            out.setPixel(i % width, i / width, (i / period) % 2 ? 0xff0000ffu : 0xffffffffu);
        return out;
    };
    QImage contour(1300, 800, QImage::Format_RGB32);
    contour.fill(Qt::white);
    for (int32_t y = 40; y < 800; y += 37)
        for (int32_t x = 0; x < 1300; ++x)
            contour.setPixel(x, (y + x / 9) % 800, 0xff000000u | static_cast<uint32_t>(x % 5));
    QImage argb(90, 40, QImage::Format_ARGB32);
    argb.fill(QColor(10, 20, 30, 40));
    argb.setPixel(89, 39, 0x00ffffffu);
    // Rows of 5 pixels in 11 pixels' memory, the rest of a colour of its own.
    static std::vector<uint32_t> padded(11 * 400);
    for (std::size_t i = 0; i < padded.size(); ++i)
        padded[i] = i % 11 >= 5 ? 0xff123456u : 0xff000000u | static_cast<uint32_t>(i / 11 / 50);
    const QImage rows(reinterpret_cast<uchar*>(padded.data()), 5, 400, 11 * 4,
                      QImage::Format_RGB32);
    // Plain rows, among them one that differs only at its last pixel, one
    // only at its first, and a plain row of another colour.
    QImage spotted(300, 60, QImage::Format_RGB32);
    spotted.fill(Qt::white);
    spotted.setPixel(299, 20, 0xff000000u);
    spotted.setPixel(0, 21, 0xff000000u);
    for (int32_t x = 0; x < 300; ++x)
        spotted.setPixel(x, 40, 0xff0000ffu);
    const struct {
        const char* what;
        QImage picture;
    } cases[] = {
        {"plain rows with spots at their ends", spotted},
        {"one colour, runs longer than a run can count", striped(640, 480, 640 * 480)},
        {"runs going on across rows", striped(7, 900, 50)},
        {"one pixel wide", striped(1, 2000, 100)},
        {"one row", striped(1301, 1, 100)},
        {"short runs on a plain ground", contour},
        {"alpha kept", argb},
        {"rows padded", rows},
    };
    for (const auto& [what, picture] : cases) {
        const auto runs = CompactPicture::from(picture);
        ASSERT_TRUE(runs) << what;
        EXPECT_EQ(runs->picture(), picture) << what;
        QImage into(picture.size(), picture.format());
        into.fill(Qt::green);
        runs->write_into(into);
        EXPECT_EQ(into, picture) << what;
        // Into rows with memory beyond their pixels.
        std::vector<uint32_t> memory(
            static_cast<std::size_t>((picture.width() + 3) * picture.height()), 0xff00ff00u);
        QImage padded_into(reinterpret_cast<uchar*>(memory.data()), picture.width(),
                           picture.height(), (picture.width() + 3) * 4, picture.format());
        runs->write_into(padded_into);
        EXPECT_EQ(padded_into, picture) << what;
    }
    EXPECT_LT(CompactPicture::from(cases[1].picture)->bytes(), 64u);
}

// A part of a picture as runs (a colour key's column beside the bands of a
// many-coloured picture): written back at its place in another picture's
// rows, it gives back that part and leaves the rest.
TEST(CompactPictureTest, APartGoesBackWhereItWasTaken) {
    QImage picture = noise(60, 40);
    const QRect part(45, 10, 15, 20); // out to the last column
    for (int32_t y = part.top(); y <= part.bottom(); ++y)
        for (int32_t x = part.left(); x <= part.right(); ++x)
            picture.setPixel(x, y, y < 20 || x == 50 ? 0xffff0000u : 0xff0000ffu);
    const auto runs = CompactPicture::from(picture, part);
    ASSERT_TRUE(runs);
    EXPECT_EQ(runs->picture(), picture.copy(part));
    QImage into(60, 40, QImage::Format_RGB32);
    into.fill(Qt::green);
    QImage expected = into.copy();
    for (int32_t y = part.top(); y <= part.bottom(); ++y)
        for (int32_t x = part.left(); x <= part.right(); ++x)
            expected.setPixel(x, y, picture.pixel(x, y));
    runs->write_at(reinterpret_cast<uint32_t*>(into.bits()), into.bytesPerLine() / 4, part.left(),
                   part.top());
    EXPECT_EQ(into, expected);
    // A part of many colours, and one outside the picture.
    EXPECT_FALSE(CompactPicture::from(picture, QRect(0, 0, 30, 20)));
    EXPECT_FALSE(CompactPicture::from(picture, QRect(70, 0, 5, 5)));
}

TEST(CompactPictureTest, PicturesOfManyColoursOrFewBitsStayWhole) {
    EXPECT_FALSE(CompactPicture::from(noise(64, 48)));
    QImage bytes(64, 48, QImage::Format_Indexed8);
    bytes.setColorCount(1);
    bytes.setColor(0, qRgb(1, 2, 3));
    bytes.fill(0);
    EXPECT_FALSE(CompactPicture::from(bytes));
    EXPECT_FALSE(CompactPicture::from(QImage()));
}

class KeptPictureTest : public nimbo::testing::NimboTest {
  protected:
    KeptPictureTest() {
        nimbo::close_all_windows();
        nimbo::open_window(nimbo::kMainWindow, 320, 200);
        IGrUnits(0, 0, 1, 1);
    }
    ~KeptPictureTest() override { nimbo::close_all_windows(); }
};

// Kept as runs or whole, a kept picture stays as it was while the window
// draws on; kept as runs, the window draws in its own pixels, where it was
// (no copy first), and the picture loaded back fills them again.
TEST_F(KeptPictureTest, TheWindowDrawsOnAndTheKeptPictureStays) {
    const QImage many = noise(320, 200);
    many.save(QString::fromStdString((folder_.path() / "NOISE.BMP").string()));
    const struct {
        const char* name;
        bool as_runs;
        std::function<void()> draw;
    } pictures[] = {
        {"LINES.BMP", true,
         [] {
             IGrColourN(WRGB(255, 0, 0));
             IGrMoveTo(0.1f, 0.5f);
             IGrLineTo(0.9f, 0.5f);
         }},
        {"MANY.BMP", false, [] { IGrLoadImage("NOISE.BMP"); }},
    };
    QImage kept[2];
    for (int32_t i = 0; i < 2; ++i) {
        const auto& [name, as_runs, draw] = pictures[i];
        WindowClear();
        draw();
        nimbo::keep_area_image(name);
        kept[i] = nimbo::window_image(nimbo::kMainWindow).copy();
        const nimbo::KitWindow& w = *nimbo::find_kit_window(nimbo::kMainWindow);
        const uchar* pixels = w.image.constBits();
        WindowClear(WRGB(0, 0, 255), 0, 0, 50, 50);
        IGrMoveTo(0.f, 0.f);
        IGrLineTo(1.f, 1.f);
        if (as_runs) {
            EXPECT_EQ(w.image.constBits(), pixels);
        }
        EXPECT_NE(nimbo::window_image(nimbo::kMainWindow), kept[i]) << name;
        EXPECT_EQ(nimbo::read_image_file(name), kept[i]) << name;
        EXPECT_EQ(nimbo::image_file_size(name), QSize(320, 200)) << name;
        IGrLoadImage(name);
        EXPECT_EQ(nimbo::window_image(nimbo::kMainWindow), kept[i]) << name;
    }
    // The window shares its pixels with the whole picture: the picture of
    // runs loaded over it leaves that one as it was.
    IGrLoadImage("LINES.BMP");
    EXPECT_EQ(nimbo::window_image(nimbo::kMainWindow), kept[0]);
    EXPECT_EQ(nimbo::read_image_file("MANY.BMP"), kept[1]);
}

} // namespace
