// A panel of the kit for the drawing benchmarks: the kit started headless,
// a program folder of the benchmarks' own (start_bench_folder), one window of the given size
// with its graphics area set up.
#pragma once

#include <cstdint>

#include "graphics/pen.h"
#include "kit/surface.h"
#include "sample_folder.h"

namespace nimbo::bench {

inline void use_panel(int32_t width, int32_t height) {
    start_bench_folder("panel", false);
    close_all_windows();
    open_window(kMainWindow, width, height);
    SETGRAPHICSPARMS();
}

} // namespace nimbo::bench
