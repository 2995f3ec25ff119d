// The point displays from the command line, unattended: the skew-T, Stuve
// and hodograph of a point of an analytic atmosphere, drawn by the program
// and their picture kept (the keep-picture tool runs the program as
// nimboscan does and keeps DA.BMP before the shutdown deletes it).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "pgdwriter/writer.h"
#include "support/analytic_sounding.h"
#include "support/fixtures.h"
#include "support/program_run.h"

// After the program headers: Qt's keywords are macros.
#include <QImage>

namespace fs = std::filesystem;
using namespace nimbo;

namespace {

class PointViewRun : public nimbo::testing::ProgramRunTest {
  protected:
    void SetUp() override {
        ProgramRunTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        tool_ = tool("keep-picture");
        // The analytic atmosphere at the analysis hour and at hour 12 (the
        // initial request's).
        pgdwriter::FileSpec spec = nimbo::testing::AnalyticSounding{}.spec();
        const std::size_t n = spec.fields.size();
        for (std::size_t k = 0; k < n; ++k) {
            pgdwriter::Field f = spec.fields[k];
            f.hour = 12;
            spec.fields.push_back(f);
        }
        ASSERT_TRUE(pgdwriter::write_pgd2(folder_.path() / "DATA" / "SOUND.PGD", spec).ok);
    }
    fs::path tool_;
};

// Pixels of a colour in the picture.
int count(const QImage& picture, QRgb colour) {
    int n = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            n += (picture.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
    return n;
}

TEST_F(PointViewRun, SkewStuveAndHodographOfAPoint) {
    // The sample settings' colours: temperature red, dew point green on the
    // diagrams; the hodograph's rings grey, its trace below 3 km red.
    struct Case {
        const char* line;
        std::vector<QRgb> colours;
    };
    const QRgb red = qRgb(220, 0, 0), green = qRgb(0, 140, 0), grey = qRgb(128, 128, 128),
               band = qRgb(255, 0, 0);
    for (const Case& c : {Case{"SKEW LAT35.50N LON97.50W", {red, green}},
                          Case{"STUV LAT35.50N LON97.50W", {red, green}},
                          Case{"HODO LAT35.50N LON97.50W", {grey, band}}}) {
        const auto r = run({"SOUND.PGD", c.line});
        EXPECT_EQ(r.exit_status, 0) << c.line << ": " << r.err;
        EXPECT_EQ(r.err.find("SKEWT"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("HODOGRAPH"), std::string::npos) << r.err;
        const std::string log = run_log();
        EXPECT_NE(log.find("CALCCONVECT"), std::string::npos) << c.line;
        EXPECT_FALSE(fs::exists(folder_.path() / "DA.BMP"));

        if (!fs::exists(tool_)) continue;
        const fs::path png = folder_.path() / "VIEW.PNG";
        const auto kept =
            nimbo::testing::run_program(tool_, folder_.path(), {png.string(), "SOUND.PGD", c.line});
        ASSERT_EQ(kept.exit_status, 0) << c.line << ": " << kept.err;
        const QImage picture(QString::fromStdString(png.string()));
        ASSERT_FALSE(picture.isNull()) << c.line;
        for (const QRgb colour : c.colours)
            EXPECT_GT(count(picture, colour), 50) << c.line << " " << std::hex << colour;
    }
}

} // namespace
