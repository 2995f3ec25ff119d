// Pictures the program keeps for itself under a file name (the panels'
// pictures, the map background) live in memory: the kit's loads and prints
// of that name take the picture kept, and the file is written only when
// something outside the process may read it (before an outside program
// starts, or when asked). A run that nobody looks into writes none of them.
#pragma once

#include <QImage>
#include <filesystem>

namespace nimbo {

// Keeps `picture` as the contents of `file` (an absolute path) in the image
// format `format` ("BMP", "PNG"...); the file is not written yet.
void keep_image_file(const std::filesystem::path& file, const QImage& picture, const char* format);
// The picture kept for `file`; null when none is.
QImage kept_image_file(const std::filesystem::path& file);
// Drops the picture kept for `file`; the file, if one was written, stays.
void forget_image_file(const std::filesystem::path& file);
// Drops every kept picture (a new run).
void forget_image_files();
// Writes every kept picture whose file is not up to date; they stay kept.
// False when one could not be written (the run log says which).
bool write_kept_image_files();

} // namespace nimbo
