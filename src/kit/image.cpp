/*
 * Moves pictures between the current window's graphics area and image files, and prints them.
 * Reading asks the kept pictures first and the disk second, so a picture held in memory hides a
 * file of the same name. Saving, keeping, loading and printing by name set one shared flag to true
 * on entry, and a failure logs its reason and turns the flag false, so the flag speaks of the
 * latest such call. Where the area is the whole window, pixels are shared or written in place
 * rather than drawn.
 */
#include "kit/image.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPdfWriter>
#include <filesystem>
#include <string>

#include "kit/compact_picture.h"
#include "kit/face.h"
#include "kit/kept_images.h"
#include "kit/kit.h"
#include "kit/os.h"
#include "kit/own_files.h"
#include "kit/png.h"
#include "kit/record_resets.h"
#include "kit/recorder.h"
#include "kit/runlog.h"
#include "kit/surface.h"
#include "kit/surface_internal.h"

namespace nimbo {
namespace {

bool& image_ok() {
    static bool ok = true;
    return ok;
}
NIMBO_RECORD_RESET(image_ok, image_ok() = true);

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool fail(std::string_view what, std::string_view name) {
    runlog::line(std::string(what) + " " + std::string(name));
    image_ok() = false;
    return false;
}

} // namespace

// Only what follows the last dot counts, so "a.b.PNG" gives "PNG". The result is never null:
// callers test its first character to find an unknown type.
const char* image_format_for(std::string_view name) {
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos) return "";
    const std::string ext = lower(name.substr(dot + 1));
    if (ext == "bmp") return "BMP";
    if (ext == "png") return "PNG";
    if (ext == "jpg" || ext == "jpeg") return "JPEG";
    return "";
}

bool last_image_ok() {
    return image_ok();
}

QImage area_image() {
    KitWindow& w = current_kit_window();
    const QImage whole = window_image(current_window());
    // The whole window is shared, not copied: a copy is made only if the
    // window is drawn on again.
    return w.area_rect() == whole.rect() ? whole : whole.copy(w.area_rect());
}

QSize area_size() {
    return current_kit_window().area_rect().size();
}

void put_area_image(const QImage& image) {
    KitWindow& w = current_kit_window();
    // The assignment below replaces the window's size and pixel format along with its pixels, so
    // both must match already. Any other picture goes through the painter, which converts the
    // format.
    if (w.area_rect() == w.image.rect() && image.size() == w.image.size() &&
        image.format() == w.image.format()) {
        // The picture fills the window: shared, copied only if drawn on.
        w.finish();
        w.image = image;
        return;
    }
    // The painter belongs to the window, so save and restore keep the clip from reaching later
    // drawing. The clip cuts a picture larger than the area.
    QPainter& p = w.paint();
    p.save();
    p.setClipRect(w.area_rect());
    p.drawImage(w.area_rect().topLeft(), image);
    p.restore();
}

void load_area_image_fitted(std::string_view name) {
    const QSize kept = image_file_size(name);
    const QSize area = area_size();
    // A name without a readable size also goes to IGrLoadImage, which reports the failure.
    // Otherwise the proportions are not kept: 400 x 300 in an area of 800 x 400 is stretched to
    // fill it.
    if (kept.isEmpty() || kept == area || area.isEmpty())
        IGrLoadImage(name);
    else
        put_area_image(
            read_image_file(name).scaled(area, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

void keep_area_image(std::string_view name) {
    record_call("keep_area_image", {}, name);
    image_ok() = true;
    const char* format = image_format_for(name);
    // Refused now rather than at the later write, which encodes with the format kept beside the
    // picture.
    if (!*format) {
        fail("IMAGE TYPE NOT KNOWN:", name);
        return;
    }
    keep_image_file(os_path(name), area_image(), format);
}

bool image_file_exists(std::string_view name) {
    const std::filesystem::path file = os_path(name);
    std::error_code ec;
    return !kept_image_size(file).isEmpty() || std::filesystem::exists(file, ec);
}

QSize image_file_size(std::string_view name) {
    const std::filesystem::path file = os_path(name);
    const QSize kept = kept_image_size(file);
    // The reader is asked for the size alone, so the picture is not loaded here.
    return kept.isEmpty() ? QImageReader(QString::fromStdString(file.string())).size() : kept;
}

QImage read_image_file(std::string_view name) {
    const std::filesystem::path file = os_path(name);
    QImage img = kept_image_file(file);
    if (img.isNull()) img.load(QString::fromStdString(file.string()));
    return img;
}

void discard_image_file(std::string_view name) {
    const std::filesystem::path file = os_path(name);
    forget_image_file(file);
    std::error_code ec;
    // With the error code given, a file that does not exist raises no exception.
    std::filesystem::remove(file, ec);
}

} // namespace nimbo

void IGrSaveImage(std::string_view name, QImage* picture) {
    nimbo::record_call("IGrSaveImage", {}, name);
    nimbo::image_ok() = true;
    const char* format = nimbo::image_format_for(name);
    if (!*format) {
        nimbo::fail("IMAGE TYPE NOT KNOWN:", name);
        return;
    }
    const QImage area = nimbo::area_image();
    if (picture) *picture = area;
    // Reads prefer a kept picture, so one left here would go on hiding the file about to be
    // written.
    nimbo::forget_image_file(nimbo::os_path(name));
    const bool written = std::string_view(format) == "PNG"
                             ? nimbo::write_png(area, nimbo::os_path(name))
                             : nimbo::save_image_file(area, nimbo::os_path(name), format);
    if (!written) nimbo::fail("CANNOT WRITE IMAGE", name);
}

void IGrLoadImage(std::string_view name) {
    nimbo::record_call("IGrLoadImage", {}, name);
    nimbo::image_ok() = true;
    // A picture kept as runs that fills the window is written straight
    // into the window's pixels.
    nimbo::KitWindow& w = nimbo::current_kit_window();
    // Points into the store of kept pictures, so it must be used before the name is kept again or
    // forgotten.
    const nimbo::CompactPicture* runs = nimbo::kept_image_runs(nimbo::os_path(name));
    // Runs are written pixel for pixel, without clip or conversion, hence the demand for equal
    // area, size and format. Otherwise the picture is rebuilt whole and drawn below.
    if (runs && w.area_rect() == w.image.rect() && runs->size() == w.image.size() &&
        runs->format() == w.image.format()) {
        QImage& into = w.image_to_overwrite();
        if (into.isNull())
            w.lose_picture(w.width, w.height);
        else
            runs->write_into(into);
        return;
    }
    const QImage img = nimbo::read_image_file(name);
    if (img.isNull()) {
        nimbo::fail("CANNOT READ IMAGE", name);
        return;
    }
    nimbo::put_area_image(img);
}

// Shrinks or enlarges the viewport to the picture's proportions and lets the painter scale: 800 x
// 600 on a page of 1000 x 1000 gives a viewport of 1000 x 750 at the page's top left. The window
// set to the picture's own rectangle makes one unit one picture pixel.
void nimbo::draw_on_page(QPainter& p, const QImage& picture) {
    const QRect page = p.viewport();
    QSize size = picture.size();
    size.scale(page.size(), Qt::KeepAspectRatio);
    p.setViewport(page.x(), page.y(), size.width(), size.height());
    p.setWindow(picture.rect());
    p.drawImage(0, 0, picture);
}

void IGrPrintImage(std::string_view name, std::string_view pdf) {
    nimbo::record_call("IGrPrintImage", {}, name);
    nimbo::image_ok() = true;
    const QImage img = nimbo::read_image_file(name);
    if (img.isNull()) {
        nimbo::fail("CANNOT READ IMAGE", name);
        return;
    }
    // On a real window the print goes through the face, and `pdf` is not used.
    if (!nimbo::is_headless()) {
        if (nimbo::face::routes().print(img)) nimbo::runlog::line("PRINTED " + std::string(name));
        return;
    }
    if (!pdf.empty()) {
        // Made whole in memory, then written as the pictures are.
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        bool drawn = false;
        {
            // The block ends the painter and then the writer before the bytes are used, since a
            // PDF is complete only once it is closed. The painter is declared last so that it is
            // destroyed first.
            QPdfWriter writer(&buffer);
            QPainter p;
            drawn = p.begin(&writer);
            if (drawn) {
                nimbo::draw_on_page(p, img);
                drawn = p.end();
            }
        }
        if (!drawn || !nimbo::replace_own_file(nimbo::os_path(pdf),
                                               std::string_view(bytes.constData(), bytes.size()))) {
            nimbo::fail("CANNOT WRITE", pdf);
            return;
        }
        nimbo::runlog::line("PRINTED " + std::string(pdf));
        return;
    }
    // Without a window there is no printer to choose.
    nimbo::fail("NO PRINTER - NOT PRINTED:", name);
}
