#pragma once

// Whether a window shows every caption whole: the check of the window tests that run the windows
// in a language whose texts are longer than the built-in English ones, and that language.

#include "core/text/TextTable.h"

#include <QByteArray>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPair>
#include <QPushButton>
#include <QRect>
#include <QStyle>
#include <QString>
#include <QStringList>
#include <QTextDocument>
#include <QWidget>

namespace WindowFit {

// A language file in which every text a language file may set is written twice over: "Set
// Communication Set Communication". Texts of several lines, which a language line cannot hold,
// keep their English wording.
inline QByteArray doubledLanguage()
{
    TextTable builtIn;
    builtIn.Default_Texts();
    QByteArray file;
    for (int index = 0; index <= TextTable::OverrideLimit; ++index) {
        const QString text = builtIn(index);
        if (text.trimmed().isEmpty() || text.contains(u'\n') || text.contains(u'\r'))
            continue;
        // Between pilcrows, so that blanks at either end stay.
        file += (QStringLiteral("STR") + QString::number(index) + QStringLiteral(" = \u00b6") + text + u' ' + text
                 + QStringLiteral("\u00b6\r\n"))
                    .toUtf8();
    }
    return file;
}

// The width a control needs to show its text (and its icon or box) whole, or -1 when the
// control is not one whose text can be cut.
inline int neededWidth(const QWidget *control)
{
    if (const auto *label = qobject_cast<const QLabel *>(control))
        return label->wordWrap() ? label->minimumSizeHint().width() : label->sizeHint().width();
    if (qobject_cast<const QPushButton *>(control) || qobject_cast<const QCheckBox *>(control)
        || qobject_cast<const QComboBox *>(control))
        return control->sizeHint().width();
    return -1;
}

// The control's rectangle in the window's coordinates, cut by every parent on the way up: what
// of it can be seen at all.
inline QRect visiblePart(const QWidget *control, const QWidget *window, QRect *whole = nullptr)
{
    QRect rect = control->rect();
    QRect seen = rect;
    for (const QWidget *widget = control; widget != window; widget = widget->parentWidget()) {
        const QPoint offset = widget->pos();
        rect.translate(offset);
        seen.translate(offset);
        seen &= widget->parentWidget()->rect();
    }
    if (whole)
        *whole = rect;
    return seen;
}

// The first and the last pixel column that a one-line plain-text label's letters cover, in the
// label's coordinates, found by drawing the text as the label does but without its clipping.
// Large and slanted fonts draw some letters beyond their advance; those pixels must fall inside.
inline QPair<int, int> inkColumns(const QLabel *label)
{
    const int spare = label->fontMetrics().height() * 2;
    QImage canvas(label->width() + 2 * spare, label->height(), QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
        QPainter painter(&canvas);
        painter.setFont(label->font());
        QRect box = label->contentsRect().translated(spare, 0);
        const int margin = label->margin();
        box.adjust(margin, margin, -margin, -margin);
        const Qt::Alignment alignment = QStyle::visualAlignment(label->layoutDirection(), label->alignment());
        const int indent = qMax(0, label->indent());
        if (alignment & Qt::AlignLeft)
            box.setLeft(box.left() + indent);
        else if (alignment & Qt::AlignRight)
            box.setRight(box.right() - indent);
        label->style()->drawItemText(&painter, box, int(alignment), label->palette(), true, label->text(), QPalette::WindowText);
    }
    int first = canvas.width();
    int last = -1;
    for (int y = 0; y < canvas.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(canvas.constScanLine(y));
        for (int x = 0; x < canvas.width(); ++x) {
            if (qAlpha(line[x]) != 0) {
                first = qMin(first, x);
                last = qMax(last, x);
            }
        }
    }
    return {first - spare, last - spare};
}

// Every fault of the window's visible buttons, labels, check boxes and drop-down lists, one line
// each: narrower than its text and icon need, cut by the window or a panel, letters drawn outside
// the control, or lying over another control. Empty when everything shows whole.
inline QStringList faults(const QWidget *window)
{
    QStringList found;
    QList<const QWidget *> shown;
    QList<QRect> places;
    const QList<QWidget *> children = window->findChildren<QWidget *>();
    for (const QWidget *control : children) {
        const int needed = neededWidth(control);
        if (needed < 0 || !control->isVisible() || control->window() != window)
            continue;
        const QString name = control->objectName().isEmpty() ? QString::fromLatin1(control->metaObject()->className())
                                                             : control->objectName();
        if (control->width() < needed)
            found.append(QStringLiteral("%1 is %2 pixels wide, its text needs %3").arg(name).arg(control->width()).arg(needed));
        const auto *label = qobject_cast<const QLabel *>(control);
        const bool wrapped = label && label->wordWrap();
        const int neededHeight = wrapped ? label->heightForWidth(label->width()) : control->minimumSizeHint().height();
        if (control->height() < neededHeight)
            found.append(QStringLiteral("%1 is %2 pixels high, its text needs %3").arg(name).arg(control->height()).arg(neededHeight));
        QRect whole;
        const QRect seen = visiblePart(control, window, &whole);
        if (seen != whole)
            found.append(QStringLiteral("%1 is cut: %2 of it shows").arg(name, QStringLiteral("%1x%2").arg(seen.width()).arg(seen.height())));
        const bool rich = label && (label->textFormat() == Qt::RichText
                                     || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text())));
        if (label && !wrapped && !rich && !label->text().isEmpty()) {
            // A letter that reaches a hair beyond its advance ("T") leaves one column of
            // anti-aliasing outside; only more than that is a letter cut.
            const auto [first, last] = inkColumns(label);
            if (first < -1 || last > label->width())
                found.append(QStringLiteral("%1 draws its letters from x %2 to %3, outside its width %4")
                                 .arg(name).arg(first).arg(last).arg(label->width()));
        }
        for (int other = 0; other < shown.size(); ++other) {
            if (places.at(other).intersects(whole) && !shown.at(other)->isAncestorOf(control) && !control->isAncestorOf(shown.at(other)))
                found.append(QStringLiteral("%1 lies over %2").arg(name, shown.at(other)->objectName()));
        }
        shown.append(control);
        places.append(whole);
    }
    return found;
}

// True when the window can be neither maximised nor resized by the user.
inline bool hasFixedSize(const QWidget *window)
{
    return !(window->windowFlags() & Qt::WindowMaximizeButtonHint) && window->minimumSize() == window->maximumSize();
}

} // namespace WindowFit
