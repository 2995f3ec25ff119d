// Keeping a 1300 x 800 window picture (a white ground, contour-like lines
// and a few colours, as the map background and the plan view's pictures
// are) as runs of one colour, and writing it back into a window, against
// the whole-picture copy that a window shared with a kept picture makes
// before it is drawn on. Bytes: the picture's.
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdint>

#include <QImage>

#include "kit/allocator.h"
#include "kit/compact_picture.h"
#include "kit/picture_memory.h"

namespace {

const QImage& map_like() {
    static const QImage picture = [] {
        // The heap as the program sets it (kit_start): large blocks reused.
        nimbo::keep_large_blocks();
        QImage out = nimbo::new_picture(1300, 800, QImage::Format_RGB32);
        out.fill(Qt::white);
        const QRgb colours[] = {qRgb(0, 0, 0), qRgb(0, 0, 255), qRgb(255, 0, 0),
                                qRgb(128, 128, 128)};
        for (int32_t line = 0; line < 60; ++line)
            for (int32_t x = 0; x < 1300; ++x) {
                const double y = 13.0 * line + 40.0 * std::sin(0.004 * x * (1 + line % 7));
                const int32_t row = static_cast<int32_t>(y) % 800;
                if (row >= 0) out.setPixel(x, row, colours[line % 4]);
            }
        return out;
    }();
    return picture;
}

void count_bytes(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * map_like().sizeInBytes());
}

void BM_KeepPictureAsRuns(benchmark::State& state) {
    for (auto _ : state) {
        auto runs = nimbo::CompactPicture::from(map_like());
        benchmark::DoNotOptimize(runs);
    }
    count_bytes(state);
    state.counters["run bytes"] =
        static_cast<double>(nimbo::CompactPicture::from(map_like())->bytes());
}
BENCHMARK(BM_KeepPictureAsRuns)->Unit(benchmark::kMicrosecond);

void BM_WriteRunsIntoWindow(benchmark::State& state) {
    const auto runs = nimbo::CompactPicture::from(map_like());
    QImage window = nimbo::new_picture(1300, 800, QImage::Format_RGB32);
    for (auto _ : state) {
        runs->write_into(window);
        benchmark::DoNotOptimize(window.constBits());
    }
    count_bytes(state);
}
BENCHMARK(BM_WriteRunsIntoWindow)->Unit(benchmark::kMicrosecond);

void BM_CopySharedWindow(benchmark::State& state) {
    for (auto _ : state) {
        QImage copy = nimbo::copy_picture(map_like());
        benchmark::DoNotOptimize(copy.constBits());
    }
    count_bytes(state);
}
BENCHMARK(BM_CopySharedWindow)->Unit(benchmark::kMicrosecond);

} // namespace
