// An animation run unattended: `nimboscan SAMPLE.PGD ANIM1.` builds one
// frame per forecast hour of the sample and ends without a playback.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/fixtures.h"
#include "support/program_run.h"

// After the program headers: Qt's keywords are macros.
#include <QImage>

namespace fs = std::filesystem;

namespace {

class AnimationRun : public nimbo::testing::ProgramRunTest {};

TEST_F(AnimationRun, BuildsOneFramePerHourOfTheSample) {
    folder_.write("MACROS\\ANIM1.CMD", "ANIM\r\nLOOP\r\nTEMP\r\nENDL\r\n");
    const auto r = run({"SAMPLE.PGD", "ANIM1."});
    ASSERT_EQ(r.exit_status, 0) << r.err;

    const fs::path frames = folder_.path() / "ANIMATE";
    std::vector<QImage> images;
    for (const char* name : {"    1.BMP", "    2.BMP", "    3.BMP", "    4.BMP", "    5.BMP"}) {
        images.emplace_back(QString::fromStdString((frames / name).string()));
        EXPECT_FALSE(images.back().isNull()) << name;
    }
    EXPECT_FALSE(fs::exists(frames / "    6.BMP"));

    const std::string log = run_log();
    const std::size_t listed = log.find("FORECAST HOURS TO ANIMATE = ");
    ASSERT_NE(listed, std::string::npos) << log;
    // The five hours, index and hour, one a line.
    std::istringstream in(log.substr(listed));
    std::string line;
    std::getline(in, line);
    for (const char* hour : {"1    0", "2    6", "3   12", "4   18", "5   24"}) {
        std::getline(in, line);
        EXPECT_NE(line.find(hour), std::string::npos) << line;
    }
    EXPECT_NE(log.find("ANIMATION: PLAYBACK SKIPPED - NO DISPLAY"), std::string::npos);

    // The wave moves between hour 0 and hour 24: its contours lie
    // elsewhere. Sampled every 4 pixels over the picture.
    const QImage& first = images.front();
    const QImage& last = images.back();
    ASSERT_EQ(first.size(), last.size());
    int differ = 0, sampled = 0;
    for (int y = 0; y < first.height(); y += 4)
        for (int x = 0; x < first.width(); x += 4, ++sampled)
            differ += first.pixel(x, y) != last.pixel(x, y);
    EXPECT_GT(differ, sampled / 200) << differ << " of " << sampled;

    // The status bar shows the hour of before the animation at the end.
    const std::size_t bar = log.rfind("Status bar:");
    ASSERT_NE(bar, std::string::npos);
    EXPECT_NE(log.substr(bar, log.find('\n', bar) - bar).find("FHR=  12"), std::string::npos)
        << log.substr(bar, 120);
}

} // namespace
