/*
 * Keeps the program's windows as in-memory images in one map and draws into the current one.
 * Drawing calls turn world positions into device pixels, then queue plain one-pixel lines, use a
 * QPainter opened on demand, or write glyphs straight into the image. The queue holds a single
 * colour, so apply_pen flushes it before the pen changes, and text and painter shapes flush it to
 * keep the drawing order. finish also closes the painter before a picture is read back or handed
 * out. Changes of units or area mark the font stale and move the geometry stamp that guards the
 * cached position.
 */
#include "kit/surface.h"

#include <QPainter>
#include <QPen>
#include <QPolygon>
#include <QRegion>
#include <QVector>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "kit/events.h"
#include "kit/fonts.h"
#include "kit/hatch.h"
#include "kit/picture_memory.h"
#include "kit/recorder.h"
#include "kit/runlog.h"
#include "kit/surface_internal.h"

namespace nimbo {
namespace {

constexpr int32_t kDefaultWidth = 640;
constexpr int32_t kDefaultHeight = 480;

std::map<int32_t, std::unique_ptr<KitWindow>>& windows() {
    // The program's windows, which live as long as it does: needs no reset.
    static std::map<int32_t, std::unique_ptr<KitWindow>> w;
    return w;
}

int32_t& current_handle() {
    // The window drawn in, one of the program's: needs no reset.
    static int32_t h = kMainWindow;
    return h;
}

// Null means that current_kit_window must look the handle up again. Closing or selecting a window
// clears it, since a pointer to an erased window would dangle.
KitWindow*& current_cache() {
    // The window drawn in, one of the program's: needs no reset.
    static KitWindow* w = nullptr;
    return w;
}

// Red is the low byte, the reverse of QRgb's order; bits above the low 24 are ignored.
QColor colour_of(int32_t rgb) {
    return QColor(rgb & 0xff, (rgb >> 8) & 0xff, (rgb >> 16) & 0xff);
}

// Pixel offset one position of a window maps to: the edge position W is the
// last column (the window's edges belong to it).
int32_t edge_in(int32_t p, int32_t extent) {
    // With an extent of 1000, position 1000 becomes 999 and 999 stays. Positions further out also
    // move by one, but remain outside and are clipped.
    return p >= extent ? p - 1 : p;
}

} // namespace

// Gives the image's memory for direct writing, or null when there is no picture. An image shared
// with a kept copy is first replaced by a copy of its own, so the other holder's pixels stay as
// they were.
QRgb* KitWindow::pixels() {
    if (!image.isNull() && !image.isDetached()) image = copy_picture(image);
    if (image.isNull()) {
        lose_picture(width, height);
        return nullptr;
    }
    return reinterpret_cast<QRgb*>(image.bits());
}

void KitWindow::lose_picture(int32_t wanted_width, int32_t wanted_height) {
    // A window that already lost its picture has size 0 x 0 and comes here again on later drawing;
    // this test keeps the size first wanted and avoids logging the loss again.
    if (wanted_width > 0 && wanted_height > 0) {
        runlog::line("NO MEMORY FOR A PICTURE OF " + std::to_string(wanted_width) + " X " +
                     std::to_string(wanted_height) + " POINTS");
        lost_width = wanted_width;
        lost_height = wanted_height;
    }
    pending_lines.clear();
    pending_points.clear();
    image = QImage();
    width = height = 0;
}

// Opens the painter if needed without flushing the queue, which lets IGrLineTo go on batching. The
// pen is applied after the painter exists, because apply_pen does nothing without one.
QPainter& KitWindow::raw_painter() {
    if (!painter) {
        pixels();
        painter = std::make_unique<QPainter>(&image);
        apply_pen();
    }
    return *painter;
}

// For callers that draw at once: earlier queued lines reach the image first and so lie underneath.
QPainter& KitWindow::paint() {
    QPainter& p = raw_painter();
    flush_pending();
    return p;
}

void KitWindow::flush_pending() {
    if (!painter || (pending_lines.empty() && pending_points.empty())) return;
    // Points of a solid one-pixel pen are their pixels, and a horizontal or
    // vertical line is the pixels the painter would give it (from its lower
    // end up to, not including, its higher one): written straight into the
    // image the painter draws on, in the colour of the pen they were drawn
    // with (still the painter's: a new pen comes after the flush). Other
    // lines go to the painter.
    const QRgb rgb = painter->pen().color().rgb();
    QRgb* bits = pixels();
    if (!bits) return;
    // Pixels from one row to the next, taken from the image's real row length.
    const qsizetype stride = image.bytesPerLine() / qsizetype(sizeof(QRgb));
    // Slanted lines are moved to the front of the same vector. The write index never passes the
    // one being read, so no unread line is overwritten.
    std::size_t slanted = 0;
    for (const QLine& l : pending_lines) {
        if (l.y1() == l.y2()) {
            if (l.y1() < 0 || l.y1() >= height) continue;
            // Clips to the columns of the window: from 630 to 700 in a width of 640 fills 630 to
            // 639. Inside the window, 10 to 14 fills 10 to 13, and the end point comes from
            // pending_points.
            const int32_t a = std::max(0, std::min(l.x1(), l.x2()));
            const int32_t b = std::min(width, std::max(l.x1(), l.x2())) - 1;
            if (a <= b) std::fill(bits + l.y1() * stride + a, bits + l.y1() * stride + b + 1, rgb);
        } else if (l.x1() == l.x2()) {
            if (l.x1() < 0 || l.x1() >= width) continue;
            const int32_t a = std::max(0, std::min(l.y1(), l.y2()));
            const int32_t b = std::min(height, std::max(l.y1(), l.y2())) - 1;
            for (int32_t y = a; y <= b; ++y)
                bits[y * stride + l.x1()] = rgb;
        } else {
            pending_lines[slanted++] = l;
        }
    }
    painter->drawLines(pending_lines.data(), static_cast<int>(slanted));
    for (const QPoint& p : pending_points)
        if (p.x() >= 0 && p.y() >= 0 && p.x() < width && p.y() < height)
            bits[p.y() * stride + p.x()] = rgb;
    pending_lines.clear();
    pending_points.clear();
}

// Finds the font again only after a change of size, units or area. A height of 0.05 in units of 0
// to 1 over 480 pixels asks for a cell of 24 pixels.
TextFont& KitWindow::text_font() {
    if (font_stale || !font) {
        // The height asked for is the character cell's: lines one height
        // apart do not overlap.
        const double hp = font_height * area_h / std::max(1e-30, std::fabs(uy2 - uy1));
        const double wp = font_width * area_w / std::max(1e-30, std::fabs(ux2 - ux1));
        font = &TextFont::for_cell(std::max(1, round_pixel(hp)), wp);
        font_stale = false;
    }
    return *font;
}

// Glyphs go into the image's memory past the painter, so the queue is flushed first or older lines
// would later cover the text. Clipping to the image's rectangle bounds the area given to the font.
void KitWindow::draw_text(QPointF at, bool centred, std::string_view text, const QRect& clip) {
    TextFont& f = text_font();
    flush_pending();
    QRgb* bits = pixels();
    if (!bits) return;
    const qsizetype stride = image.bytesPerLine() / qsizetype(sizeof(QRgb));
    const QRect inside = clip.intersected(image.rect());
    if (centred)
        f.draw_centred(bits, stride, inside, at, text, colour.rgb());
    else
        f.draw(bits, stride, inside, at.toPoint(), text, colour.rgb());
}

// Ends drawing for now. The flush must come before the reset, as flush_pending needs the painter
// for its colour and for slanted lines; the next drawing opens a new painter.
void KitWindow::finish() {
    flush_pending();
    painter.reset();
}

// For a caller that replaces every pixel: a shared image is exchanged for a new one of the same
// size and format instead of being copied, and the old pixels stay with the other holder.
QImage& KitWindow::image_to_overwrite() {
    finish();
    if (!image.isDetached()) image = new_picture(image.width(), image.height(), image.format());
    return image;
}

// Skips the fill when nothing was written since the last one in the same colour. finish comes
// before the test so that queued lines change the key first.
void KitWindow::fill_whole(const QColor& colour) {
    finish();
    // Every write detaches the image, which changes its cache key.
    if (!image.isNull() && image.cacheKey() == filled_key && colour.rgb() == filled_rgb) return;
    image_to_overwrite().fill(colour);
    // Taken after the fill, which itself changes the key.
    filled_key = image.cacheKey();
    filled_rgb = colour.rgb();
}

// Turns colour, width and line type into the painter's pen. Without a painter it does nothing, and
// raw_painter calls it once there is one.
void KitWindow::apply_pen() {
    if (!painter) return;
    // Queued lines take their colour from the painter's present pen, so they must be written
    // before it is replaced.
    flush_pending();
    QPen pen(colour);
    // The width scales with the x units: 0.01 of a range of 1 over 640 pixels is 6.4, drawn as 6.
    // Below 1.5 the pen gets width 0, which Qt draws one pixel wide.
    const double w = std::fabs(pen_width) * area_w / std::max(1e-30, std::fabs(ux2 - ux1));
    pen.setWidth(w < 1.5 ? 0 : round_pixel(w));
    // Only thin solid lines outside xor mode can be written as bare pixels by flush_pending;
    // others need the painter.
    batchable = w < 1.5 && !(line_type >= 1 && line_type <= 7) && !xor_mode;
    pen.setCapStyle(Qt::FlatCap);
    // Indexed by line type; entry 0 only fills the place of the solid type. Qt measures dashes and
    // gaps in pen widths.
    static const QVector<qreal> dash[8] = {{},
                                           {1, 2},
                                           {4, 3},
                                           {6, 2, 1, 2},
                                           {6, 2, 1, 2, 1, 2},
                                           {10, 4},
                                           {10, 3, 2, 3},
                                           {10, 3, 2, 3, 2, 3}};
    if (line_type >= 1 && line_type <= 7)
        pen.setDashPattern(dash[line_type]);
    else
        pen.setStyle(Qt::SolidLine);
    painter->setPen(pen);
}

// Both edges are rounded and then subtracted, so neighbouring areas meet without gap or overlap:
// halves of a width of 101 give 0 to 51 and 51 to 101. The image must already have its final size.
void KitWindow::set_area(double x1, double y1, double x2, double y2) {
    ++geometry_stamp;
    const int32_t w = image.width(), h = image.height();
    area_x = round_pixel(x1 * w);
    area_y = round_pixel(y1 * h);
    area_w = round_pixel(x2 * w) - area_x;
    area_h = round_pixel(y2 * h) - area_y;
}

// Gives offsets from the area's lower left corner, y up, not yet clipped. In units of 0 to 10 over
// 640 pixels, x = 2.5 gives 160. Reversed units work too, as both differences change sign.
void KitWindow::to_pixels(double x, double y, int32_t& px, int32_t& py) const {
    // World units of 0 to 1 (the system's own) need no division.
    const double dx = ux2 - ux1, dy = uy2 - uy1;
    px = round_pixel((dx == 1 ? x - ux1 : (x - ux1) / dx) * area_w);
    py = round_pixel((dy == 1 ? y - uy1 : (y - uy1) / dy) * area_h);
}

// Adds the area's offset, pulls in the window's far edges and turns y to count down from the top.
// In a 1000 x 800 window with default units and area, (0,0) is pixel (0, 799) and (1,1) is (999,
// 0).
QPoint KitWindow::device(double x, double y) const {
    int32_t px, py;
    to_pixels(x, y, px, py);
    const int32_t col = edge_in(area_x + px, width);
    const int32_t row = edge_in(area_y + py, height);
    return QPoint(col, height - 1 - row);
}

// Saves the conversion when a position repeats, as when a move goes to the point where the last
// line ended. The stamp must move with every change of geometry, or an old pixel would be
// returned.
QPoint KitWindow::device_cached(float x, float y) {
    if (x != last_x || y != last_y || geometry_stamp != last_stamp) {
        last_x = x;
        last_y = y;
        last_stamp = geometry_stamp;
        last_device = device(x, y);
    }
    return last_device;
}

// Finds the window to draw in, so drawing calls need no check for one. If the current handle is
// gone, the open window with the lowest handle takes over; if none is open, the main window is
// opened at the default size.
KitWindow& current_kit_window() {
    if (KitWindow* w = current_cache()) return *w;
    auto& all = windows();
    auto it = all.find(current_handle());
    if (it == all.end()) {
        if (all.empty()) {
            open_window(kMainWindow, kDefaultWidth, kDefaultHeight);
            current_handle() = kMainWindow;
        } else {
            current_handle() = all.begin()->first;
        }
        it = all.find(current_handle());
    }
    current_cache() = it->second.get();
    return *it->second;
}

KitWindow* find_kit_window(int32_t handle) {
    auto it = windows().find(handle);
    return it == windows().end() ? nullptr : it->second.get();
}

void open_window(int32_t handle, int32_t width, int32_t height, int32_t parent, int32_t left,
                 int32_t top) {
    width = std::max(1, width);
    height = std::max(1, height);
    auto& slot = windows()[handle];
    if (!slot) slot = std::make_unique<KitWindow>();
    KitWindow& w = *slot;
    // The painter must be closed before the image it draws on can be replaced.
    w.finish();
    w.parent = parent;
    w.offset = QPoint(left, top);
    // Reopening at the same size keeps the drawing. A lost picture has width 0, so it differs from
    // any size asked for and is tried again.
    if (w.image.width() != width || w.image.height() != height) {
        w.image = new_picture(width, height, QImage::Format_RGB32);
        w.fill_whole(Qt::white);
    }
    w.width = width;
    w.height = height;
    // Cleared before the check below, which sets them again if this attempt fails too.
    w.lost_width = w.lost_height = 0;
    // A picture that cannot be held in memory leaves the window without
    // one: nothing is drawn into it (picture_lost says so).
    if (w.image.isNull()) w.lose_picture(width, height);
    // The area is kept as fractions, so its pixels are worked out anew for the new size.
    w.set_area(w.ax1, w.ay1, w.ax2, w.ay2);
    w.font_stale = true;
}

// Children of the window stay open. The current handle is left alone, and current_kit_window picks
// another window if it no longer exists.
void close_window(int32_t handle) {
    windows().erase(handle);
    current_cache() = nullptr;
}

void close_all_windows() {
    windows().clear();
    current_cache() = nullptr;
    current_handle() = kMainWindow;
}

bool window_exists(int32_t handle) {
    return find_kit_window(handle) != nullptr;
}

// Reports the first such window in handle order. Without one, width and height are left unchanged.
bool picture_lost(int32_t& width, int32_t& height) {
    for (const auto& [handle, w] : windows())
        if (w && w->lost_width > 0) {
            width = w->lost_width;
            height = w->lost_height;
            return true;
        }
    return false;
}

int32_t current_window() {
    // Called for its effect: it may open the main window or move the handle to an open one.
    current_kit_window();
    return current_handle();
}

// Composes recursively, children with their own children first. They are painted in rising handle
// order, so a higher handle covers a lower one. Parents must not form a loop, as only a window
// that is its own parent is skipped.
QImage window_image(int32_t handle) {
    KitWindow* w = find_kit_window(handle);
    if (!w) return QImage();
    w->finish();
    // Shares the window's pixels until a child is painted on it; Qt then copies them, so children
    // never end up in the parent's own image.
    QImage out = w->image;
    for (auto& [h, child] : windows()) {
        if (child->parent != handle || h == handle) continue;
        const QImage part = window_image(h);
        QPainter p(&out);
        p.drawImage(child->offset, part);
    }
    return out;
}

// Colours lie between 0 and 0xFFFFFF, so -1 cannot be mistaken for one. Children are not looked
// at.
int32_t window_pixel(int32_t handle, int32_t x, int32_t y) {
    KitWindow* w = find_kit_window(handle);
    if (!w || x < 0 || y < 0 || x >= w->image.width() || y >= w->image.height()) return -1;
    w->finish();
    const QRgb c = w->image.pixel(x, y);
    return WRGB(qRed(c), qGreen(c), qBlue(c));
}

std::vector<int32_t> window_pixels(int32_t handle, int32_t x, int32_t y, int32_t width,
                                   int32_t height) {
    std::vector<int32_t> out;
    window_pixels(handle, x, y, width, height, out);
    return out;
}

void window_pixels(int32_t handle, int32_t x, int32_t y, int32_t width, int32_t height,
                   std::vector<int32_t>& out) {
    // Pixels that are never reached below, outside the image or of an unknown window, keep this
    // -1.
    out.assign(static_cast<std::size_t>(std::max(width, 0)) *
                   static_cast<std::size_t>(std::max(height, 0)),
               -1);
    KitWindow* w = find_kit_window(handle);
    if (!w || out.empty()) return;
    w->finish();
    const QImage& image = w->image;
    // Rows of 32-bit pixels are read as they lie; other formats through
    // Qt's conversion of each pixel.
    const bool words = image.format() == QImage::Format_RGB32 ||
                       image.format() == QImage::Format_ARGB32;
    // The columns of the image that the box holds, each row written from
    // the first of them on.
    const int32_t first = std::max(x, 0), last = std::min(x + width, image.width());
    for (int32_t row = std::max(y, 0); row < std::min(y + height, image.height()); ++row) {
        // Skips the columns left of the image: with x = -2 and width 5, each row starts at its
        // third value and takes image columns 0 to 2.
        int32_t* to = out.data() +
                      static_cast<std::size_t>(row - y) * static_cast<std::size_t>(width) +
                      (first - x);
        if (words) {
            // As WRGB gives it: red, green and blue from the low byte up.
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(row));
            for (int32_t column = first; column < last; ++column) {
                // Swaps red and blue: 0xFF112233 becomes 0x332211, with the alpha byte dropped.
                const QRgb c = line[column];
                *to++ =
                    static_cast<int32_t>(((c >> 16) & 0xffu) | (c & 0xff00u) | ((c & 0xffu) << 16));
            }
        } else {
            for (int32_t column = first; column < last; ++column) {
                const QRgb c = image.pixel(column, row);
                *to++ = WRGB(qRed(c), qGreen(c), qBlue(c));
            }
        }
    }
}

} // namespace nimbo

using nimbo::current_kit_window;
using nimbo::KitWindow;
using nimbo::record_call;

// The call is recorded even when the handle is unknown and the selection stays.
void WindowSelect(int32_t handle) {
    record_call("WindowSelect", {double(handle)});
    if (!nimbo::window_exists(handle)) return;
    nimbo::current_handle() = handle;
    nimbo::current_cache() = nullptr;
}

void IGrUnits(float left, float bottom, float right, float top) {
    record_call("IGrUnits", {left, bottom, right, top});
    // An empty range would divide by zero in to_pixels. Reversed edges are accepted and mirror the
    // axis.
    if (left == right || bottom == top) return;
    KitWindow& w = current_kit_window();
    w.ux1 = left;
    w.uy1 = bottom;
    w.ux2 = right;
    w.uy2 = top;
    // Cached position, font size and pen width all depend on the units, so all three are renewed
    // here.
    ++w.geometry_stamp;
    w.font_stale = true;
    w.apply_pen();
}

void IGrArea(float x1, float y1, float x2, float y2) {
    record_call("IGrArea", {x1, y1, x2, y2});
    KitWindow& w = current_kit_window();
    // Corners may come in any order and are held within the window.
    w.ax1 = std::clamp<double>(std::min(x1, x2), 0, 1);
    w.ay1 = std::clamp<double>(std::min(y1, y2), 0, 1);
    w.ax2 = std::clamp<double>(std::max(x1, x2), 0, 1);
    w.ay2 = std::clamp<double>(std::max(y1, y2), 0, 1);
    w.set_area(w.ax1, w.ay1, w.ax2, w.ay2);
    w.font_stale = true;
    w.apply_pen();
}

void IGrUnitsToPixels(float x, float y, int32_t& ix, int32_t& iy, bool from_top) {
    const KitWindow& w = current_kit_window();
    w.to_pixels(x, y, ix, iy);
    // Position 0 is then the area's top edge: y = 0.75 over 480 pixels gives 360, or 120 from the
    // top.
    if (from_top) iy = w.area_h - iy;
}

void IGrUnitsFromPixels(float ix, float iy, float& x, float& y, bool from_top) {
    const KitWindow& w = current_kit_window();
    const double py = from_top ? w.area_h - static_cast<double>(iy) : iy;
    // An area rounded to no pixels counts as one, which avoids a division by zero.
    x = static_cast<float>(w.ux1 + ix / std::max(1, w.area_w) * (w.ux2 - w.ux1));
    y = static_cast<float>(w.uy1 + py / std::max(1, w.area_h) * (w.uy2 - w.uy1));
}

void IGrMoveTo(float x, float y) {
    record_call("IGrMoveTo", {x, y});
    KitWindow& w = current_kit_window();
    // Held as a device pixel, so a later change of units or area does not move the start of the
    // next line.
    w.pos = w.device_cached(x, y);
}

void IGrLineTo(float x, float y) {
    record_call("IGrLineTo", {x, y});
    nimbo::keep_window_alive();
    KitWindow& w = current_kit_window();
    const QPoint to = w.device_cached(x, y);
    if (w.xor_mode) {
        const QPoint from = w.pos;
        nimbo::xor_figure(w, nimbo::pixel_box(from, to), [&](QPainter& p) {
            p.drawLine(from, to);
            p.drawPoint(to);
        });
        w.pos = to;
        return;
    }
    // Must come before batchable is read: opening the painter runs apply_pen, which sets it.
    w.raw_painter();
    // Qt leaves out a line's last pixel; a line here ends on its end point.
    if (w.batchable) {
        if (to != w.pos) w.pending_lines.emplace_back(w.pos, to);
        // A line of zero length adds only this dot, and a repeated end point is queued once.
        if (w.pending_points.empty() || w.pending_points.back() != to)
            w.pending_points.push_back(to);
        // Bounds the memory a long run of lines can hold.
        if (w.pending_points.size() >= 4096) w.flush_pending();
    } else {
        QPainter& p = w.paint();
        if (to != w.pos) p.drawLine(w.pos, to);
        p.drawPoint(to);
    }
    w.pos = to;
}

// Only the low byte of each part counts, so 256 acts as 0. WRGB(255, 128, 0) is 255 + 32768 =
// 33023.
int32_t WRGB(int32_t red, int32_t green, int32_t blue) {
    return (red & 0xff) + 256 * (green & 0xff) + 65536 * (blue & 0xff);
}

namespace {

void select_colour(int32_t rgb) {
    KitWindow& w = current_kit_window();
    const QColor c = nimbo::colour_of(rgb);
    // Choosing the same colour again leaves the queue unflushed, so batching goes on.
    if (c == w.colour) return;
    w.colour = c;
    w.apply_pen();
}

} // namespace

void IGrColourN(int32_t rgb) {
    record_call("IGrColourN", {double(rgb)});
    select_colour(rgb);
}

int32_t nimbo::named_colour(std::string_view name) {
    // Values are packed as by WRGB, red lowest, which is why BLUE is 0xFF0000.
    static constexpr std::pair<std::string_view, int32_t> kNamed[] = {
        {"BLACK", 0x000000}, {"BLUE", 0xFF0000},    {"GREEN", 0x00FF00},  {"CYAN", 0xFFFF00},
        {"RED", 0x0000FF},   {"MAGENTA", 0xFF00FF}, {"YELLOW", 0x00FFFF}, {"WHITE", 0xFFFFFF},
    };
    std::string upper(name);
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const auto& [word, rgb] : kNamed)
        if (upper == word) return rgb;
    return -1;
}

void IGrColour(std::string_view name) {
    record_call("IGrColour", {}, name);
    const int32_t rgb = nimbo::named_colour(name);
    if (rgb >= 0) select_colour(rgb);
}

void IGrPenWidth(float width) {
    record_call("IGrPenWidth", {width});
    KitWindow& w = current_kit_window();
    w.pen_width = width;
    w.apply_pen();
}

// 5 pixels over an area of 640 with units of 0 to 1 are held as 0.0078125, which apply_pen turns
// back into 5. A later change of units or area therefore changes the width in pixels.
void IGrPenAttributes(int32_t width, int32_t, int32_t) {
    record_call("IGrPenAttributes", {double(width)});
    KitWindow& w = current_kit_window();
    // Held as a width in world units of x, as IGrPenWidth sets it.
    w.pen_width =
        width <= 1 ? 0.0f
                   : static_cast<float>(width * std::fabs(w.ux2 - w.ux1) / std::max(1, w.area_w));
    w.apply_pen();
}

void IGrLineType(int32_t type) {
    record_call("IGrLineType", {double(type)});
    KitWindow& w = current_kit_window();
    if (type == w.line_type) return;
    w.line_type = type;
    w.apply_pen();
}

// Only stored, with no new pen or flush, because IGrPolygon reads the pattern when it draws.
void IGrFillPattern(int32_t style, int32_t density, int32_t angle) {
    record_call("IGrFillPattern", {double(style), double(density), double(angle)});
    KitWindow& w = current_kit_window();
    w.fill_style = style;
    w.fill_density = density < 0 ? nimbo::kDefaultHatchDensity : density;
    w.fill_angle = angle < 0 ? nimbo::kDefaultHatchAngle : angle;
}

void IGrPolygon(std::span<const float> x, std::span<const float> y) {
    const std::size_t n = std::min(x.size(), y.size());
    nimbo::record_points("IGrPolygon", x.data(), y.data(), n);
    nimbo::keep_window_alive();
    if (n == 0) return;
    KitWindow& w = current_kit_window();
    QPolygon poly(static_cast<int>(n));
    for (std::size_t i = 0; i < n; ++i)
        poly[static_cast<int>(i)] = w.device(x[i], y[i]);
    QPainter& p = w.paint();
    // A solid one-pixel outline whatever the pen width and line type; the apply_pen at the end
    // restores the selected pen.
    p.setPen(QPen(w.colour, 0));
    if (w.fill_style == nimbo::kFillSolid) {
        // Qt's aliased fill can leave edge pixels out: the one-pixel
        // outline brings them in.
        p.setBrush(w.colour);
        p.drawPolygon(poly);
        p.setBrush(Qt::NoBrush);
    } else if (w.fill_style == nimbo::kFillHollow) {
        p.drawPolygon(poly);
    } else {
        // The hatch's pixels inside the polygon.
        const QRegion inside(poly, Qt::OddEvenFill);
        for (const QRect& r : inside)
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    if (nimbo::hatch_inked(w.fill_density, w.fill_angle, x, y)) p.drawPoint(x, y);
    }
    w.apply_pen();
}

// Family and style are recorded but do not affect the font. The sizes take effect when text_font
// is next called.
void WGrTextFont(int32_t family, int32_t style, float width, float height) {
    record_call("WGrTextFont", {double(family), double(style), width, height});
    KitWindow& w = current_kit_window();
    if (width > 0) w.font_width = width;
    if (height > 0) w.font_height = height;
    w.font_stale = true;
}

void IGrCharOut(float x, float y, std::string_view text) {
    record_call("IGrCharOut", {x, y}, text);
    nimbo::keep_window_alive();
    KitWindow& w = current_kit_window();
    // Text is clipped to the whole window, not to the graphics area.
    w.draw_text(w.device(x, y), false, text, w.image.rect());
}

// Measures with the very font that draw_text uses, so both agree after any change of units or
// size.
void nimbo::text_extent_pixels(std::string_view text, int32_t& width, int32_t& height) {
    KitWindow& w = current_kit_window();
    TextFont& f = w.text_font();
    width = f.advance(text);
    height = f.height();
}

void nimbo::text_ink_rows(std::string_view text, int32_t& first, int32_t& last) {
    current_kit_window().text_font().ink_rows(text, first, last);
}

void WindowClear(int32_t rgb, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    record_call("WindowClear", {double(rgb), double(x1), double(y1), double(x2), double(y2)});
    nimbo::keep_window_alive();
    KitWindow& w = current_kit_window();
    QRect r = w.image.rect();
    // Only four negative values mean the whole window. Otherwise corners may come in any order and
    // both ends count: x from 10 to 19 clears 10 columns, and parts outside are cut off.
    if (!(x1 < 0 && y1 < 0 && x2 < 0 && y2 < 0))
        r = QRect(QPoint(std::min(x1, x2), std::min(y1, y2)),
                  QPoint(std::max(x1, x2), std::max(y1, y2)))
                .intersected(w.image.rect());
    if (r.isEmpty()) return;
    if (r == w.image.rect()) {
        // The whole window: nothing of a picture that shares it is copied.
        w.fill_whole(nimbo::colour_of(rgb));
        return;
    }
    // paint flushes first, so lines queued before the clear are covered by it.
    w.paint().fillRect(r, nimbo::colour_of(rgb));
}
