/*
 * Draws the programs' icons at run time: a rounded square in the kind's fill and border colours,
 * with white letter polygons on top. Each design is rendered at several pixel sizes into one
 * QIcon. Coordinates are on a 64-unit grid and are scaled to each size.
 */
#include "common/ui/program_icon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// On a 64 x 64 grid, as in the SVG files.
struct Design {
    QColor fill;
    QColor border;
    QList<QPolygonF> letter;
};

// The designs are statics built at the first call; any kind other than ProgramKind::Collector gets
// the second design.
const Design& designOf(ProgramKind kind)
{
    static const Design kalvix{QColor(0x00, 0x80, 0xc0),
                               QColor(0x00, 0x40, 0x80),
                               {QPolygonF({{18, 14}, {27, 14}, {27, 50}, {18, 50}}),
                                QPolygonF({{27, 31}, {43, 14}, {54, 14}, {33, 36}, {27, 36}}),
                                QPolygonF({{32, 29}, {54, 50}, {43, 50}, {27, 35}})}};
    static const Design teloran{QColor(0xff, 0x80, 0x00),
                                QColor(0x50, 0x60, 0x90),
                                {QPolygonF({{14, 14}, {50, 14}, {50, 23}, {14, 23}}),
                                 QPolygonF({{27, 23}, {37, 23}, {37, 50}, {27, 50}})}};
    return kind == ProgramKind::Collector ? kalvix : teloran;
}

QPixmap drawn(const Design& design, int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Maps the 64-unit grid onto the pixmap, so for a 32-pixel icon the factor is 0.5 and the
    // 4-unit border pen is drawn 2 pixels wide.
    painter.scale(size / 64.0, size / 64.0);
    painter.setPen(QPen(design.border, 4));
    painter.setBrush(design.fill);
    painter.drawRoundedRect(QRectF(4, 4, 56, 56), 10, 10);
    QPainterPath letter;
    // Winding fill followed by simplified() merges the overlapping letter polygons into one
    // outline, so the overlaps stay filled instead of being cut out.
    letter.setFillRule(Qt::WindingFill);
    for (const QPolygonF& part : design.letter)
        letter.addPolygon(part);
    painter.fillPath(letter.simplified(), Qt::white);
    return pixmap;
}

} // namespace

QIcon programIcon(ProgramKind kind)
{
    QIcon icon;
    // The QIcon picks among these pixmaps by the size it is asked for.
    for (int size : {16, 22, 24, 32, 48, 64, 128})
        icon.addPixmap(drawn(designOf(kind), size));
    return icon;
}
