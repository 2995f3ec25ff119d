/*
 * Holds a small in-process store of outline pen strokes, searched by comparing the whole drawing
 * description, whose content hash makes a changed file miss its old entry.
 */
#include "maps/kept_outlines.h"
#include "kit/read_files.h"

#include <algorithm>
#include <fstream>
#include <utility>

namespace nimbo {

namespace {

// The files of a map list, and a few maps' worth besides.
constexpr std::size_t kKept = 24;

std::vector<std::pair<OutlineDrawing, OutlineStrokes>>& kept() {
    // Each kept under every input it was made from: needs no reset.
    static std::vector<std::pair<OutlineDrawing, OutlineStrokes>> k;
    return k;
}

} // namespace

std::optional<uint64_t> file_content_hash(const std::filesystem::path& path) {
    FileReader in(path, std::ios::binary);
    if (!in) return std::nullopt;
    uint64_t h = 14695981039346656037ULL;
    std::vector<char> buffer(std::size_t(64) << 10);
    // The last, short read fails but still delivers gcount bytes, which have to be hashed too.
    while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0) {
        const auto n = static_cast<std::size_t>(in.gcount());
        for (std::size_t k = 0; k < n; ++k)
            h = (h ^ static_cast<unsigned char>(buffer[k])) * 1099511628211ULL;
        if (n < buffer.size()) break;
    }
    return h;
}

// The pointer leads into the store and holds only until the next keep_outline_strokes, which may
// move or erase entries.
const OutlineStrokes* kept_outline_strokes(const OutlineDrawing& drawing) {
    for (const auto& [d, strokes] : kept())
        if (d == drawing) return &strokes;
    return nullptr;
}

void keep_outline_strokes(const OutlineDrawing& drawing, OutlineStrokes strokes) {
    auto& k = kept();
    // Dropping an equal entry first prevents duplicates and can spare the oldest entry, at the
    // front, when the store is full.
    std::erase_if(k, [&](const auto& e) { return e.first == drawing; });
    if (k.size() >= kKept) k.erase(k.begin());
    k.emplace_back(drawing, std::move(strokes));
}

} // namespace nimbo
