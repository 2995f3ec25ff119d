// A panel of the kit for the drawing benchmarks: the kit started headless,
// a program folder of the benchmarks' own, one window of the given size
// with its graphics area set up.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "graphics/pen.h"
#include "kit/kit.h"
#include "kit/paths.h"
#include "kit/surface.h"

namespace nimbo::bench {

inline void use_panel(int32_t width, int32_t height) {
    static int argc = 1;
    static char name[] = "nimbo_bench";
    static char* argv[] = {name, nullptr};
    kit_start(argc, argv, true);
    static const std::filesystem::path home =
        std::filesystem::temp_directory_path() / ("nimbo-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(home);
    set_program_folder(home, false);
    close_all_windows();
    open_window(kMainWindow, width, height);
    SETGRAPHICSPARMS();
}

} // namespace nimbo::bench
