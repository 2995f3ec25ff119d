/*
 * Draws the toolbar's small images in code and hands them out as icons. An id is looked up in a
 * cache first; on a miss its row in a constant table gives glyph, arrow and colour, and one
 * painting routine turns that into a pixmap. The history icons go through the same routine with a
 * row made on the spot, and are not cached. Pixmaps need a running QGuiApplication, so the first
 * request must come after it is created.
 */
#include "kit/face/icons.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>
#include <array>
#include <map>

#include "kit/menu_ids.h"

namespace nimbo {
namespace {

// What a button shows: a glyph (up to three characters, or an arrow) on a
// rounded square of its family's colour.
enum class Arrow { None, Left, Right, Up, Down };
struct Picture {
    int32_t id;
    // Never null, since paint() makes a string_view of it; empty leaves the button to the arrow
    // alone.
    const char* glyph;
    Arrow arrow;
    QRgb colour;
};

constexpr QRgb kFile = 0x2f6fb0, kPicture = 0x3c8c46, kStep = 0x8a5a20, kMap = 0x1f7f7f,
               kMode = 0x6a3d9a, kPanel = 0x505050, kAnimation = 0xb03030, kObs = 0xa07000;

// The size must match the rows: a missing row would leave a zeroed entry, which id 0 would match
// with a null glyph.
constexpr std::array<Picture, 36> kPictures = {{
    {button_id::kOpenFile, "O", Arrow::None, kFile},
    {button_id::kChangeFile, "C", Arrow::None, kFile},
    {button_id::kListFile, "L", Arrow::None, kFile},
    {button_id::kPrint, "P", Arrow::None, kFile},
    {button_id::kOverlay, "+", Arrow::None, kPicture},
    {button_id::kRedisplay, "R", Arrow::None, kPicture},
    {button_id::kEraseMap, "E", Arrow::None, kPicture},
    {button_id::kHourDown, "H", Arrow::Down, kStep},
    {button_id::kHourUp, "H", Arrow::Up, kStep},
    {button_id::kLevelDown, "V", Arrow::Down, kStep},
    {button_id::kLevelUp, "V", Arrow::Up, kStep},
    {button_id::kFileDown, "F", Arrow::Down, kStep},
    {button_id::kFileUp, "F", Arrow::Up, kStep},
    {button_id::kStations, "ST", Arrow::None, kObs},
    {button_id::kFronts, "FR", Arrow::None, kObs},
    {button_id::kZoomOut, "-", Arrow::None, kMap},
    {button_id::kZoomIn, "+", Arrow::None, kMap},
    {button_id::kPanWest, "", Arrow::Left, kMap},
    {button_id::kPanEast, "", Arrow::Right, kMap},
    {button_id::kPanNorth, "", Arrow::Up, kMap},
    {button_id::kPanSouth, "", Arrow::Down, kMap},
    {button_id::kPlan, "P", Arrow::None, kMode},
    {button_id::kCross, "X", Arrow::None, kMode},
    {button_id::kTime, "T", Arrow::None, kMode},
    {button_id::kPanelSwitch, "1/4", Arrow::None, kPanel},
    {button_id::kWindow1, "1", Arrow::None, kPanel},
    {button_id::kWindow2, "2", Arrow::None, kPanel},
    {button_id::kWindow3, "3", Arrow::None, kPanel},
    {button_id::kWindow4, "4", Arrow::None, kPanel},
    {button_id::kAnimationStop, "", Arrow::None, kAnimation},
    {button_id::kAnimationStart, "", Arrow::Right, kAnimation},
    {button_id::kAnimationPause, "II", Arrow::None, kAnimation},
    {button_id::kAnimationBack, "<", Arrow::None, kAnimation},
    {button_id::kAnimationForward, ">", Arrow::None, kAnimation},
    {button_id::kAnimationFaster, "-", Arrow::None, kAnimation},
    {button_id::kAnimationSlower, "+", Arrow::None, kAnimation},
}};

// A filled triangle pointing `arrow` in the square (x0, y0, size).
void draw_arrow(QPainter& p, Arrow arrow, double x0, double y0, double size) {
    const double a = x0, b = y0, s = size;
    QPolygonF t;
    switch (arrow) {
    case Arrow::Left:
        t << QPointF(a, b + s / 2) << QPointF(a + s, b) << QPointF(a + s, b + s);
        break;
    case Arrow::Right:
        t << QPointF(a + s, b + s / 2) << QPointF(a, b) << QPointF(a, b + s);
        break;
    case Arrow::Up:
        t << QPointF(a + s / 2, b) << QPointF(a, b + s) << QPointF(a + s, b + s);
        break;
    case Arrow::Down:
        t << QPointF(a + s / 2, b + s) << QPointF(a, b) << QPointF(a + s, b);
        break;
    // Drawing nothing here is what leaves an unknown id as a plain square.
    case Arrow::None:
        return;
    }
    // Filled and outlined with the caller's brush and pen, so these must be set before the call.
    p.drawPolygon(t);
}

QIcon paint(const Picture& pic) {
    QPixmap pm(16, 16);
    // A new pixmap's contents are undefined; without this the area outside the rounded corners
    // could show garbage.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // fromRgb ignores the alpha byte, so the table's colours, which leave it zero, still come out
    // opaque.
    p.setBrush(QColor::fromRgb(pic.colour));
    p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
    p.setBrush(Qt::white);
    // Text is drawn with the pen, not the brush. The pen also outlines the shapes: the stop square
    // grows from 4.5..11.5 to 4..12.
    p.setPen(Qt::white);
    const std::string_view glyph = pic.glyph;
    // Tested before the empty glyph, because this row has neither glyph nor arrow and would
    // otherwise stay blank.
    if (pic.id == button_id::kAnimationStop) {
        p.drawRect(QRectF(4.5, 4.5, 7, 7)); // stop
    } else if (glyph.empty()) {
        draw_arrow(p, pic.arrow, 3.5, 3.5, 9);
    } else {
        QFont f(QStringLiteral("DejaVu Sans"));
        // Longer glyphs get smaller type to fit the 16 pixels: "1/4" gets 6, "ST" 7 and "H" 10.
        f.setPixelSize(glyph.size() >= 3 ? 6 : glyph.size() == 2 ? 7 : 10);
        f.setBold(true);
        p.setFont(f);
        // Beside an arrow the text is centred in the left 10 columns; the arrow then takes x 10 to
        // 15.
        const QRectF text = pic.arrow == Arrow::None ? QRectF(0, 0, 16, 16) : QRectF(0, 0, 10, 16);
        p.drawText(text, Qt::AlignCenter, QString::fromLatin1(pic.glyph));
        if (pic.arrow != Arrow::None) draw_arrow(p, pic.arrow, 10, 5, 5);
    }
    return QIcon(pm);
}

} // namespace

QIcon button_icon(int32_t id) {
    // Made once for each icon: needs no reset.
    static std::map<int32_t, QIcon> made;
    if (auto it = made.find(id); it != made.end()) return it->second;
    // Kept when no row matches; the plain square is then cached under that id too.
    Picture pic{id, "", Arrow::None, kPanel};
    for (const Picture& p : kPictures)
        if (p.id == id) pic = p;
    return made[id] = paint(pic);
}

QIcon history_icon(bool older) {
    // The id is only compared with the stop button's in paint(); the empty glyph selects the large
    // arrow.
    return paint({0, "", older ? Arrow::Left : Arrow::Right, kPanel});
}

} // namespace nimbo
