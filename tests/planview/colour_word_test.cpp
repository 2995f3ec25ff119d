// The colour words of the users' guide ("CLRc") as lines draw them: the
// guide's own example, read from the guide, and the word in the other
// places a line may hold it, each drawn in the word's colour.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "graphics/label_layout.h"
#include "graphics/records.h"
#include "kit/surface.h"
#include "support/started_program.h"

// After the program headers: Qt's keywords are macros.
#include <QImage>

using namespace nimbo;

namespace {

// The example the guide gives for the colour words: the backquoted line
// after "Example:" in the list item of `CLR1`.
std::string guide_colour_example() {
    std::ifstream in(std::filesystem::path(NIMBO_TEST_DIR).parent_path() / "resources" / "DOC" /
                     "NIMBOSCAN Users Guide.md");
    std::ostringstream text;
    text << in.rdbuf();
    const std::string guide = text.str();
    const std::size_t item = guide.find("- `CLR1` to `CLR9`");
    if (item == std::string::npos) return {};
    const std::size_t example = guide.find("Example:", item);
    const std::size_t next_item = guide.find("\n- ", item + 1);
    if (example == std::string::npos || example > next_item) return {};
    std::smatch m;
    const std::string rest = guide.substr(example, next_item - example);
    if (!std::regex_search(rest, m, std::regex("`([^`]+)`"))) return {};
    return m[1];
}

// The colour of a kit RGB value (red in the lowest byte) as a picture holds it.
QRgb picture_rgb(int32_t kit) {
    return qRgb(kit & 0xff, (kit >> 8) & 0xff, (kit >> 16) & 0xff) & 0xFFFFFF;
}

class ColourWord : public nimbo::testing::StartedOnSample {
  protected:
    // The map's part of the picture the line draws (the title rows, which
    // repeat the line, left out).
    QImage drawn(const std::string& line) {
        EXPECT_EQ(nimbo::testing::command_line(line.c_str(), true), kNoFailure) << line;
        const QImage picture = window_image(kMainWindow);
        const PixelBox map = map_area();
        const int top = picture.height() - static_cast<int>(map.y1);
        const int bottom = picture.height() - static_cast<int>(map.y0);
        return picture.copy(0, top, picture.width(), bottom - top);
    }
};

// Each line with the colour word against the same line without it: the
// pixels that differ (the contours and their labels) are all of the
// word's colour, and there are many.
TEST_F(ColourWord, LinesTakeTheWordsColourWhereverItStands) {
    const std::string example = guide_colour_example();
    ASSERT_EQ(example, "CLR4 TEMP") << "the guide's example changed: check the cases below";
    struct Case {
        std::string with, without;
        int32_t colour;
    };
    const Case cases[] = {
        {example, "TEMP", 4},
        {"TEMP CLR4", "TEMP", 4},
        {"CLR2 TEMP 850 C002", "TEMP 850 C002", 2},
        {"TEMP 850 C002 CLR2", "TEMP 850 C002", 2},
        // In an overlay, first or last of the line: the word's group alone.
        {"CLR4 TEMP & HGHT", "TEMP & HGHT", 4},
        {"HGHT & CLR4 TEMP", "HGHT & TEMP", 4},
        // Barbs take it as contours do.
        {"CLR4 UGRD VGRD BARB", "UGRD VGRD BARB", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.with);
        const QImage plain = drawn(c.without);
        const QImage coloured = drawn(c.with);
        ASSERT_EQ(plain.size(), coloured.size());
        const QRgb wanted = picture_rgb(CLRSTA.palette[static_cast<std::size_t>(c.colour - 1)]);
        int differing = 0, other = 0;
        for (int y = 0; y < plain.height(); ++y)
            for (int x = 0; x < plain.width(); ++x) {
                const QRgb a = plain.pixel(x, y) & 0xFFFFFF, b = coloured.pixel(x, y) & 0xFFFFFF;
                if (a == b) continue;
                ++differing;
                if (b != wanted && other++ < 3)
                    ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex << b;
            }
        EXPECT_GT(differing, 500);
        // The same line again draws as it did: the word holds for its own
        // line only.
        EXPECT_EQ(drawn(c.without), plain) << "after " << c.with;
    }
}

} // namespace
