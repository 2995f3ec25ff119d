// The colour words of the users' guide ("CLRc") as lines draw them: the
// guide's own examples, read from the guide, and the word in the other
// places a line may hold it, each drawn in the word's colour, over a
// colour fill as well.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "graphics/label_layout.h"
#include "graphics/records.h"
#include "kit/surface.h"
#include "support/started_program.h"

// After the program headers: Qt's keywords are macros.
#include <QImage>

using namespace nimbo;

namespace {

// The examples the guide gives for the colour words: the backquoted lines
// after "Example:" in the list item of `CLR1`.
std::vector<std::string> guide_colour_examples() {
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
    const std::string rest = guide.substr(example, next_item - example);
    std::vector<std::string> lines;
    static const std::regex quoted("`([^`]+)`");
    for (std::sregex_iterator m(rest.begin(), rest.end(), quoted), e; m != e; ++m)
        lines.push_back((*m)[1]);
    return lines;
}

// A line without its colour word, and the colour number the word names
// (0 where it has none).
std::pair<std::string, int32_t> without_colour_word(const std::string& line) {
    static const std::regex word("(^| )CLR([0-9])( |$)");
    std::smatch m;
    if (!std::regex_search(line, m, word)) return {line, 0};
    const int32_t n = m[2].str()[0] == '0' ? 10 : m[2].str()[0] - '0';
    std::string rest =
        m.prefix().str() + (m[1].length() && m[3].length() ? " " : "") + m.suffix().str();
    return {rest, n};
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
// pixels that differ (the lines, barbs or streamlines and their labels)
// are all of the word's colour, and there are many. The guide's lines
// first, then the word in the other places a line may hold it; over a
// fill as well as on the map alone.
TEST_F(ColourWord, StrokesTakeTheWordsColourWhereverItStands) {
    std::vector<std::string> lines = guide_colour_examples();
    ASSERT_GE(lines.size(), 4u) << "the guide's examples of the colour words are gone";
    for (const char* more : {"TEMP CLR4", "CLR2 TEMP 850 C002", "TEMP 850 C002 CLR2",
                             // In an overlay, first or last of the line: the
                             // word's group alone.
                             "CLR4 TEMP & HGHT", "HGHT & CLR4 TEMP",
                             // Barbs and contours take it as streamlines do,
                             // over a fill too.
                             "CLR4 UGRD VGRD BARB", "CLR2 UGRD VGRD BARB 850 & TEMP 850 CTFC NULL",
                             "HGHT 500 CLR4 & TEMP 500 CTFC NULL"})
        lines.push_back(more);
    for (const std::string& with : lines) {
        SCOPED_TRACE(with);
        const auto [without, colour] = without_colour_word(with);
        ASSERT_GT(colour, 0);
        const QImage plain = drawn(without);
        const QImage coloured = drawn(with);
        ASSERT_EQ(plain.size(), coloured.size());
        const QRgb wanted = picture_rgb(CLRSTA.palette[static_cast<std::size_t>(colour - 1)]);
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
        EXPECT_EQ(drawn(without), plain) << "after " << with;
    }
}

} // namespace
