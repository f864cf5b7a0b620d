/*
 * Paints the view window's cursors as 32 by 32 pixel images and keeps them ready as QCursor
 * objects. CustomCursorImage draws one image and reports its hot spot, RegisterCustomCursors runs
 * it for each number and fills the shared registry, and CustomCursor hands out copies from there.
 * Numbers start at 1 and registry slots at 0, hence the "id - 1". Registration has to come first;
 * until then the lookup falls back to the arrow.
 */
#include "app/cursors.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

#include <array>
#include <optional>

namespace {
// The slots start empty, so no QCursor is made before the GUI application exists. An empty slot
// means "not registered".
std::array<std::optional<QCursor>, CustomCursorCount> &registry()
{
    static std::array<std::optional<QCursor>, CustomCursorCount> cursors;
    return cursors;
}

// Every cursor is drawn black with a white outline, so it shows on any sheet colour.
void outlined(QPainter &p, const QPainterPath &path, const QColor &fill = Qt::black)
{
    // The white pen is 3 wide and the black one 1, along the same path, which leaves a white rim
    // of about one pixel on either side. White must come first or it would cover the black.
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::white);
    p.drawPath(path);
    p.setPen(QPen(Qt::black, 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(fill);
    p.drawPath(path);
}

// Scales the outline about its tip and then moves the tip into place: with tip (0, 0) and scale
// 0.8 the corner (12, 11.5) lands at (9.6, 9.2). The first point is repeated because addPolygon
// does not close the shape.
QPainterPath arrowPath(QPointF tip, double scale)
{
    const QPolygonF arrow({{0, 0}, {0, 16}, {4, 12}, {7, 19}, {9.5, 18}, {6.5, 11.5}, {12, 11.5}});
    QPainterPath path;
    QPolygonF moved;
    for (const QPointF &pt : arrow)
        moved << tip + pt * scale;
    moved << moved.first();
    path.addPolygon(moved);
    return path;
}

// The shafts stop h short of the tips, where the heads begin: with centre 21 and r 10 the
// horizontal shaft runs from 14 to 28 and the right tip is at 31. Stroking turns the shafts into
// an area 2 wide, which can be united with the heads into one outline.
QPainterPath fourWayArrows(QPointF c, double r)
{
    const double h = 3, w = 3; // head length and half width
    QPainterPath path;
    path.moveTo(c.x() - r + h, c.y());
    path.lineTo(c.x() + r - h, c.y());
    path.moveTo(c.x(), c.y() - r + h);
    path.lineTo(c.x(), c.y() + r - h);
    QPainterPath heads;
    heads.addPolygon(QPolygonF({{c.x() + r, c.y()}, {c.x() + r - h, c.y() - w}, {c.x() + r - h, c.y() + w}}));
    heads.closeSubpath();
    heads.addPolygon(QPolygonF({{c.x() - r, c.y()}, {c.x() - r + h, c.y() - w}, {c.x() - r + h, c.y() + w}}));
    heads.closeSubpath();
    heads.addPolygon(QPolygonF({{c.x(), c.y() - r}, {c.x() - w, c.y() - r + h}, {c.x() + w, c.y() - r + h}}));
    heads.closeSubpath();
    heads.addPolygon(QPolygonF({{c.x(), c.y() + r}, {c.x() - w, c.y() + r - h}, {c.x() + w, c.y() + r - h}}));
    heads.closeSubpath();
    return QPainterPathStroker(QPen(Qt::black, 2)).createStroke(path).united(heads);
}
} // namespace

// An unknown id gives a fully transparent image with its hot spot at (0, 0).
QPixmap CustomCursorImage(int id, QPoint *hotSpot)
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPoint hot(0, 0);
    switch (id) {
    case crEyeDrop: {
        // A pipette lying from the bottom-left tip up to the bulb at the top right.
        QPainterPath tube;
        tube.moveTo(1, 30);
        tube.lineTo(3, 24);
        tube.lineTo(17, 10);
        tube.lineTo(21, 14);
        tube.lineTo(7, 28);
        tube.closeSubpath();
        outlined(p, tube, Qt::white);
        QPainterPath bulb;
        bulb.addEllipse(QPointF(23.5, 7.5), 5, 5);
        QPainterPath ring;
        ring.moveTo(15, 8);
        ring.lineTo(23, 16);
        ring.lineTo(25, 14);
        ring.lineTo(17, 6);
        ring.closeSubpath();
        outlined(p, bulb.united(ring));
        hot = {1, 30};
        break;
    }
    case crFill: {
        // A tipped paint bucket with a drop falling from its rim.
        QPainterPath bucket;
        bucket.addPolygon(QPolygonF({{8, 10}, {20, 4}, {27, 17}, {15, 23}, {8, 10}}));
        outlined(p, bucket, Qt::white);
        QPainterPath paint;
        paint.addPolygon(QPolygonF({{8, 10}, {20, 4}, {22, 8}, {10, 14}, {8, 10}}));
        outlined(p, paint);
        QPainterPath drop;
        drop.moveTo(6, 14);
        drop.cubicTo(2, 20, 2, 26, 5, 26);
        drop.cubicTo(8, 26, 8, 20, 6, 14);
        outlined(p, drop);
        hot = {5, 26};
        break;
    }
    case crMoveObject:
        outlined(p, arrowPath({0, 0}, 0.8));
        outlined(p, fourWayArrows({21, 21}, 10));
        hot = {0, 0};
        break;
    case crMovePoint: {
        // Cross hairs with a small square: the point being dragged.
        QPainterPath cross = fourWayArrows({15, 15}, 14);
        QPainterPath square;
        square.addRect(12, 12, 6, 6);
        outlined(p, cross.united(square), Qt::black);
        p.fillRect(QRectF(13.5, 13.5, 3, 3), Qt::white);
        hot = {15, 15};
        break;
    }
    case crArrowCheck: {
        outlined(p, arrowPath({0, 0}, 0.9));
        QPainterPath check;
        check.moveTo(15, 23);
        check.lineTo(19, 28);
        check.lineTo(29, 15);
        outlined(p, QPainterPathStroker(QPen(Qt::black, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin))
                        .createStroke(check));
        hot = {0, 0};
        break;
    }
    default:
        break;
    }
    p.end();
    if (hotSpot)
        *hotSpot = hot;
    return pm;
}

void RegisterCustomCursors()
{
    // A filled first slot marks the work as done. Pixmaps need a QGuiApplication, so under a plain
    // QCoreApplication, or none, nothing is registered.
    if (registry()[0] || !qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    for (int id = 1; id <= CustomCursorCount; ++id) {
        QPoint hot;
        const QPixmap pm = CustomCursorImage(id, &hot);
        registry()[size_t(id - 1)] = QCursor(pm, hot.x(), hot.y());
    }
}

QCursor CustomCursor(int id)
{
    if (id < 1 || id > CustomCursorCount || !registry()[size_t(id - 1)])
        return QCursor(Qt::ArrowCursor);
    return *registry()[size_t(id - 1)];
}
