// The pen strokes an outline file gave on a map, kept for the next drawing
// of the same map in the process: a map drawn again (the next line of a
// session, a panel of the same area) replays them in place of reading and
// converting the file again.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace nimbo {

// What the outline rules handed the pen, and what the file held.
struct OutlineStrokes {
    std::vector<float> x, y;
    std::vector<int8_t> pen;
    std::size_t points_read = 0, beyond_globe = 0;
    void add(float px, float py, int32_t code) {
        x.push_back(px);
        y.push_back(py);
        pen.push_back(static_cast<int8_t>(code));
    }
};

// A file drawn on a map: the file as it stands (its path, and a hash of
// its bytes), and every input of its conversion and rules, as the caller
// words them.
struct OutlineDrawing {
    std::filesystem::path path;
    uint64_t content = 0;
    std::vector<uint64_t> inputs;
    bool operator==(const OutlineDrawing&) const = default;
};
// The hash of a file's bytes (FNV-1a); none when it cannot be read.
std::optional<uint64_t> file_content_hash(const std::filesystem::path& path);

// The strokes kept for the drawing; none when it was not kept.
const OutlineStrokes* kept_outline_strokes(const OutlineDrawing& drawing);
// Keeps the strokes of a drawing (the last few drawings are kept).
void keep_outline_strokes(const OutlineDrawing& drawing, OutlineStrokes strokes);

} // namespace nimbo
