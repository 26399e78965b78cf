/*
 * Edits the program settings on three tabs: the language, shown as pages of six flag-and-name
 * slots; the internet and update-check options, with a version check on demand; and two grid
 * behaviours. Each show that the program itself triggers runs FormShow, which reloads every
 * control from the settings and rebuilds the language list. Clicking a slot asks for confirmation,
 * loads that language's texts at once and emits languageChanged. The settings object itself
 * changes only in Btn_OKClick, which then emits updateOptionsChanged. Cancel leaves the settings
 * as they were, but texts loaded in the meantime stay loaded. m_versionCheck ties a running check
 * to this dialog, and hiding the dialog drops the check.
 */
#include "TFSoftOptions.h"

#include "core/app/AppContext.h"
#include "core/app/VersionCheck.h"
#include "core/base/UserMessages.h"
#include "core/text/TextTable.h"
#include "gui/widgets/WindowParts.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// Each flag is scaled to fit 48 x 32 pixels with its aspect ratio kept, and its label is fixed to
// that size.
constexpr QSize flagSize(48, 32);
}

TFSoftOptions::TFSoftOptions(AppContext &context, GuiServices services, const VersionServer &versionServer, QWidget *parent)
    : QDialog(parent, fixedSizeWindowFlags(Qt::Dialog))
    , P_Title(new TitlePanel(this))
    , PC_Options(named(new QTabWidget(this), u"PC_Options"_s))
    , TS_Language(named(new QWidget, u"TS_Language"_s))
    , TS_Con_Options(named(new QWidget, u"TS_Con_Options"_s))
    , TS_Soft_Settings(named(new QWidget, u"TS_Soft_Settings"_s))
    , Btn_OK(makeButton(this, u"Btn_OK"_s, QStyle::SP_DialogOkButton))
    , Btn_Cancel(makeButton(this, u"Btn_Cancel"_s, QStyle::SP_DialogCancelButton))
    , m_context(context)
    , m_services(services)
    , m_versionServer(versionServer)
{
    setObjectName(u"FSoftOptions"_s);
    setModal(true);

    PC_Options->addTab(TS_Language, QString());
    PC_Options->addTab(TS_Con_Options, QString());
    PC_Options->addTab(TS_Soft_Settings, QString());
    // The pages must be laid out before the connects below, because these helpers create Btn_Prev,
    // the check boxes and the other controls that are connected.
    layOutLanguagePage();
    layOutConnectionPage();
    layOutSettingsPage();

    QVBoxLayout *body = titledDialogBody(this, P_Title, QMargins(8, 6, 8, 0), QSize(509, 373));
    body->addWidget(PC_Options, 1);
    body->addLayout(buttonRow({Btn_OK, Btn_Cancel}));

    connect(Btn_Prev, &QPushButton::clicked, this, &TFSoftOptions::Btn_PrevClick);
    connect(Btn_Next, &QPushButton::clicked, this, &TFSoftOptions::Btn_NextClick);
    // Any toggle of the four boxes recomputes which update controls are enabled.
    for (QCheckBox *box : {CB_En_Con, CB_Update, CB_Soft_Set_Jump_Table, CB_DoubleClick_Auto_Size})
        connect(box, &QCheckBox::toggled, this, &TFSoftOptions::Update_CheckBox);
    connect(Btn_Check_Update, &QPushButton::clicked, this, &TFSoftOptions::Btn_Check_UpdateClick);
    connect(LL_Check_Update, &QLabel::linkActivated, this, &TFSoftOptions::LL_Check_UpdateLinkClick);
    connect(Btn_OK, &QPushButton::clicked, this, &TFSoftOptions::Btn_OKClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);

    PC_Options->setTabVisible(PC_Options->indexOf(TS_Con_Options), true);
    // Runs last, because it sets texts on every control the layout helpers created.
    Set_Lang();
}

TFSoftOptions::~TFSoftOptions() = default;

void TFSoftOptions::layOutLanguagePage()
{
    L_Sel_Lang = named(new QLabel(TS_Language), u"L_Sel_Lang"_s);
    QFont bold = L_Sel_Lang->font();
    bold.setBold(true);
    L_Sel_Lang->setFont(bold);
    L_Sel_Lang->setMinimumHeight(20);

    // Slots 1 to 3 down the left column, 4 to 6 down the right one. A slot keeps its place when
    // it is hidden, so that the page does not rearrange itself from one page to the next.
    auto *slotGrid = new QGridLayout;
    slotGrid->setContentsMargins(12, 0, 0, 0);
    slotGrid->setHorizontalSpacing(10);
    slotGrid->setVerticalSpacing(16);
    // Minimum widths for the two name columns (1 and 3), so short names do not pull the right-hand
    // column of slots to the left.
    slotGrid->setColumnMinimumWidth(1, 158);
    slotGrid->setColumnMinimumWidth(3, 160);
    for (int index = 0; index < SlotsPerPage; ++index) {
        I_L[index] = named(new QLabel(TS_Language), u"I_L%1"_s.arg(index + 1));
        I_L[index]->setFixedSize(flagSize);
        I_L[index]->setAlignment(Qt::AlignCenter);
        L_L[index] = named(new QLabel(TS_Language), u"L_L%1"_s.arg(index + 1));
        for (QLabel *part : {I_L[index], L_L[index]}) {
            part->setCursor(Qt::PointingHandCursor);
            // Clicks on a flag or a name reach eventFilter, which turns them into LangClick for
            // that slot.
            part->installEventFilter(this);
            QSizePolicy policy = part->sizePolicy();
            policy.setRetainSizeWhenHidden(true);
            part->setSizePolicy(policy);
        }
        // For example, index 4 (slot 5) goes to row 4 % 3 = 1 of column 2, which is the second
        // place in the right-hand column.
        const int column = index < 3 ? 0 : 2;
        slotGrid->addWidget(I_L[index], index % 3, column);
        slotGrid->addWidget(L_L[index], index % 3, column + 1);
    }

    L_Page_Lang = named(new QLabel(TS_Language), u"L_Page_Lang"_s);
    Btn_Prev = makeButton(TS_Language, u"Btn_Prev"_s, QStyle::SP_ArrowLeft);
    Btn_Next = makeButton(TS_Language, u"Btn_Next"_s, QStyle::SP_ArrowRight);
    auto *pageRow = new QHBoxLayout;
    pageRow->setSpacing(10);
    pageRow->addWidget(L_Page_Lang);
    pageRow->addStretch(1);
    for (QPushButton *button : {Btn_Prev, Btn_Next}) {
        // Hidden on the first or the last page, but never moving the other one.
        button->setMinimumSize(105, 28);
        QSizePolicy policy = button->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        button->setSizePolicy(policy);
        pageRow->addWidget(button);
    }

    auto *page = new QVBoxLayout(TS_Language);
    page->setContentsMargins(12, 10, 19, 20);
    page->setSpacing(0);
    page->addWidget(L_Sel_Lang);
    page->addSpacing(12);
    page->addLayout(slotGrid);
    page->addStretch(1);
    page->addLayout(pageRow);
}

void TFSoftOptions::layOutConnectionPage()
{
    CB_En_Con = named(new QCheckBox(TS_Con_Options), u"CB_En_Con"_s);
    CB_Update = named(new QCheckBox(TS_Con_Options), u"CB_Update"_s);
    Btn_Check_Update = makeButton(TS_Con_Options, u"Btn_Check_Update"_s, QStyle::SP_BrowserReload);
    Btn_Check_Update->setMinimumSize(220, 30);
    LL_Check_Update = named(new QLabel(TS_Con_Options), u"LL_Check_Update"_s);
    wrapWithinWindow(LL_Check_Update);
    LL_Check_Update->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    // Links are not opened by the label itself: they arrive through linkActivated at
    // LL_Check_UpdateLinkClick, which opens them through the browser service.
    LL_Check_Update->setOpenExternalLinks(false);
    // Stays hidden until a version check answers.
    LL_Check_Update->hide();
    for (QCheckBox *box : {CB_En_Con, CB_Update})
        box->setMinimumHeight(22);

    auto *page = new QVBoxLayout(TS_Con_Options);
    page->setContentsMargins(16, 14, 16, 12);
    page->setSpacing(6);
    page->addWidget(CB_En_Con);
    // The update check depends on the internet connection, and is indented under it.
    auto *indented = new QHBoxLayout;
    indented->setContentsMargins(24, 0, 0, 0);
    indented->addWidget(CB_Update);
    page->addLayout(indented);
    page->addSpacing(10);
    page->addWidget(Btn_Check_Update, 0, Qt::AlignLeft);
    page->addSpacing(6);
    page->addWidget(LL_Check_Update);
    page->addStretch(1);
}

void TFSoftOptions::layOutSettingsPage()
{
    CB_Soft_Set_Jump_Table = named(new QCheckBox(TS_Soft_Settings), u"CB_Soft_Set_Jump_Table"_s);
    CB_DoubleClick_Auto_Size = named(new QCheckBox(TS_Soft_Settings), u"CB_DoubleClick_Auto_Size"_s);
    for (QCheckBox *box : {CB_Soft_Set_Jump_Table, CB_DoubleClick_Auto_Size})
        box->setMinimumHeight(22);
    auto *page = new QVBoxLayout(TS_Soft_Settings);
    page->setContentsMargins(16, 14, 16, 12);
    page->setSpacing(6);
    page->addWidget(CB_Soft_Set_Jump_Table);
    page->addWidget(CB_DoubleClick_Auto_Size);
    page->addStretch(1);
}

void TFSoftOptions::Set_Lang()
{
    const TextTable &texts = m_context.texts;
    setWindowTitle(texts(300));
    P_Title->L_SW_Desc->setText(texts(301));
    PC_Options->setTabText(PC_Options->indexOf(TS_Language), texts(302));
    PC_Options->setTabText(PC_Options->indexOf(TS_Con_Options), texts(303));
    PC_Options->setTabText(PC_Options->indexOf(TS_Soft_Settings), texts(319));
    showLanguageLabels();
    Btn_Prev->setText(texts(307));
    Btn_Next->setText(texts(308));
    CB_En_Con->setText(texts(309));
    CB_Update->setText(texts(310));
    Btn_Check_Update->setText(texts(311));
    Btn_OK->setText(texts(312));
    Btn_Cancel->setText(texts(313));
    CB_Soft_Set_Jump_Table->setText(texts(320));
    CB_DoubleClick_Auto_Size->setText(texts(321));
}

void TFSoftOptions::showLanguageLabels()
{
    const TextTable &texts = m_context.texts;
    // The language currently shown as selected follows text 304.
    L_Sel_Lang->setText(texts(304) + Language_In_Use);
    // The current page follows text 305 and the page count follows text 306. For example, page 2
    // of 13 files shows 2, then 3.
    L_Page_Lang->setText(texts(305) + QString::number(Show_Page) + texts(306) + QString::number(pageCount()));
}

// The count rounds up: 13 files give (13 + 5) / 6 = 3 pages, 12 give 17 / 6 = 2, and 0 give 0,
// which qMax raises to 1.
int TFSoftOptions::pageCount() const
{
    // An empty list is one empty page, so the label never counts zero pages.
    return qMax(1, int((SL_Languages.size() + SlotsPerPage - 1) / SlotsPerPage));
}

void TFSoftOptions::Create_Lang_List()
{
    SL_Languages.clear();
    // The file is later opened as <name>.lng: where file names keep their case, only that exact
    // ending will open; on Windows "Italiano.LNG" opens as well and is listed. Folders, read-only
    // files and special files (pipes, devices) are not language files one can pick; hidden ones
    // are, as they are where hidden is a file attribute.
    const QDir folder(m_context.languageFolder());
#ifdef Q_OS_WIN
    constexpr QDir::Filters caseRule = QDir::NoFilter;
#else
    constexpr QDir::Filters caseRule = QDir::CaseSensitive;
#endif
    // QDir::Hidden adds hidden files to the listing; QDir::Files alone would leave them out.
    const QFileInfoList entries = folder.entryInfoList({u"*.lng"_s}, QDir::Files | QDir::Hidden | caseRule);
    for (const QFileInfo &entry : entries) {
        if (!entry.isFile() || !entry.permission(QFileDevice::WriteOwner))
            continue;
        // A file called only ".lng" names no language, nor one whose name would load as English
        // (a colon, a control character, a Windows device name).
        if (entry.fileName().size() <= 4 || !TextTable::isLanguageName(entry.fileName().chopped(4)))
            continue;
        // The full file name, ".lng" included, is kept; the slots and LangClick strip the
        // four-character ending when they use it.
        SL_Languages.append(entry.fileName());
    }
    if (!SL_Languages.isEmpty())
        SL_Languages.sort(Qt::CaseInsensitive);
    // Every rebuild of the list starts again on page 1.
    Show_Page = 1;
    Update_Lang_Page(1);
}

void TFSoftOptions::Update_Lang_Page(int page)
{
    const int pages = pageCount();
    // Out-of-range pages are clamped: 0 becomes 1, and 5 becomes 3 when there are 3 pages.
    page = qBound(1, page, pages);
    Show_Page = page;
    showLanguageLabels();
    // With a single page both buttons are hidden; their space is kept, so the page label does not
    // move.
    Btn_Prev->setVisible(page != 1);
    Btn_Next->setVisible(page != pages);

    const int first = (page - 1) * SlotsPerPage;
    // For example, with 13 files page 3 has first = 12 and shows qBound(0, 1, 6) = 1 slot, while
    // page 1 shows 6.
    const int shown = qBound(0, int(SL_Languages.size()) - first, int(SlotsPerPage));
    const QDir folder(m_context.languageFolder());
    for (int index = 0; index < SlotsPerPage; ++index) {
        // With no language file at all, no slot offers anything to click.
        const bool used = index < shown;
        L_L[index]->setVisible(used);
        I_L[index]->setVisible(used);
        if (!used) {
            L_L[index]->clear();
            I_L[index]->clear();
            continue;
        }
        const QString name = SL_Languages.at(first + index).chopped(4);
        L_L[index]->setText(name);
        // The flag is <name>.bmp in the language folder; without it, DefaultFlag.bmp is used.
        QString picture = folder.filePath(name + u".bmp"_s);
        if (!QFileInfo::exists(picture))
            picture = folder.filePath(u"DefaultFlag.bmp"_s);
        const QPixmap flag = QFileInfo::exists(picture) ? QPixmap(picture) : QPixmap();
        // The pixmap is null when neither picture exists or when the file cannot be read as an
        // image. The flag is then hidden, but it keeps its place and the name stays clickable.
        if (flag.isNull()) {
            I_L[index]->clear();
            I_L[index]->hide();
        } else {
            I_L[index]->setPixmap(flag.scaled(flagSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        }
    }
}

void TFSoftOptions::Btn_PrevClick()
{
    // Only moves back from page 2 onward; Update_Lang_Page clamps the page again in any case.
    if (Show_Page - 1 > 0)
        --Show_Page;
    Update_Lang_Page(Show_Page);
}

void TFSoftOptions::Btn_NextClick()
{
    // Only moves on while a further page exists.
    if (pageCount() >= Show_Page + 1)
        ++Show_Page;
    Update_Lang_Page(Show_Page);
}

void TFSoftOptions::LangClick(int slot)
{
    // For example, slot 3 on page 2 gives entry (2 - 1) * 6 + 3 - 1 = 8. The entry is used only
    // after the bounds check below, which also turns away clicks on empty slots.
    const qsizetype entry = qsizetype(Show_Page - 1) * SlotsPerPage + slot - 1;
    if (slot < 1 || slot > SlotsPerPage || entry < 0 || entry >= SL_Languages.size())
        return;
    const QString chosen = SL_Languages.at(entry).chopped(4);
    const TextTable &texts = m_context.texts;
    // Declining the question changes nothing: no language is loaded and no signal is sent.
    if (!m_services.messages.question(texts(316) + Language_In_Use + texts(317) + chosen + texts(318)))
        return;

    // The texts are loaded for the chosen language, but the setting itself changes only on OK;
    // what is in use is the language really loaded, English when its file disappeared meanwhile.
    Language_In_Use = m_context.loadLanguage(chosen);

    // A receiver such as the main window's Change_Language applies the new texts to every window,
    // this one included.
    emit languageChanged();
    // Redone here so the caption shows the new Language_In_Use even when no receiver applies this
    // dialog's texts again.
    showLanguageLabels();
}

void TFSoftOptions::Update_CheckBox()
{
    // A disabled CB_Update keeps its tick; only the button follows both boxes.
    CB_Update->setEnabled(CB_En_Con->isChecked());
    // A pending check keeps the button disabled, so a second check cannot start alongside it.
    const bool checking = !m_versionCheck.isNull();
    Btn_Check_Update->setEnabled(CB_Update->isEnabled() && CB_Update->isChecked() && !checking);
}

void TFSoftOptions::Btn_Check_UpdateClick()
{
    // A check already waiting for its answer is left alone.
    if (m_versionCheck)
        return;
    m_versionCheck = new QObject(this);
    // Disables the button at once, because m_versionCheck is now set.
    Update_CheckBox();
    VersionCheck::Check_Version(m_versionServer, m_versionCheck, [this](bool newer) {
        // This runs on behalf of m_versionCheck, so it may not delete it at once.
        m_versionCheck->deleteLater();
        m_versionCheck = nullptr;
        if (newer) {
            // Rich text only when the answer carries a link; the other message is shown as plain
            // text, so any markup in it stays literal.
            LL_Check_Update->setTextFormat(Qt::RichText);
            LL_Check_Update->setText(VersionCheck::linkCaption(VersionCheck::downloadPageUrl(m_versionServer.baseUrl), m_context.texts(314)));
        } else {
            LL_Check_Update->setTextFormat(Qt::PlainText);
            LL_Check_Update->setText(m_context.texts(315));
        }
        LL_Check_Update->show();
        // The check has ended, so the button can be enabled again if the boxes allow it.
        Update_CheckBox();
    });
}

void TFSoftOptions::LL_Check_UpdateLinkClick(const QString &link)
{
    // The link is parsed in strict mode before it is handed to the browser service.
    m_services.browser.open(QUrl(link, QUrl::StrictMode));
}

void TFSoftOptions::abandonVersionCheck()
{
    // Deleting a null pointer does nothing. Deleting the object clears the QPointer by itself, and
    // because the object goes away, the pending check is abandoned.
    delete m_versionCheck.data();
}

void TFSoftOptions::Btn_OKClick()
{
    ApplicationSettings &settings = m_context.settings;
    // The language setting takes the language shown as selected, which loadLanguage may have
    // replaced with English.
    settings.language = Language_In_Use;
    settings.enable_internet = CB_En_Con->isChecked();
    // Stored as ticked even while it is disabled.
    settings.enable_update = CB_Update->isChecked();
    settings.enable_jump_field_tables = CB_Soft_Set_Jump_Table->isChecked();
    settings.Double_Click_Auto_Size = CB_DoubleClick_Auto_Size->isChecked();
    // Whoever re-arms the update check on this signal sees every setting as stored.
    emit updateOptionsChanged();
    // After Accepted, the main window writes the settings and re-arms its update timer.
    accept();
}

void TFSoftOptions::FormShow()
{
    const ApplicationSettings &settings = m_context.settings;
    // Reset from the setting, so a language chosen in an earlier showing that was cancelled no
    // longer appears as selected.
    Language_In_Use = settings.language;
    Create_Lang_List();
    // Called here and again at the end, because setChecked emits toggled only when the tick
    // actually changes.
    Update_CheckBox();
    // An answer from an earlier showing is not shown again.
    LL_Check_Update->hide();
    // Every showing opens on the language tab.
    PC_Options->setCurrentWidget(TS_Language);
    CB_En_Con->setChecked(settings.enable_internet);
    CB_Update->setChecked(settings.enable_update);
    CB_Soft_Set_Jump_Table->setChecked(settings.enable_jump_field_tables);
    CB_DoubleClick_Auto_Size->setChecked(settings.Double_Click_Auto_Size);
    Update_CheckBox();
}

void TFSoftOptions::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    FormShow();
    centreOnScreen(this);
}

void TFSoftOptions::hideEvent(QHideEvent *event)
{
    // A check started here answers only here; once the dialog closes nobody waits for it.
    if (!event->spontaneous()) {
        // A check still waiting is dropped along with its context object, and the button is
        // re-enabled for the next showing.
        abandonVersionCheck();
        Update_CheckBox();
    }
    QDialog::hideEvent(event);
}

bool TFSoftOptions::eventFilter(QObject *watched, QEvent *event)
{
    // Only a left-button release counts as a click, matching a normal button.
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        for (int index = 0; index < SlotsPerPage; ++index) {
            // The slot arrays are zero-based and LangClick takes slots 1 to 6, hence index + 1.
            if (watched == I_L[index] || watched == L_L[index]) {
                LangClick(index + 1);
                // The click is consumed here, so the label does nothing else with it.
                return true;
            }
        }
    }
    // Any other event, or any other watched object, goes on to QDialog's usual handling.
    return QDialog::eventFilter(watched, event);
}
