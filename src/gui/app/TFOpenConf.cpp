/*
 * Lists the configuration names found under the projects folder and records the chosen one in
 * Name_Conf, which the caller reads after OK. Each show that the program itself triggers re-reads
 * the folder through Load_Existing_Configuration. That method refills the list with its signals
 * blocked and preselects the active configuration, or else the first name. From then on the
 * currentRowChanged handler keeps Name_Conf in step with the selection. OK, Enter (through the
 * default button) and a double-click accept; Cancel rejects.
 */
#include "TFOpenConf.h"

#include "core/app/AppContext.h"
#include "gui/widgets/WindowParts.h"

#include <QLabel>
#include <QListWidget>
#include <QShowEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFOpenConf::TFOpenConf(AppContext &context, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , P_Title(new TitlePanel(this))
    , Label1(named(new QLabel(this), u"Label1"_s))
    , ListBox1(named(new QListWidget(this), u"ListBox1"_s))
    , Btn_OK(makeButton(this, u"Btn_OK"_s, QStyle::SP_DialogOkButton))
    , Btn_Cancel(makeButton(this, u"Btn_Cancel"_s, QStyle::SP_DialogCancelButton))
    , m_context(context)
{
    setObjectName(u"FOpenConf"_s);
    setModal(true);

    QVBoxLayout *body = titledDialogBody(this, P_Title, QMargins(12, 8, 12, 0));
    body->addWidget(Label1);
    // Stretch factor 1 gives the list all the height the label and the buttons leave over.
    body->addWidget(ListBox1, 1);
    body->addLayout(buttonRow({Btn_OK, Btn_Cancel}));
    // Resized after the layout is built, so the list starts taller than its minimum.
    resize(377, 351);

    connect(ListBox1, &QListWidget::currentRowChanged, this, [this](int row) {
        // currentRowChanged reports -1 when the list is cleared or loses its current row. Such
        // rows are ignored, so Name_Conf keeps the last real choice.
        if (row >= 0 && row < SL.size())
            Name_Conf = SL.at(row);
    });
    // The first click of a double-click has already made the item current, so Name_Conf names the
    // item that was double-clicked.
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    connect(Btn_OK, &QPushButton::clicked, this, &QDialog::accept);
    // Enter in the list opens the chosen configuration.
    Btn_OK->setDefault(true);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    Set_Lang();
}

void TFOpenConf::Set_Lang()
{
    const TextTable &texts = m_context.texts;
    setWindowTitle(texts(200));
    P_Title->L_SW_Desc->setText(texts(201));
    Label1->setText(texts(202));
    ListBox1->setToolTip(texts(205));
    Btn_OK->setText(texts(203));
    Btn_OK->setToolTip(texts(206));
    Btn_Cancel->setText(texts(204));
    Btn_Cancel->setToolTip(texts(207));
}

void TFOpenConf::Load_Existing_Configuration()
{
    SL = ConfigurationStore::Load_Existing_Configuration(m_context.projectsFolder());
    {
        // Blocking stops currentRowChanged while the list is rebuilt, so Name_Conf is not touched
        // until the selection is set on purpose below.
        const QSignalBlocker blocker(ListBox1);
        ListBox1->clear();
        ListBox1->addItems(SL);
    }
    const int found = ConfigurationStore::Search_Open_Conf(SL, m_context.configuration.name);
    // For example, when the active name is not found and three names are listed, row 0 is chosen.
    // When nothing is listed, the result is -1, nothing is selected and Name_Conf keeps its old
    // value.
    const int selected = found >= 0 ? found : (SL.isEmpty() ? -1 : 0);
    if (selected >= 0) {
        ListBox1->setCurrentRow(selected);
        // Set directly as well as through the signal, so Name_Conf is right whatever the list
        // reports.
        Name_Conf = SL.at(selected);
    }
}

void TFOpenConf::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous show, such as restoring from minimised, keeps the list and the user's
    // selection instead of reloading them.
    if (event->spontaneous())
        return;
    centreOnScreen(this);
    Load_Existing_Configuration();
    ListBox1->setFocus();
}
