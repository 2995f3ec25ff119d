// Picture files of the kit: the graphics area of the current window saved
// to or loaded from an image file, the format taken from the extension
// (.BMP, .PNG, .JPG or .JPEG, any case), and printing an image file.
//
// Names are resolved under the kit's current directory without regard to
// case. A failure is written to the run log and leaves the picture (or the
// file) as it was; the callers report nothing themselves.
#pragma once

#include <cstdint>
#include <string_view>

#include <QImage>

class QPainter;

namespace nimbo {

// The Qt format name for a file name's extension; empty when unknown.
const char* image_format_for(std::string_view name);
// True when the last image save, load or print succeeded.
bool last_image_ok();
// The graphics area of the current window as a picture, children composed
// in (what IGrSaveImage writes).
QImage area_image();
// Draws a picture into the graphics area of the current window, its top
// left corner at the area's top left (what IGrLoadImage draws).
void put_area_image(const QImage& image);
// The size in pixels of the current window's graphics area.
QSize area_size();
// Keeps the graphics area of the current window as the picture of the
// image file `name` without writing it (kit/kept_images.h): loads and
// prints of the name take it, and the file is written only when something
// outside the process may read it.
void keep_area_image(std::string_view name);
// True when a picture is kept for `name` or its file exists.
bool image_file_exists(std::string_view name);
// The size of the picture kept for `name`, else of its file; empty when
// neither is.
QSize image_file_size(std::string_view name);
// The picture kept for `name`, else its file read; null when neither.
QImage read_image_file(std::string_view name);
// Loads the picture of `name` into the graphics area of the current window
// as IGrLoadImage does, scaled to the area where it has another size (a
// window resized since it was kept).
void load_area_image_fitted(std::string_view name);
// Forgets the picture kept for `name` and deletes its file.
void discard_image_file(std::string_view name);
// Draws the picture onto a paint device's page, as large as fits.
void draw_on_page(QPainter& p, const QImage& picture);

} // namespace nimbo
// Saves the graphics area of the current window (children composed in);
// the picture saved is also given back in `picture` when one is named. A
// picture kept for the name is forgotten: the file is newer.
void IGrSaveImage(std::string_view name, QImage* picture = nullptr);
// Loads an image file (or the picture kept for its name) into the graphics
// area of the current window, its top left corner at the area's top left;
// what does not fit is cut.
void IGrLoadImage(std::string_view name);
// Prints an image file (or the picture kept for its name): through the
// print dialog on a real window. Headless nothing waits: the image is
// printed into the PDF file `pdf` when one is named, and "PRINTED <file>"
// is logged with the file that holds the print; with no file named there
// is no printer, and the print fails (last_image_ok).
void IGrPrintImage(std::string_view name, std::string_view pdf = {});
