#include "TFAbout.h"

#include "core/app/ProgramInfo.h"
#include "gui/app/GuiServices.h"
#include "gui/widgets/WindowParts.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

using namespace Qt::StringLiterals;

namespace {
// The maker's logo, drawn rather than shipped as a file, so the box never shows a gap.
QPixmap makerLogo(const QSize &size, const QFont &baseFont)
{
    QPixmap logo(size);
    logo.fill(Qt::transparent);
    QPainter painter(&logo);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x1f, 0x4e, 0x8c));
    painter.drawRoundedRect(QRectF(logo.rect()).adjusted(1, 1, -1, -1), 10, 10);
    QFont font = baseFont;
    font.setBold(true);
    font.setPixelSize(size.height() / 5);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(logo.rect(), Qt::AlignCenter, u"VELMORA"_s);
    return logo;
}

QLabel *fixedLabel(QWidget *parent, const QString &name, const QRect &geometry, bool bold = false)
{
    auto *label = named(new QLabel(parent), name);
    label->setGeometry(geometry);
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    return label;
}
}

TFAbout::TFAbout(UrlOpener &browser, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , m_browser(browser)
{
    setObjectName(u"FAbout"_s);
    setModal(true);
    setWindowTitle(u"About..."_s);
    fixClientSize(this, 425, 148);

    Image2 = fixedLabel(this, u"Image2"_s, QRect(12, 12, 100, 100));
    Image2->setPixmap(makerLogo(Image2->size(), font()));
    Label1 = fixedLabel(this, u"Label1"_s, QRect(126, 10, 290, 20), true);
    Label1->setText(u"Software Tessaro "_s);
    Label2 = fixedLabel(this, u"Label2"_s, QRect(126, 30, 290, 20), true);
    Label6 = fixedLabel(this, u"Label6"_s, QRect(126, 56, 120, 18));
    Label6->setText(u"Software Code : "_s);
    Label9 = fixedLabel(this, u"Label9"_s, QRect(250, 56, 160, 18));
    Label3 = fixedLabel(this, u"Label3"_s, QRect(126, 74, 120, 18));
    Label3->setText(u"Version :"_s);
    Label10 = fixedLabel(this, u"Label10"_s, QRect(250, 74, 160, 18));
    Label8 = fixedLabel(this, u"Label8"_s, QRect(126, 92, 120, 18));
    Label8->setText(u"Document Code :"_s);
    Label12 = fixedLabel(this, u"Label12"_s, QRect(250, 92, 160, 18));
    Label4 = fixedLabel(this, u"Label4"_s, QRect(12, 120, 200, 20), true);
    Label4->setText(ProgramInfo::makerAddress());
    Label4->setStyleSheet(u"color: #1f4e8c;"_s);

    for (QLabel *link : {Image2, Label4}) {
        link->setCursor(Qt::PointingHandCursor);
        link->installEventFilter(this);
    }

    LbButton1 = makeButton(this, u"LbButton1"_s, QStyle::SP_DialogOkButton);
    LbButton1->setText(u"OK"_s);
    LbButton1->setGeometry(330, 112, 84, 28);
    connect(LbButton1, &QPushButton::clicked, this, &QDialog::accept);
    LbButton1->setDefault(true);
}

void TFAbout::FormShow()
{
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
    if (event->spontaneous())
        return;
    centreOnScreen(this);
    FormShow();
}

bool TFAbout::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == Image2 || watched == Label4) && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        openHomePage();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
