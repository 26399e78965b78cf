/*
 * Shows the modal About box: a drawn logo, the software's name and description, caption and value
 * pairs for code, version and document code, the maker's address as a link, and an OK button. The
 * constructor builds the labels and the layout. The values that come from ProgramInfo are filled
 * in by FormShow each time the program shows the box, and the box is centred at that moment. An
 * event filter on the logo and the address turns left clicks into opening the home page through
 * the UrlOpener passed in.
 */
#include "TFAbout.h"

#include "core/app/ProgramInfo.h"
#include "gui/app/GuiServices.h"
#include "gui/widgets/WindowParts.h"

#include <QFontMetricsF>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>
#include <QtMath>

using namespace Qt::StringLiterals;

namespace {
// The maker's logo, drawn rather than shipped as a file, so the box never shows a gap. The name
// is measured by its ink, not its advance, and made smaller until it fits with a margin: a bold
// "V" and "A" reach beyond their advance and were cut at the logo's edges.
QPixmap makerLogo(const QSize &size, const QFont &baseFont)
{
    const QString name = u"VELMORA"_s;
    QPixmap logo(size);
    logo.fill(Qt::transparent);
    QPainter painter(&logo);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x1f, 0x4e, 0x8c));
    // The rounded rectangle is inset by one pixel so that its antialiased edge stays inside the
    // pixmap.
    painter.drawRoundedRect(QRectF(logo.rect()).adjusted(1, 1, -1, -1), 10, 10);
    QFont font = baseFont;
    font.setBold(true);
    // Up to 86% of the width is allowed, leaving about 7% on each side.
    const qreal room = size.width() * 0.86;
    // Starts at a fifth of the height. For a 100×100 logo that is 20 px; if the ink were then 100
    // px wide, the next try would be floor(20·86/100) = 17 px.
    qreal pixelSize = size.height() / 5.0;
    QRectF ink;
    for (;;) {
        font.setPixelSize(qMax(1, qFloor(pixelSize)));
        ink = QFontMetricsF(font).tightBoundingRect(name);
        if (ink.width() <= room || font.pixelSize() <= 1)
            break;
        pixelSize = font.pixelSize() * room / ink.width();
        // Forces every pass to shrink the font by at least one pixel, so the loop ends, at 1 px at
        // the latest.
        if (qFloor(pixelSize) >= font.pixelSize())
            pixelSize = font.pixelSize() - 1;
    }
    painter.setFont(font);
    painter.setPen(Qt::white);
    // The ink, not the advance, is centred.
    const QPointF baseline(size.width() / 2.0 - ink.center().x(), size.height() / 2.0 - ink.center().y());
    painter.drawText(baseline, name);
    return logo;
}

QLabel *aboutLabel(QWidget *parent, const QString &name, bool bold = false)
{
    auto *label = named(new QLabel(parent), name);
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    return label;
}
}

TFAbout::TFAbout(UrlOpener &browser, QWidget *parent)
    : QDialog(parent, fixedSizeWindowFlags(Qt::Dialog))
    , m_browser(browser)
{
    setObjectName(u"FAbout"_s);
    setModal(true);
    setWindowTitle(u"About..."_s);

    Image2 = aboutLabel(this, u"Image2"_s);
    Image2->setFixedSize(100, 100);
    // The logo is drawn after the size is fixed, so it matches the 100×100 label.
    Image2->setPixmap(makerLogo(Image2->size(), font()));
    Label1 = aboutLabel(this, u"Label1"_s, true);
    Label1->setText(u"Software Tessaro "_s);
    Label2 = aboutLabel(this, u"Label2"_s, true);
    Label6 = aboutLabel(this, u"Label6"_s);
    Label6->setText(u"Software Code : "_s);
    Label9 = aboutLabel(this, u"Label9"_s);
    Label3 = aboutLabel(this, u"Label3"_s);
    Label3->setText(u"Version :"_s);
    Label10 = aboutLabel(this, u"Label10"_s);
    Label8 = aboutLabel(this, u"Label8"_s);
    Label8->setText(u"Document Code :"_s);
    Label12 = aboutLabel(this, u"Label12"_s);
    Label4 = aboutLabel(this, u"Label4"_s, true);
    // The address is set once here; the values that depend on ProgramInfo are filled in FormShow.
    Label4->setText(ProgramInfo::makerAddress());
    // A palette, not a style sheet: a style sheet gives the box a style of its own.
    QPalette linkPalette = Label4->palette();
    linkPalette.setColor(QPalette::WindowText, QColor(0x1f, 0x4e, 0x8c));
    Label4->setPalette(linkPalette);

    // Only these two labels get the pointing cursor and the filter; eventFilter checks for the
    // same two.
    for (QLabel *link : {Image2, Label4}) {
        link->setCursor(Qt::PointingHandCursor);
        link->installEventFilter(this);
    }

    LbButton1 = makeButton(this, u"LbButton1"_s, QStyle::SP_DialogOkButton);
    LbButton1->setText(u"OK"_s);
    LbButton1->setMinimumSize(84, 28);
    // OK accepts the dialog, and as the default button it is pressed by Enter.
    connect(LbButton1, &QPushButton::clicked, this, &QDialog::accept);
    LbButton1->setDefault(true);

    // The facts in two columns right of the logo, the address and the button under them.
    auto *facts = new QGridLayout;
    facts->setHorizontalSpacing(4);
    facts->setVerticalSpacing(0);
    facts->setColumnMinimumWidth(0, 120);
    facts->setColumnStretch(1, 1);
    // Each row puts a caption in column 0, at least 120 wide, and its value in column 1, which
    // takes any extra width.
    const QList<QPair<QLabel *, QLabel *>> rows = {{Label6, Label9}, {Label3, Label10}, {Label8, Label12}};
    for (int row = 0; row < rows.size(); ++row) {
        rows.at(row).first->setMinimumHeight(18);
        facts->addWidget(rows.at(row).first, row, 0);
        facts->addWidget(rows.at(row).second, row, 1);
    }
    auto *text = new QVBoxLayout;
    text->setSpacing(0);
    for (QLabel *line : {Label1, Label2}) {
        line->setMinimumHeight(20);
        text->addWidget(line);
    }
    text->addSpacing(6);
    text->addLayout(facts);
    text->addStretch(1);

    auto *top = new QHBoxLayout;
    top->setSpacing(14);
    top->addWidget(Image2, 0, Qt::AlignTop);
    top->addLayout(text, 1);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(Label4, 0, Qt::AlignBottom);
    bottom->addStretch(1);
    bottom->addWidget(LbButton1);

    auto *box = new WindowLayout(this, QSize(425, 148));
    box->setContentsMargins(12, 10, 11, 8);
    box->setSpacing(0);
    box->addLayout(top);
    box->addStretch(1);
    box->addLayout(bottom);
}

void TFAbout::FormShow()
{
    // Read again on every show rather than once in the constructor.
    Label2->setText(ProgramInfo::softwareDescription());
    Label9->setText(ProgramInfo::softwareCode());
    Label10->setText(ProgramInfo::programVersion());
    Label12->setText(ProgramInfo::documentCode());
}

void TFAbout::openHomePage()
{
    m_browser.open(ProgramInfo::homePageUrl());
}

void TFAbout::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimized window is
    // restored, so the values are refreshed and the box is centred only when the program shows it.
    if (event->spontaneous())
        return;
    FormShow();
    centreOnScreen(this);
}

bool TFAbout::eventFilter(QObject *watched, QEvent *event)
{
    // Only a left-button release counts; returning true keeps the label from handling it, and
    // every other event goes to QDialog.
    if ((watched == Image2 || watched == Label4) && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        openHomePage();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
