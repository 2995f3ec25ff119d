#include "kit/image.h"

#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <string>

#include "kit/kit.h"
#include "kit/os.h"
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

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

QString qpath(std::string_view name) {
    return QString::fromStdString(os_path(name).string());
}

bool fail(std::string_view what, std::string_view name) {
    runlog::line(std::string(what) + " " + std::string(name));
    image_ok() = false;
    return false;
}

} // namespace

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
    return window_image(current_window()).copy(w.area_rect());
}

void put_area_image(const QImage& image) {
    KitWindow& w = current_kit_window();
    QPainter& p = w.paint();
    p.save();
    p.setClipRect(w.area_rect());
    p.drawImage(w.area_rect().topLeft(), image);
    p.restore();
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
    if (!area.save(nimbo::qpath(name), format)) nimbo::fail("CANNOT WRITE IMAGE", name);
}

void IGrLoadImage(std::string_view name) {
    nimbo::record_call("IGrLoadImage", {}, name);
    nimbo::image_ok() = true;
    QImage img;
    if (!img.load(nimbo::qpath(name))) {
        nimbo::fail("CANNOT READ IMAGE", name);
        return;
    }
    nimbo::put_area_image(img);
}

namespace {

// Draws the image onto a paint device's page, as large as fits.
void draw_on_page(QPainter& p, const QImage& img) {
    const QRect page = p.viewport();
    QSize size = img.size();
    size.scale(page.size(), Qt::KeepAspectRatio);
    p.setViewport(page.x(), page.y(), size.width(), size.height());
    p.setWindow(img.rect());
    p.drawImage(0, 0, img);
}

} // namespace

void IGrPrintImage(std::string_view name, std::string_view pdf) {
    nimbo::record_call("IGrPrintImage", {}, name);
    nimbo::image_ok() = true;
    const QString path = nimbo::qpath(name);
    QImage img;
    if (!img.load(path)) {
        nimbo::fail("CANNOT READ IMAGE", name);
        return;
    }
    if (!nimbo::is_headless()) {
        QPrinter printer;
        QPrintDialog dialog(&printer);
        if (dialog.exec() != QDialog::Accepted) return;
        QPainter p(&printer);
        draw_on_page(p, img);
        nimbo::runlog::line("PRINTED " + std::string(name));
        return;
    }
    if (!pdf.empty()) {
        QPdfWriter writer(nimbo::qpath(pdf));
        QPainter p;
        if (!p.begin(&writer)) {
            nimbo::fail("CANNOT WRITE", pdf);
            return;
        }
        draw_on_page(p, img);
        p.end();
        nimbo::runlog::line("PRINTED " + std::string(pdf));
        return;
    }
    // Without a window there is no printer to choose.
    nimbo::fail("NO PRINTER - NOT PRINTED:", name);
}
