// The configuration files of the kit contour modes: what each reader takes
// from a file, and what it does with files that are missing, short, cut or
// badly written.
#include "planview/contour_config.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/runlog.h"
#include "shell/records.h"
#include "support/fixtures.h"

namespace nimbo {
namespace {

class ContourConfig : public testing::NimboTest {
  protected:
    void file(const std::string& name, const std::string& text) {
        folder_.write("USER/" + name + ".DAT", text);
        PNLBLK.contour_config = name;
    }
    struct Gradient {
        float low = -9.8e29f, high = 9.8e29f;
        int32_t c[6] = {1, 2, 3, 4, 5, 6};
        nimbo::ContourConfigStatus status = nimbo::ContourConfigStatus::from_number(-1);
    };
    static Gradient gradient() {
        Gradient g;
        GETGRADDATCFG(g.low, g.high, g.c[0], g.c[1], g.c[2], g.c[3], g.c[4], g.c[5], g.status);
        return g;
    }
    struct Fill {
        int32_t kind = -1, counter = -1, scratch = 0;
        ContourConfigStatus status = ContourConfigStatus::from_number(-1);
        std::vector<float> levels = std::vector<float>(500, 9.9e31f);
    };
    static Fill fill() {
        Fill f;
        GETFILLDATCFG(f.kind, f.counter, FILTAB.count, f.levels, f.scratch, f.status);
        return f;
    }
};

TEST_F(ContourConfig, GradientFileRangeInBothFormsAndColours) {
    file("CFGTEST", "! heights\n1.5E3\n\n4000\n255 255 255  beyond\n0 10 200\n*\n");
    const Gradient g = gradient();
    EXPECT_EQ(g.status, nimbo::kNoFailure);
    EXPECT_FLOAT_EQ(g.low, 1500);
    EXPECT_FLOAT_EQ(g.high, 4000);
    EXPECT_EQ(std::vector<int32_t>(g.c, g.c + 6),
              (std::vector<int32_t>{255, 255, 255, 0, 10, 200}));
}

TEST_F(ContourConfig, ShortOrBadFilesKeepTheCallersValues) {
    // Ends early: the high end and the colours stay. A "*" line ends the
    // reading wherever it stands. Words that are not numbers read as 0; a
    // colour word keeps its first 3 characters.
    file("SHORT", "250\n");
    Gradient g = gradient();
    EXPECT_EQ(g.status, nimbo::kNoFailure);
    EXPECT_FLOAT_EQ(g.low, 250);
    EXPECT_FLOAT_EQ(g.high, 9.8e29f);
    EXPECT_EQ(g.c[0], 1);

    file("STAR", "10\n*\n20\n");
    g = gradient();
    EXPECT_FLOAT_EQ(g.low, 10);
    EXPECT_FLOAT_EQ(g.high, 9.8e29f);

    file("WORDS", "low\n2.5e1\n12345 7 x\n");
    g = gradient();
    EXPECT_FLOAT_EQ(g.low, 0);
    EXPECT_FLOAT_EQ(g.high, 25);
    EXPECT_EQ(std::vector<int32_t>(g.c, g.c + 3), (std::vector<int32_t>{123, 7, 0}));
}

TEST_F(ContourConfig, PatternFileSetsTheStyleForThePlot) {
    file("CFPTEST", "-20\n40\n3\n*\n");
    float low = 0, high = 0;
    nimbo::ContourConfigStatus status = nimbo::ContourConfigStatus::from_number(-1);
    GETPATDATCFG(low, high, status);
    EXPECT_EQ(status, nimbo::kNoFailure);
    EXPECT_FLOAT_EQ(low, -20);
    EXPECT_FLOAT_EQ(high, 40);
    EXPECT_EQ(PNLBLK.pattern_style, 3);
}

TEST_F(ContourConfig, FillFileOfKindThree) {
    FILTAB.count = 40;
    file("CFCTEST", "3\n5\n5\n! levels\n-10\n-5\n0\n5\n1.0E1\n!\n"
                    "! colours\n0 0 255\n0 255 255\n0 255 0\n255 255 0\n255 0 0\n!\n");
    const Fill f = fill();
    EXPECT_EQ(f.status, nimbo::kNoFailure);
    EXPECT_EQ(f.kind, 3);
    EXPECT_EQ(f.counter, 5);
    EXPECT_EQ(FILTAB.count, 5);
    EXPECT_EQ(f.scratch, 0);
    EXPECT_EQ(std::vector<float>(f.levels.begin(), f.levels.begin() + 6),
              (std::vector<float>{-10, -5, 0, 5, 10, 9.9e31f}));
    EXPECT_EQ(FILTAB.red[3], 255);
    EXPECT_EQ(FILTAB.green[3], 255);
    EXPECT_EQ(FILTAB.blue[4], 0);
    EXPECT_TRUE(runlog::captured_contains("GetFillDatCFG: NUMBER OF DATA ENTRIES = "));
    EXPECT_TRUE(runlog::captured_contains("GetFillDatCFG: NUMBER OF COLOR ENTRIES = "));
}

TEST_F(ContourConfig, FillLevelsAndColoursAtTheLineEdges) {
    // A level of 13 characters loses its last; the exponent form counts
    // only with the letter within the first (colour count) characters; a
    // colour list closed by "*" gives the scratch word 201.
    file("EDGES", "1\n2\n3\n1234567890123\n25E1\n1.5 E2\n!\n255 255 255\n1 2 3\n*\n");
    const Fill f = fill();
    EXPECT_FLOAT_EQ(f.levels[0], 123456789012.0f);
    EXPECT_FLOAT_EQ(f.levels[1], 250);
    EXPECT_FLOAT_EQ(f.levels[2], 0); // "1.5 E2": letter beyond column 3, a bad number
    EXPECT_EQ(f.scratch, 201);
    EXPECT_EQ(f.counter, 2);
    EXPECT_EQ(FILTAB.count, 2);
    EXPECT_EQ(FILTAB.red[0], 255);
    EXPECT_EQ(FILTAB.blue[1], 3);
}

TEST_F(ContourConfig, MissingOrRefusedNamesGiveTheDefaults) {
    for (const char* name : {"NOSUCH", "../X", "ELEVENCHARS"}) {
        SCOPED_TRACE(name);
        runlog::clear_captured();
        PNLBLK.contour_config = name;
        FILTAB.count = 30;
        const Fill f = fill();
        EXPECT_EQ(f.status, kConfigNotFound);
        EXPECT_EQ(f.kind, 1);
        EXPECT_EQ(f.counter, 2);
        EXPECT_EQ(FILTAB.count, 2);
        EXPECT_TRUE(
            runlog::captured_contains("Error: ERROR - CONTOUR CONFIGURATION FILE NOT FOUND"));
    }
    PNLBLK.contour_config = "NOSUCH";
    runlog::clear_captured();
    EXPECT_EQ(gradient().status, kConfigNotFound);
    EXPECT_TRUE(runlog::captured_contains(
        "ERROR - CONTOUR CONFIGURATION FILE NOSUCH.DAT           NOT FOUND"));
    // A file outside USER\ is never read.
    folder_.write("X.DAT", "7\n8\n");
    PNLBLK.contour_config = "../X";
    EXPECT_EQ(gradient().status, kConfigNotFound);
}

TEST_F(ContourConfig, CountsBeyondTheTablesAreClamped) {
    std::string text = "3\n900\n600\n";
    for (int i = 0; i < 520; ++i)
        text += std::to_string(i) + "\n";
    text += "!\n";
    for (int i = 0; i < 520; ++i)
        text += "1 2 3\n";
    file("BIG", text);
    const Fill f = fill();
    EXPECT_EQ(FILTAB.count, 500);
    EXPECT_EQ(f.counter, 500);
    EXPECT_FLOAT_EQ(f.levels[499], 499);
}

} // namespace
} // namespace nimbo
