/*
 * Edits one template text in a plain-text box placed above a legend of the keywords a template may
 * use. The caller sets TopicTemplate, passes the cell's text to setTemplateText, runs the dialog
 * and, on acceptance, reads templateText. Each showing that is not spontaneous picks the title and
 * description from TopicTemplate and rebuilds the legend. The box shows LF line breaks; the text
 * comes back unchanged unless the user edited it, and then with CR LF breaks.
 */
#include "TFTopicTemplate.h"

#include "core/app/AppContext.h"
#include "gui/widgets/WindowParts.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

#include <utility>

using namespace Qt::StringLiterals;

TFTopicTemplate::TFTopicTemplate(AppContext &context, QWidget *parent)
    : QDialog(parent,
        Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowCloseButtonHint)
    , P_Title(new TitlePanel(this))
    , RE_TopicTemplate(named(new QPlainTextEdit(this), u"RE_TopicTemplate"_s))
    , Splitter1(named(new QSplitter(Qt::Vertical, this), u"Splitter1"_s))
    , P_Legend(named(new QFrame(this), u"P_Legend"_s))
    , L_List_Keywords(named(new QLabel(P_Legend), u"L_List_Keywords"_s))
    , ASG_Keywords(named(new QTableWidget(P_Legend), u"ASG_Keywords"_s))
    , P_Button(named(new QFrame(this), u"P_Button"_s))
    , Btn_OK(makeButton(P_Button, u"Btn_OK"_s, QStyle::SP_DialogOkButton))
    , Btn_Cancel(makeButton(P_Button, u"Btn_Cancel"_s, QStyle::SP_DialogCancelButton))
    , m_context(context)
{
    setObjectName(u"FTopicTemplate"_s);
    setModal(true);

    ASG_Keywords->setColumnCount(2);
    // Starts with one empty legend row; Laod_Keywords sets the real count on each showing.
    ASG_Keywords->setRowCount(1);
    ASG_Keywords->setColumnWidth(0, 200);
    ASG_Keywords->setColumnWidth(1, 380);
    ASG_Keywords->verticalHeader()->hide();
    // Leaves the headers empty here; Set_Lang gives them their captions.
    ASG_Keywords->setHorizontalHeaderLabels({ QString(), QString() });

    auto *legend = new QVBoxLayout(P_Legend);
    legend->setContentsMargins(0, 4, 0, 0);
    legend->addWidget(L_List_Keywords);
    legend->addWidget(ASG_Keywords);

    Splitter1->addWidget(RE_TopicTemplate);
    Splitter1->addWidget(P_Legend);
    Splitter1->setChildrenCollapsible(false);
    // Gives any extra height to the text box rather than to the legend.
    Splitter1->setStretchFactor(0, 1);

    buttonRow({Btn_OK, Btn_Cancel}, P_Button);

    QVBoxLayout *body = titledDialogBody(this, P_Title, QMargins(8, 4, 8, 0));
    body->addWidget(Splitter1, 1);
    body->addWidget(P_Button);
    fixClientSize(this, 635, 396);

    connect(Btn_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    Set_Lang();
}

void TFTopicTemplate::Set_Lang()
{
    const TextTable &texts = m_context.texts;
    setWindowTitle(texts(1700));
    P_Title->L_SW_Desc->setText(texts(1702));
    L_List_Keywords->setText(texts(1704));
    ASG_Keywords->setHorizontalHeaderLabels({ texts(1705), texts(1706) });
    Btn_OK->setText(texts(1707));
    Btn_Cancel->setText(texts(1708));
}

void TFTopicTemplate::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A window restored from the task bar is shown again too; only an opening starts afresh.
    if (event->spontaneous())
        return;
    centreOnScreen(this);
    FormShow();
}

void TFTopicTemplate::FormShow()
{
    const TextTable &texts = m_context.texts;
    // Overrides the title Set_Lang set, because TopicTemplate can change between showings.
    setWindowTitle(texts(TopicTemplate ? 1701 : 1700));
    P_Title->L_SW_Desc->setText(texts(TopicTemplate ? 1703 : 1702));
    Laod_Keywords();
    // Setting focus on a hidden or disabled box would have no effect.
    if (RE_TopicTemplate->isEnabled() && RE_TopicTemplate->isVisible())
        RE_TopicTemplate->setFocus();
}

void TFTopicTemplate::Laod_Keywords()
{
    QList<std::pair<QString, QString>> keywords;
    if (TopicTemplate)
        keywords = { { u"$TIME$"_s, m_context.texts(1740) }, { u"$DESC$"_s, m_context.texts(1726) } };
    // With no keyword the legend still shows one empty row under its header.
    const int rows = qMax(static_cast<int>(keywords.size()), 1);
    // Drops the previous items before the row count and the new items are set.
    ASG_Keywords->clearContents();
    ASG_Keywords->setRowCount(rows);
    for (int row = 0; row < rows; ++row) {
        const bool listed = row < keywords.size();
        auto *keyword = new QTableWidgetItem(listed ? keywords.at(row).first : QString());
        auto *description = new QTableWidgetItem(listed ? keywords.at(row).second : QString());
        // The keyword may be typed over (nothing uses it); the description is read-only.
        description->setFlags(description->flags() & ~Qt::ItemIsEditable);
        ASG_Keywords->setItem(row, 0, keyword);
        ASG_Keywords->setItem(row, 1, description);
    }
}

void TFTopicTemplate::setTemplateText(const QString &text)
{
    // Kept so that templateText can return the exact text while the box is left unedited.
    m_original = text;
    RE_TopicTemplate->clear();
    QString shown = text;
    // CR LF is replaced first; replacing lone CR first would turn "a\r\nb" into "a\n\nb" and add a
    // blank line.
    shown.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n');
    RE_TopicTemplate->setPlainText(shown);
    // setPlainText marks the document modified, so the flag is cleared here; otherwise an
    // untouched text would come back rewritten.
    RE_TopicTemplate->document()->setModified(false);
}

QString TFTopicTemplate::templateText() const
{
    if (!RE_TopicTemplate->document()->isModified())
        return m_original;
    // Line breaks typed in the box are kept as the device's files have always held them.
    QString text = RE_TopicTemplate->toPlainText();
    // For example, "a\nb" becomes "a\r\nb".
    text.replace(u'\n', u"\r\n"_s);
    return text;
}
