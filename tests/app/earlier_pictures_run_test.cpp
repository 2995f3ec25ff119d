// Pictures drawn unattended after others: a section's lines break at its
// own labels only, never where an earlier picture (a plan view, a skew-T,
// a hodograph, another section) had one.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/fixtures.h"
#include "support/program_run.h"

// After the program headers: Qt's keywords are macros.
#include <QImage>

#include "support/pictures.h"

namespace fs = std::filesystem;
using nimbo::testing::pixels_apart;

namespace {

class EarlierPicturesRun : public nimbo::testing::ProgramRunTest {
  protected:
    // The picture keep-picture keeps of a macro of the lines ("|" between
    // them).
    QImage picture_of(const std::string& lines, const std::string& name) {
        std::string macro = "EMAC\r\n";
        for (char c : lines)
            macro += c == '|' ? std::string("\r\n") : std::string(1, c);
        folder_.write("MACROS/" + name + ".CMD", macro + "\r\n");
        const fs::path png = folder_.path() / (name + ".PNG");
        const auto r = nimbo::testing::run_program(tool("keep-picture"), folder_.path(),
                                                   {png.string(), "SAMPLE.PGD", name + "."});
        EXPECT_EQ(r.exit_status, 0) << lines << ": " << r.err;
        return QImage(QString::fromStdString(png.string()));
    }
};

TEST_F(EarlierPicturesRun, ASectionIsDrawnAsItIsAlone) {
    if (!fs::exists(tool("keep-picture"))) GTEST_SKIP() << "keep-picture is not built";
    const char* sections[] = {"XSCT 40 100 35 80|TEMP", "TSCT 40 100|TEMP",
                              "XSCT 48 122 30 80|THTA"};
    const char* earlier[] = {
        "HGHT 500|TEMP 850|SKEW LAT40.61N LON100.55W",
        "HODO STID KOUN",
        "TEPH LAT47.00N LON122.00W",
        "XSCT 45 120 30 70|RELH|PLAN|HGHT 300",
    };
    int k = 0;
    for (const char* section : sections) {
        const QImage alone = picture_of(section, "ALONE" + std::to_string(k));
        ASSERT_FALSE(alone.isNull()) << section;
        for (const char* before : earlier) {
            SCOPED_TRACE(std::string(before) + " then " + section);
            const QImage after =
                picture_of(std::string(before) + "|" + section, "AFTER" + std::to_string(k++));
            EXPECT_EQ(pixels_apart(after, alone), 0);
        }
    }
}

} // namespace
