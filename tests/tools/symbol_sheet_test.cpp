#include <QImage>
#include <QProcess>
#include <QStringList>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

#include "support/fixtures.h"

namespace fs = std::filesystem;

namespace {

class SymbolSheetTest : public nimbo::testing::NimboTest {};

} // namespace

// The review sheet of the fonts, symbols, winds and fronts is drawn and
// written as a PNG.
TEST_F(SymbolSheetTest, WritesTheReviewSheet) {
    const char* bin = std::getenv("NIMBO_BIN_DIR");
    if (!bin || !fs::exists(fs::path(bin) / "symbol-sheet"))
        GTEST_SKIP() << "symbol-sheet is not built";
    const fs::path out = folder_.path() / "sheet.png";
    QProcess p;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    if (!env.contains("LSAN_OPTIONS"))
        env.insert("LSAN_OPTIONS", "suppressions=" NIMBO_TEST_DIR "/../tools/lsan.supp");
    p.setProcessEnvironment(env);
    p.start(QString::fromStdString((fs::path(bin) / "symbol-sheet").string()),
            {QString::fromStdString(out.string())});
    ASSERT_TRUE(p.waitForFinished(120000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();

    const QImage img(QString::fromStdString(out.string()));
    ASSERT_FALSE(img.isNull());
    // Symbols in their special colours and fronts in the cold (blue) and
    // warm (red) colours.
    int blue = 0, red = 0, dark = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = img.pixel(x, y);
            if (c == qRgb(0, 0, 255)) ++blue;
            if (c == qRgb(255, 0, 0)) ++red;
            if (c == qRgb(0, 0, 0)) ++dark;
        }
    EXPECT_GT(blue, 500);
    EXPECT_GT(red, 500);
    EXPECT_GT(dark, 5000);
}
