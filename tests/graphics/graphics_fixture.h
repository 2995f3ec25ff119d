// A panel of the kit to draw on, the graphics records fresh, no stroke or
// page file open.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "graphics/framed_file.h"
#include "graphics/page_file.h"
#include "graphics/pen.h"
#include "graphics/records.h"
#include "graphics/strokes.h"
#include "kit/paths.h"
#include "kit/surface.h"
#include "support/fixtures.h"

namespace nimbo::testing {

class GraphicsTest : public NimboTest {
  protected:
    explicit GraphicsTest(int32_t width = 1000, int32_t height = 800) {
        close_all_windows();
        open_window(kMainWindow, width, height);
        reset_stroke_recording();
        page_file().close();
        SETGRAPHICSPARMS();
    }
    ~GraphicsTest() override {
        reset_stroke_recording();
        page_file().close();
        close_all_windows();
    }
    // Opens a page file for the pen layer's records.
    std::filesystem::path open_page() {
        const auto p = resolve("PAGE.SVG");
        page_file().open(p);
        PAGUNT = 1;
        return p;
    }

  public:
    // The records of a page or stroke file, after closing what writes it.
    static std::vector<std::vector<unsigned char>> records(const std::filesystem::path& p) {
        page_file().close();
        return read_framed_file(p);
    }
};

} // namespace nimbo::testing
