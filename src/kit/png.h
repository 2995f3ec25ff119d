// The kit's own PNG writer: an opaque picture through zlib, as palette
// indices when it has at most 256 colours, else as 8-bit RGB,
// without Qt's image plugins (loading them all costs an unattended run
// more than the picture's encoding).
#pragma once

#include <QImage>
#include <filesystem>

namespace nimbo {

// Writes `picture` (alpha dropped) as a PNG file; false when the file
// cannot be written.
bool write_png(const QImage& picture, const std::filesystem::path& file);

} // namespace nimbo
