// Pictures the program keeps for itself under a file name (the panels'
// pictures, the map background) live in memory: the kit's loads and prints
// of that name take the picture kept, and the file is written only when
// something outside the process may read it (before an outside program
// starts, or when asked). A run that nobody looks into writes none of them.
#pragma once

#include <QImage>
#include <filesystem>

namespace nimbo {

class CompactPicture;

// Keeps `picture` as the contents of `file` (an absolute path) in the image
// format `format` ("BMP", "PNG"...); the file is not written yet. A picture
// of long runs of one colour is kept as its runs (kit/compact_picture.h) and
// no longer shares the memory of `picture`.
void keep_image_file(const std::filesystem::path& file, const QImage& picture, const char* format);
// The picture kept for `file`; null when none is.
QImage kept_image_file(const std::filesystem::path& file);
// The size of the picture kept for `file`; empty when none is.
QSize kept_image_size(const std::filesystem::path& file);
// The picture kept for `file` when it is held as runs (to be written
// straight into a picture of its size); null otherwise.
const CompactPicture* kept_image_runs(const std::filesystem::path& file);
// Drops the picture kept for `file`; the file, if one was written, stays.
void forget_image_file(const std::filesystem::path& file);
// Drops every kept picture (a new run).
void forget_image_files();
// Writes a picture into `file` in the image format `format`, as the
// program's own file (kit/own_files.h); false where it cannot.
bool save_image_file(const QImage& picture, const std::filesystem::path& file, const char* format);
// Writes every kept picture whose file is not up to date; they stay kept.
// False when one could not be written (the run log says which).
bool write_kept_image_files();

} // namespace nimbo
