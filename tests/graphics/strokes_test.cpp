/*
 * Checks the plotting call PLOTMP from two sides: the drawing calls that a Recorder captures, and
 * the stroke file written alongside them. The recording state and the first pen code of a series
 * choose the file, later calls append records to it, and pen 999 adds an end record and closes it.
 * The state therefore has to be set before the first call of a series. The reading side,
 * decode_stroke and read_framed_file, is checked against the same encoding.
 */
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

#include "command/records.h"
#include "core/io/binio.h"
#include "graphics/records.h"
#include "graphics_fixture.h"
#include "kit/recorder.h"

namespace {

using nimbo::StrokeStep;
using nimbo::testing::GraphicsTest;

// A file that cannot be opened yields an empty vector, so the comparison with the golden bytes
// fails in the ordinary way.
std::vector<unsigned char> bytes_of(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(GraphicsTest, LatLonSeriesWritesGoldenStrokeFile) {
    nimbo::MODBLK.recording_state = 2;
    nimbo::CLRSTA.map_rgb = WRGB(9, 8, 7);
    nimbo::Recorder rec;
    PLOTMP(0.25f, 0.5f, 0);  // first pen 0 opens the file: a dot
    PLOTMP(0.25f, 0.5f, 3);  // move
    PLOTMP(-0.5f, 0.5f, 2);  // draw
    PLOTMP(0.7f, 0.1f, 999); // end: recorded, not drawn, file closed

    // A record is 16 bytes: a little-endian length of 8, two 32-bit floats, and the length again.
    // The pen travels in x: a dot adds 4000, a move adds 1000 and a draw adds nothing. The end
    // stores 9999 twice, not the point passed with it.
    const std::vector<unsigned char> golden = {
        8, 0, 0, 0, 0x00, 0x04, 0x7a, 0x45, 0x00, 0x00, 0x00, 0x3f, 8, 0, 0, 0, // 4000.25, 0.5
        8, 0, 0, 0, 0x00, 0x10, 0x7a, 0x44, 0x00, 0x00, 0x00, 0x3f, 8, 0, 0, 0, // 1000.25, 0.5
        8, 0, 0, 0, 0x00, 0x00, 0x00, 0xbf, 0x00, 0x00, 0x00, 0x3f, 8, 0, 0, 0, // -0.5, 0.5
        8, 0, 0, 0, 0x00, 0x3c, 0x1c, 0x46, 0x00, 0x3c, 0x1c, 0x46, 8, 0, 0, 0, // 9999, 9999
    };
    EXPECT_EQ(bytes_of(nimbo::resolve("QCONLTLN.OUT")), golden);

    // Drawn in the map colour: the dot, the move, the draw; nothing for the end.
    EXPECT_EQ(rec.named("IGrColourN").at(0).args[0], WRGB(9, 8, 7));
    // Colour calls are dropped so that the order of moves and lines can be compared alone. The dot
    // gives the first MoveTo and LineTo, the move the second MoveTo, the draw the last LineTo.
    std::vector<std::string> names;
    for (const auto& c : rec.calls())
        if (c.name != "IGrColourN") names.push_back(c.name);
    EXPECT_EQ(names,
              (std::vector<std::string>{"IGrMoveTo", "IGrLineTo", "IGrMoveTo", "IGrLineTo"}));
    EXPECT_FLOAT_EQ(rec.named("IGrLineTo").back().args[0], -0.5f);
}

TEST_F(GraphicsTest, StrokeRecordsDecodeByTheReplayRule) {
    struct Case {
        float X, Y;
        StrokeStep::Kind kind;
        float x, y;
    };
    // Decoding takes the offset off again: 4000.25 is a dot at 0.25. The end record comes out as a
    // move to 9999 - 1000 = 8999, not as a dot, and a coordinate far outside in x or y gives None.
    for (const Case& c :
         {Case{-0.5f, 0.5f, StrokeStep::Draw, -0.5f, 0.5f},
          Case{1000.25f, 0.5f, StrokeStep::Move, 0.25f, 0.5f},
          Case{4000.25f, 0.5f, StrokeStep::Dot, 0.25f, 0.5f},
          Case{9999, 9999, StrokeStep::Move, 8999, 9999}, Case{-200, 0.5f, StrokeStep::None, 0, 0},
          Case{0.5f, -191, StrokeStep::None, 0, 0}, Case{1e21f, 1e21f, StrokeStep::None, 0, 0},
          Case{1000.5f, 2e20f, StrokeStep::None, 0, 0},
          Case{100, 0.5f, StrokeStep::Draw, 100, 0.5f}}) {
        const StrokeStep s = nimbo::decode_stroke(c.X, c.Y);
        EXPECT_EQ(s.kind, c.kind) << c.X << "," << c.Y;
        if (c.kind != StrokeStep::None) {
            EXPECT_FLOAT_EQ(s.x, c.x);
            EXPECT_FLOAT_EQ(s.y, c.y);
        }
    }
}

TEST_F(GraphicsTest, FirstPenOfWrongSignGoesToScratchFile) {
    struct Case {
        int32_t state, first_pen;
        std::string_view file;
    };
    for (const Case& c : {Case{1, 0, nimbo::kScratchStrokeFile}, Case{1, 3, "QCONTEMP.OUT"},
                          Case{3, 2, nimbo::kScratchStrokeFile}, Case{3, -3, "QCONTEMP.XST"},
                          Case{0, 3, nimbo::kScratchStrokeFile}, Case{5, -2, "TSCTN.OUT"}}) {
        // Several cases share the scratch file, so a leftover from an earlier one must not pass
        // for this case's output.
        std::filesystem::remove(nimbo::resolve(c.file));
        nimbo::MODBLK.recording_state = c.state;
        PLOTMP(0.1f, 0.1f, c.first_pen);
        PLOTMP(0.2f, 0.2f, -2); // a later negative code is a draw
        PLOTMP(0, 0, 999);
        const auto recs = nimbo::read_framed_file(nimbo::resolve(c.file));
        ASSERT_EQ(recs.size(), 3u) << c.state << " " << c.first_pen;
        // The second record holds plain 0.2: had -2 been taken as a move, it would be 1000.2.
        EXPECT_FLOAT_EQ(nimbo::get_f32(&recs[1][0]), 0.2f);
    }
}

TEST_F(GraphicsTest, PointsOutsideAreRecordedNotDrawnAndEndReopens) {
    nimbo::MODBLK.recording_state = 4;
    nimbo::Recorder rec;
    PLOTMP(-200, 0.5f, 2);
    PLOTMP(1e21f, 1e21f, 2);
    EXPECT_EQ(rec.count("IGrLineTo") + rec.count("IGrMoveTo"), 0u);
    nimbo::flush_stroke_recording(); // a replay of the open series sees both points
    EXPECT_EQ(nimbo::read_framed_file(nimbo::resolve("XSCTN.OUT")).size(), 2u);
    PLOTMP(0, 0, 999);
    EXPECT_EQ(nimbo::read_framed_file(nimbo::resolve("XSCTN.OUT")).size(), 3u);

    // The next call opens the file of the state then current, from empty.
    nimbo::MODBLK.recording_state = 5;
    PLOTMP(0.5f, 0.5f, 3);
    PLOTMP(0, 0, 999);
    EXPECT_EQ(nimbo::read_framed_file(nimbo::resolve("TSCTN.OUT")).size(), 2u);
    EXPECT_EQ(nimbo::read_framed_file(nimbo::resolve("XSCTN.OUT")).size(), 3u);
}

TEST(FramedFile, BrokenFrameEndsReading) {
    nimbo::testing::ProgramFolder folder;
    const auto p = folder.path() / "X.OUT";
    {
        nimbo::FramedWriter w;
        ASSERT_TRUE(w.open(p));
        const unsigned char a[3] = {1, 2, 3};
        w.write(a);
        w.write(a);
    }
    // Two frames of 4 + 3 + 4 bytes make 22. Cutting 2 damages the closing length of the second,
    // so just the first record counts.
    std::filesystem::resize_file(p, std::filesystem::file_size(p) - 2);
    EXPECT_EQ(nimbo::read_framed_file(p).size(), 1u);
}

} // namespace
