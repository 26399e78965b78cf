/*
 * Implements drawnIcon with a QIconEngine that draws each supported standard pixmap kind as
 * strokes on a 24-unit grid scaled to the requested size. When QIcon asks for a raster, pixmap
 * clears a new pixmap and paints through paint. paint sets up the transform and chooses grey
 * colours for the disabled mode and two colours otherwise, then hands off to draw, which switches
 * on the kind. clone lets QIcon copy the engine, carrying only the kind. Kinds with no case of
 * their own are painted from the application style's icon.
 */
#include "DrawnIcon.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {
class DrawnIconEngine final : public QIconEngine {
public:
    explicit DrawnIconEngine(QStyle::StandardPixmap kind)
        : m_kind(kind)
    {
    }

    // The engine holds nothing but the kind, so a new engine built with it is a full copy.
    QIconEngine *clone() const override { return new DrawnIconEngine(m_kind); }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pixmap(size);
        // A new QPixmap holds undefined pixels, so it is cleared to transparent before any stroke
        // is drawn.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return pixmap;
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        // Draws into the largest square centred in rect: a 48 by 32 rect gives a side of 32 and a
        // scale of 32/24, so the 24-unit drawing fills a 32-pixel square in the middle.
        const qreal side = qMin(rect.width(), rect.height());
        // save and restore keep the transform, pen and brush changes made here and in draw from
        // reaching the caller's painter.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->translate(rect.center() - QPointF(side / 2, side / 2) + QPointF(0.5, 0.5));
        painter->scale(side / 24.0, side / 24.0);
        const QColor ink = mode == QIcon::Disabled ? QColor(170, 170, 170) : QColor(70, 90, 115);
        const QColor accent = mode == QIcon::Disabled ? QColor(190, 190, 190) : QColor(40, 140, 70);
        QPen pen(ink, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        // The ink pen and empty brush set above are what each case starts from; a case that
        // changes them needs no reset, because restore follows.
        draw(*painter, ink, accent);
        painter->restore();
    }

private:
    void draw(QPainter &p, const QColor &ink, const QColor &accent) const
    {
        switch (m_kind) {
        case QStyle::SP_MessageBoxInformation:
            p.drawEllipse(QRectF(3, 3, 18, 18));
            p.drawLine(QPointF(12, 11), QPointF(12, 17));
            p.setBrush(ink);
            p.drawEllipse(QRectF(11, 6.5, 2, 2));
            break;
        case QStyle::SP_FileDialogDetailedView: // options: three sliders
            for (int row = 0; row < 3; ++row) {
                const qreal y = 6 + row * 6;
                p.drawLine(QPointF(4, y), QPointF(20, y));
                // The white fill covers the rail under each knob; the middle knob sits to the
                // right of the other two.
                p.setBrush(Qt::white);
                p.drawEllipse(QPointF(row == 1 ? 15 : 9, y), 2.2, 2.2);
            }
            break;
        case QStyle::SP_DialogCloseButton:
        case QStyle::SP_DialogCancelButton:
            // Only the cancel kind draws its cross in red; the close kind keeps the ink colour.
            p.setPen(QPen(m_kind == QStyle::SP_DialogCancelButton ? QColor(180, 60, 50) : ink, 2.6, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(6, 6), QPointF(18, 18));
            p.drawLine(QPointF(18, 6), QPointF(6, 18));
            break;
        case QStyle::SP_DialogOkButton:
        case QStyle::SP_DialogApplyButton:
            p.setPen(QPen(accent, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPolyline(QPolygonF({QPointF(5, 12.5), QPointF(10, 17.5), QPointF(19, 6.5)}));
            break;
        case QStyle::SP_FileIcon: {
            QPainterPath page;
            page.moveTo(6, 3);
            page.lineTo(14, 3);
            page.lineTo(19, 8);
            page.lineTo(19, 21);
            page.lineTo(6, 21);
            page.closeSubpath();
            p.drawPath(page);
            p.drawPolyline(QPolygonF({QPointF(14, 3), QPointF(14, 8), QPointF(19, 8)}));
            p.setPen(QPen(accent, 2.0, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(12.5, 11), QPointF(12.5, 18));
            p.drawLine(QPointF(9, 14.5), QPointF(16, 14.5));
            break;
        }
        case QStyle::SP_DialogOpenButton:
        case QStyle::SP_DirOpenIcon: {
            QPainterPath folder;
            folder.moveTo(3, 19);
            folder.lineTo(3, 6);
            folder.lineTo(9, 6);
            folder.lineTo(11, 8);
            folder.lineTo(19, 8);
            folder.lineTo(19, 11);
            // The folder's back is an open stroke; its front is a filled polygon drawn over it,
            // still outlined with the ink pen.
            p.drawPath(folder);
            p.setBrush(QColor(235, 200, 120));
            p.drawPolygon(QPolygonF({QPointF(3, 19), QPointF(6, 11), QPointF(22, 11), QPointF(19, 19)}));
            break;
        }
        case QStyle::SP_ComputerIcon: // communication: a plug and its cable
            p.drawRoundedRect(QRectF(6, 8, 12, 8), 2, 2);
            p.drawLine(QPointF(9, 8), QPointF(9, 4));
            p.drawLine(QPointF(15, 8), QPointF(15, 4));
            p.drawPolyline(QPolygonF({QPointF(12, 16), QPointF(12, 19), QPointF(18, 21)}));
            break;
        case QStyle::SP_FileDialogListView: // topics: a list of rules
            for (int row = 0; row < 3; ++row) {
                const qreal y = 6 + row * 6;
                p.setBrush(ink);
                p.drawEllipse(QPointF(5, y), 1.2, 1.2);
                p.drawLine(QPointF(9, y), QPointF(20, y));
            }
            break;
        case QStyle::SP_ArrowUp: // update: an arrow into the device
            p.drawRoundedRect(QRectF(4, 15, 16, 6), 1.5, 1.5);
            p.setPen(QPen(accent, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawLine(QPointF(12, 3), QPointF(12, 12));
            p.drawPolyline(QPolygonF({QPointF(8, 8), QPointF(12, 12), QPointF(16, 8)}));
            break;
        default:
            // Kinds without a drawing of their own come from the style, but only once shown.
            QApplication::style()->standardIcon(m_kind).paint(&p, QRect(0, 0, 24, 24));
            break;
        }
    }

    QStyle::StandardPixmap m_kind;
};
}

// The returned QIcon takes ownership of the new engine.
QIcon drawnIcon(QStyle::StandardPixmap kind)
{
    return QIcon(new DrawnIconEngine(kind));
}
