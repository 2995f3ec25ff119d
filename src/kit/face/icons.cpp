#include "kit/face/icons.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>
#include <array>
#include <map>

namespace nimbo {
namespace {

// What a button shows: a glyph (up to three characters, or an arrow) on a
// rounded square of its family's colour.
enum class Arrow { None, Left, Right, Up, Down };
struct Picture {
    int32_t id;
    const char* glyph;
    Arrow arrow;
    QRgb colour;
};

constexpr QRgb kFile = 0x2f6fb0, kPicture = 0x3c8c46, kStep = 0x8a5a20, kMap = 0x1f7f7f,
               kMode = 0x6a3d9a, kPanel = 0x505050, kAnimation = 0xb03030, kObs = 0xa07000;

constexpr std::array<Picture, 36> kPictures = {{
    {40101, "O", Arrow::None, kFile},      {40102, "C", Arrow::None, kFile},
    {40103, "L", Arrow::None, kFile},      {40104, "P", Arrow::None, kFile},
    {40105, "+", Arrow::None, kPicture},   {40113, "R", Arrow::None, kPicture},
    {40123, "E", Arrow::None, kPicture},   {40106, "H", Arrow::Down, kStep},
    {40121, "H", Arrow::Up, kStep},        {40107, "V", Arrow::Down, kStep},
    {40122, "V", Arrow::Up, kStep},        {40111, "F", Arrow::Down, kStep},
    {40112, "F", Arrow::Up, kStep},        {40143, "ST", Arrow::None, kObs},
    {40124, "FR", Arrow::None, kObs},      {40137, "-", Arrow::None, kMap},
    {40138, "+", Arrow::None, kMap},       {40139, "", Arrow::Left, kMap},
    {40140, "", Arrow::Right, kMap},       {40141, "", Arrow::Up, kMap},
    {40142, "", Arrow::Down, kMap},        {40108, "P", Arrow::None, kMode},
    {40109, "X", Arrow::None, kMode},      {40110, "T", Arrow::None, kMode},
    {40144, "1/4", Arrow::None, kPanel},   {40145, "1", Arrow::None, kPanel},
    {40146, "2", Arrow::None, kPanel},     {40147, "3", Arrow::None, kPanel},
    {40148, "4", Arrow::None, kPanel},     {40114, "", Arrow::None, kAnimation},
    {40115, "", Arrow::Right, kAnimation}, {40116, "II", Arrow::None, kAnimation},
    {40117, "<", Arrow::None, kAnimation}, {40118, ">", Arrow::None, kAnimation},
    {40119, "-", Arrow::None, kAnimation}, {40120, "+", Arrow::None, kAnimation},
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
    case Arrow::None:
        return;
    }
    p.drawPolygon(t);
}

QIcon paint(const Picture& pic) {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgb(pic.colour));
    p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
    p.setBrush(Qt::white);
    p.setPen(Qt::white);
    const std::string_view glyph = pic.glyph;
    if (pic.id == 40114) {
        p.drawRect(QRectF(4.5, 4.5, 7, 7)); // stop
    } else if (glyph.empty()) {
        draw_arrow(p, pic.arrow, 3.5, 3.5, 9);
    } else {
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(glyph.size() >= 3 ? 6 : glyph.size() == 2 ? 7 : 10);
        f.setBold(true);
        p.setFont(f);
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
    Picture pic{id, "", Arrow::None, kPanel};
    for (const Picture& p : kPictures)
        if (p.id == id) pic = p;
    return made[id] = paint(pic);
}

QIcon history_icon(bool older) {
    return paint({0, "", older ? Arrow::Left : Arrow::Right, kPanel});
}

} // namespace nimbo
