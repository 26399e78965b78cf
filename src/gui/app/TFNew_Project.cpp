/*
 * Asks for the name of a new configuration and has ConfigurationStore create it under the projects
 * folder. The constructor applies the texts once through Set_Lang. Each show that the program
 * itself triggers centres the dialog, empties the field and focuses it. OK and Enter both lead to
 * Btn_OKClick: a refusal is reported and leaves the dialog open, while success makes the name the
 * active configuration and accepts.
 */
#include "TFNew_Project.h"

#include "core/app/AppContext.h"
#include "core/base/UserMessages.h"
#include "gui/widgets/WindowParts.h"

#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFNew_Project::TFNew_Project(AppContext &context, UserMessages &messages, QWidget *parent)
    : QDialog(parent, fixedSizeWindowFlags(Qt::Dialog))
    , P_Title(new TitlePanel(this))
    , Label1(named(new QLabel(this), u"Label1"_s))
    , E_New_Proj(named(new QLineEdit(this), u"E_New_Proj"_s))
    , Btn_OK(makeButton(this, u"Btn_OK"_s, QStyle::SP_DialogOkButton))
    , Btn_Cancel(makeButton(this, u"Btn_Cancel"_s, QStyle::SP_DialogCancelButton))
    , m_context(context)
    , m_messages(messages)
{
    setObjectName(u"FNew_Project"_s);
    setModal(true);

    QVBoxLayout *body = titledDialogBody(this, P_Title, QMargins(12, 8, 12, 0), QSize(331, 162));
    body->addWidget(Label1);
    body->addWidget(E_New_Proj);
    body->addStretch();
    // buttonRow puts OK and Cancel under the stretch, so any extra height goes above the buttons.
    body->addLayout(buttonRow({Btn_OK, Btn_Cancel}));

    // Enter in the name field acts as OK; the dialog has no default button of its own.
    connect(E_New_Proj, &QLineEdit::returnPressed, this, &TFNew_Project::Btn_OKClick);
    connect(Btn_OK, &QPushButton::clicked, this, &TFNew_Project::Btn_OKClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    Set_Lang();
}

void TFNew_Project::Set_Lang()
{
    const TextTable &texts = m_context.texts;
    setWindowTitle(texts(100));
    P_Title->L_SW_Desc->setText(texts(101));
    Label1->setText(texts(102));
    Btn_OK->setText(texts(103));
    Btn_Cancel->setText(texts(104));
    E_New_Proj->setToolTip(texts(108));
    Btn_OK->setToolTip(texts(109));
    Btn_Cancel->setToolTip(texts(110));
}

void TFNew_Project::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Restoring a minimised window shows it again; what the user typed must survive that.
    if (event->spontaneous())
        return;
    // Centred before the field is cleared, so each new opening starts in the middle of the screen
    // with an empty name.
    centreOnScreen(this);
    E_New_Proj->clear();
    E_New_Proj->setFocus();
}

void TFNew_Project::Btn_OKClick()
{
    // The name is taken exactly as typed: blanks are part of it.
    const QString name = E_New_Proj->text();
    // A non-zero result is used as a text number, so the message shown is the table's text for
    // that refusal; zero means the folder was created.
    const int refusal = ConfigurationStore::createConfiguration(m_context.projectsFolder(), name);
    if (refusal != 0) {
        m_messages.error(m_context.texts(refusal));
        // The dialog stays open with the name still typed, so the user can correct it and press OK
        // again.
        return;
    }
    // The new name becomes active before accept(), so a caller that acts on Accepted already sees
    // it, as the main window does when it calls Set_Lang.
    m_context.setActiveConfiguration(name);
    accept();
}
