// Sounding pictures of the shared GFS run (and the sample): the
// hodograph's and the thermodynamic diagrams' labels clear of their
// traces, their marks and their frames, and a page of four diagrams that
// shows every line of each text panel.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

// The command headers before any that brings Qt's keywords.
#include "gfs_run_fixture.h"

#include "graphics/label_layout.h"
#include "graphics/records.h"
#include "kit/presentation.h"
#include "kit/recorder.h"
#include "kit/surface.h"
#include "sounding/records.h"
#include "soundingviews/diagram_pen.h"
#include "soundingviews/hodograph.h"
#include "soundingviews/records.h"
#include "soundingviews/sounding_colours.h"
#include "support/program_run.h"

using namespace nimbo;
using namespace nimbo::converters::testing;

namespace {

class GfsDiagramPictures : public StartedGfsRun {
  protected:
    // A line run as the shell runs it: its status must be 0.
    static void run(const std::string& line) {
        ASSERT_EQ(nimbo::testing::command_line(line.c_str()), kNoFailure) << line;
    }
};

// The hodograph's labels at points of several latitudes (the seam among
// them): each ring and band label inside the frame, on a box no line of
// the trace or the ticks crosses and clear of the marks and of each other;
// no part of the trace outside the frame.
TEST_F(GfsDiagramPictures, HodographLabelsClearOfTraceAndMarks) {
    for (const char* line :
         {"HODO LAT35.00N LON97.50W", "HODO LAT29.00N LON93.00W", "HODO LAT45.00N LON90.00W",
          "HODO LAT51.50N LON1.00W", "HODO LAT12.50S LON60.00W", "HODO LAT35.00S LON150.00E"}) {
        SCOPED_TRACE(line);
        run(line);
        const auto& h = HODBLK;
        const PixelBox frame{static_cast<float>(h.X0), static_cast<float>(h.Y0),
                             static_cast<float>(h.X1), static_cast<float>(h.Y1)};
        const auto boxes = LABEL_BOARD.boxes();
        std::size_t labels = 0;
        for (std::size_t a = 0; a < boxes.size(); ++a) {
            if (boxes[a].line == kMarkBox) continue;
            ++labels;
            const PixelBox& b = boxes[a].box;
            SCOPED_TRACE(::testing::Message() << "label at " << b.x0 << "," << b.y0);
            EXPECT_GT(b.x0, frame.x0);
            EXPECT_LT(b.x1, frame.x1);
            EXPECT_GT(b.y0, frame.y0);
            EXPECT_LT(b.y1, frame.y1);
            // Two pixels off every line, the trace's three pixels' width
            // taken in.
            EXPECT_FALSE(LABEL_BOARD.any_line_in(b.grown(3.5f)));
            for (std::size_t c = 0; c < boxes.size(); ++c)
                if (c != a) {
                    EXPECT_FALSE(b.intersects(boxes[c].box)) << "meets box " << c;
                }
        }
        EXPECT_GE(labels, 5u);
        // Every mark shows: none covers another (motions nearly alike
        // stand side by side).
        std::size_t marks = 0;
        for (std::size_t a = 0; a < boxes.size(); ++a) {
            if (boxes[a].line != kMarkBox) continue;
            ++marks;
            for (std::size_t c = a + 1; c < boxes.size(); ++c)
                if (boxes[c].line == kMarkBox) {
                    EXPECT_FALSE(boxes[a].box.intersects(boxes[c].box))
                        << "marks " << a << ", " << c;
                }
        }
        EXPECT_GE(marks, 5u);
        for (const PixelBox& out :
             {PixelBox{-1e4f, -1e4f, frame.x0 - 1, 1e4f}, PixelBox{frame.x1 + 1, -1e4f, 1e4f, 1e4f},
              PixelBox{-1e4f, -1e4f, 1e4f, frame.y0 - 1},
              PixelBox{-1e4f, frame.y1 + 1, 1e4f, 1e4f}})
            EXPECT_FALSE(LABEL_BOARD.any_line_in(out)) << "a line outside the frame";
    }
}

// The labels of the thermodynamic diagrams, on the shared run and on the
// sample, at points of several latitudes: every text drawn in the
// diagram's frame (the axes' pressures and degrees, the level marks) has
// its strokes inside the frame, on a box that no side of the frame and no
// trace of the profile enters, cleared of the background's lines (its
// pixels the background's or the text's);
// the axes keep most of their labels (one a trace passes moves along its
// axis or its line, or is left out).
TEST_F(GfsDiagramPictures, DiagramLabelsClearOfTracesAndFrame) {
    struct File {
        const char* name;
        std::vector<const char*> points;
    };
    const File files[] = {
        {nullptr, // the shared run, open already
         {"LAT35.00N LON97.50W", "LAT29.00N LON93.00W", "LAT12.50S LON60.00W", "LAT51.50N LON1.00W",
          "LAT40.00N LON100.00W"}},
        {"SAMPLE.PGD", {"LAT40.00N LON100.00W", "LAT30.00N LON90.00W", "LAT45.00N LON120.00W"}},
    };
    for (const File& f : files) {
        if (f.name) {
            MSCBLK.auto_file = C44(f.name);
            run("OPEN");
        }
        for (const char* view : {"SKEW", "STUV", "TEPH"})
            for (const char* at : f.points) {
                const std::string line = std::string(view) + " " + at;
                SCOPED_TRACE(line);
                Recorder rec;
                run(line);
                const SkwBlk& s = SKWBLK;
                const QImage picture = window_image(kMainWindow);
                const int32_t background = sounding_rgb(SoundingColour::background);
                std::size_t axis = 0, marks = 0;
                int32_t colour = 0; // the colour each text is written in, and its font
                for (const KitCall& k : rec.calls()) {
                    if (k.name == "IGrColourN") colour = static_cast<int32_t>(k.args[0]);
                    // The font the text is written in, for its box.
                    if (k.name == "WGrTextFont")
                        WGrTextFont(static_cast<int32_t>(k.args[0]),
                                    static_cast<int32_t>(k.args[1]), static_cast<float>(k.args[2]),
                                    static_cast<float>(k.args[3]));
                    if (k.name != "IGrCharOut") continue;
                    int32_t x = 0, y = 0;
                    IGrUnitsToPixels(static_cast<float>(k.args[0]), static_cast<float>(k.args[1]),
                                     x, y);
                    if (x < s.left || x > s.right || y < s.bottom || y > s.top)
                        continue; // the panel
                    // The strokes' box, a pixel round them.
                    const PixelBox b =
                        diagram_ink_box(static_cast<float>(x), static_cast<float>(y), k.text)
                            .grown(1);
                    SCOPED_TRACE(::testing::Message()
                                 << '"' << k.text << "\" at " << b.x0 << "," << b.y0);
                    (k.text.rfind("--", 0) == 0 ? marks : axis) += 1;
                    EXPECT_GT(b.x0, static_cast<float>(s.left));
                    EXPECT_LT(b.x1, static_cast<float>(s.right));
                    EXPECT_GT(b.y0, static_cast<float>(s.bottom));
                    EXPECT_LT(b.y1, static_cast<float>(s.top));
                    EXPECT_FALSE(LABEL_BOARD.any_line_in(b)) << "a trace or the frame";
                    // On a cleared box: its pixels the background's or the
                    // text's, no line of the background, no trace.
                    int32_t crossed = 0;
                    const int32_t H = picture.height();
                    for (auto r = static_cast<int32_t>(std::ceil(b.y0));
                         r <= static_cast<int32_t>(std::floor(b.y1)); ++r)
                        for (auto c = static_cast<int32_t>(std::ceil(b.x0));
                             c <= static_cast<int32_t>(std::floor(b.x1)); ++c) {
                            const QRgb p = picture.pixel(c, H - 1 - r);
                            const int32_t rgb = WRGB(qRed(p), qGreen(p), qBlue(p));
                            crossed += rgb != background && rgb != colour;
                        }
                    EXPECT_EQ(crossed, 0) << "pixels of another colour";
                }
                EXPECT_GE(axis, 10u);
                EXPECT_GE(marks, 2u);
            }
    }
}

// A page of four diagrams: every line of each text panel inside its
// quarter (letters lower where the panel holds more lines than the
// quarter's rows), and the diagrams' axis labels apart.
TEST_F(GfsDiagramPictures, FourDiagramsShowEveryPanelLine) {
    run("4PNL");
    const char* views[] = {"SKEW LAT40.00N LON100.00W", "HODO LAT29.00N LON93.00W",
                           "TEPH LAT40.00N LON100.00W", "STUV LAT30.00N LON90.00W"};
    for (std::size_t k = 0; k < std::size(views); ++k) {
        SCOPED_TRACE(views[k]);
        run("WIN" + std::to_string(k + 1));
        Recorder rec;
        run(views[k]);
        double height = 0;
        std::size_t panel = 0;
        bool storm = false, helicity = false;
        std::vector<PixelBox> axis; // the diagram's axis labels
        for (const KitCall& c : rec.calls()) {
            if (c.name == "WGrTextFont") {
                height = c.args[3];
                WGrTextFont(static_cast<int32_t>(c.args[0]), static_cast<int32_t>(c.args[1]),
                            static_cast<float>(c.args[2]), static_cast<float>(c.args[3]));
            }
            if (c.name != "IGrCharOut") continue;
            int32_t px = 0, py = 0;
            IGrUnitsToPixels(static_cast<float>(c.args[0]), static_cast<float>(c.args[1]), px, py);
            const bool beside = k == 1 ? px > HODBLK.X1 : px > SKWBLK.right;
            if (!beside) {
                const SkwBlk& d = SKWBLK;
                const bool in_box = px >= d.left && px <= d.right && py >= d.bottom && py <= d.top;
                if (k != 1 && in_box && c.text.rfind("--", 0) != 0)
                    axis.push_back(
                        diagram_ink_box(static_cast<float>(px), static_cast<float>(py), c.text));
                continue;
            }
            ++panel;
            storm = storm || c.text.find("STORM MOTION") != std::string::npos;
            helicity = helicity || c.text.find("HELICITY") != std::string::npos;
            EXPECT_GE(c.args[1] - height, -1e-4) << '"' << c.text << "\" cut at the bottom";
        }
        EXPECT_GE(panel, 30u);
        EXPECT_TRUE(storm);
        EXPECT_TRUE(helicity);
        // Two axis labels on a row four pixels and more apart.
        for (std::size_t a = 0; a < axis.size(); ++a)
            for (std::size_t b = a + 1; b < axis.size(); ++b) {
                const PixelBox& p = axis[a];
                const PixelBox& q = axis[b];
                if (p.y0 >= q.y1 || q.y0 >= p.y1) continue;
                EXPECT_GE(std::max(q.x0 - p.x1, p.x0 - q.x1), 4.0f)
                    << "labels at " << p.x0 << "," << p.y0 << " and " << q.x0 << "," << q.y0;
            }
        if (k != 1) {
            EXPECT_GE(axis.size(), 8u);
        }
    }
    run("1PNL");
}

} // namespace
