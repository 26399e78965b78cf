#include "TFTessaroneFirmWare.h"

#include "core/app/AppContext.h"
#include "core/app/ProgramInfo.h"
#include "core/app/NetworkHttpClient.h"
#include "core/base/UserMessages.h"
#include "core/compiler/ConfigurationCompiler.h"
#include "gui/app/TFAbout.h"
#include "gui/app/TFNew_Project.h"
#include "gui/app/TFOpenConf.h"
#include "gui/app/TFSoftOptions.h"
#include "gui/params/TFParGen.h"
#include "gui/topics/TFMQTT_Set_Topic.h"
#include "gui/topics/TFTopicTemplate.h"
#include "gui/update/TFBoot.h"
#include "gui/widgets/WindowParts.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {
constexpr int clientWidth = 694;
constexpr int stepTop[4] = {112, 156, 200, 244};
constexpr int stepRowDistance = stepTop[1] - stepTop[0];
constexpr int stepButtonHeight = 36;
constexpr int stepButtonWidth = 220;
constexpr int stepButtonLeft = 130;
// The software code and description take the top left, the update notice starts right of them.
constexpr int titleBlockWidth = 284;
// From the window's top margin to the configuration frame, and the frame's height.
constexpr int headerHeight = 54;
constexpr int frameHeight = stepTop[0] - 6 - headerHeight - (stepTop[1] - stepTop[0] - stepButtonHeight);

QLabel *greyLabel(QWidget *parent, const QString &name, bool bold, qreal scale = 1.0)
{
    auto *label = named(new QLabel(parent), name);
    QFont font = label->font();
    font.setBold(bold);
    font.setPointSizeF(font.pointSizeF() * scale);
    label->setFont(font);
    makeGrey(label);
    return label;
}
}

TFTessaroneFirmWare::TFTessaroneFirmWare(AppContext &context, GuiServices services, QWidget *parent,
                                         WindowCreation creation)
    : QWidget(parent, fixedSizeWindowFlags(Qt::Window))
    , m_context(context)
    , m_services(services)
    , m_httpClient(new NetworkHttpClient(this))
    , m_compiler(std::make_unique<ConfigurationCompiler>())
{
    setObjectName(u"FTessaroneFirmWare"_s);
    m_versionServer.client = m_httpClient;

    layOut();
    armUpdateTimer();
    setWindowTitle(ProgramInfo::mainWindowTitle());
    L_SW_Code->setText(ProgramInfo::softwareCode());
    L_SW_Desc->setText(ProgramInfo::softwareDescription());
    Set_Lang();
    // The window has its size before it is first shown, as it always had.
    layout()->activate();

    if (creation == WindowCreation::Immediate)
        createWindows();
}

void TFTessaroneFirmWare::ensureWindows()
{
    if (!FParGen)
        createWindows();
}

void TFTessaroneFirmWare::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    // The windows are built once the main window is on the screen, before the user can reach
    // them; a click that comes earlier builds them itself.
    if (!FParGen && !m_windowCreationQueued) {
        m_windowCreationQueued = true;
        QTimer::singleShot(0, this, &TFTessaroneFirmWare::ensureWindows);
    }
}

TFTessaroneFirmWare::~TFTessaroneFirmWare() = default;

void TFTessaroneFirmWare::layOut()
{
    // With the built-in English texts every control sits where it always has: the steps 44 pixels
    // apart from a first button top of 112, the client area 694 x 396. Longer captions widen
    // their column and the window with it.
    auto *window = new WindowLayout(this, QSize(clientWidth, stepTop[3] + 152));
    window->setContentsMargins(16, 6, 12, 0);
    window->setSpacing(0);

    L_SW_Code = greyLabel(this, u"L_SW_Code"_s, true, 2.2);
    L_SW_Desc = greyLabel(this, u"L_SW_Desc"_s, true);
    // The large code's first letter is drawn a little right of its label's edge; the line under
    // it starts where that letter does.
    L_SW_Desc->setContentsMargins(2, 0, 0, 0);
    L_SW_Code->setMinimumHeight(36);
    L_SW_Desc->setMinimumHeight(18);
    auto *titleBlock = new QVBoxLayout;
    titleBlock->setSpacing(0);
    titleBlock->addWidget(L_SW_Code);
    titleBlock->addWidget(L_SW_Desc);
    titleBlock->addStrut(titleBlockWidth);
    titleBlock->addStretch();

    LL_Update = named(new QLabel(this), u"LL_Update"_s);
    LL_Update->setMinimumWidth(230);
    wrapWithinWindow(LL_Update);
    LL_Update->setTextFormat(Qt::RichText);
    LL_Update->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    LL_Update->setOpenExternalLinks(false);
    LL_Update->hide();
    connect(LL_Update, &QLabel::linkActivated, this, &TFTessaroneFirmWare::LL_UpdateLinkClick);

    const struct {
        QPushButton **button;
        const char16_t *name;
        QStyle::StandardPixmap icon;
    } corners[] = {
        {&Btn_Info, u"Btn_Info", QStyle::SP_MessageBoxInformation},
        {&Btn_Opz, u"Btn_Opz", QStyle::SP_FileDialogDetailedView},
        {&Btn_Close, u"Btn_Close", QStyle::SP_DialogCloseButton},
    };
    auto *cornerRow = new QHBoxLayout;
    cornerRow->setContentsMargins(0, 2, 0, 0);
    cornerRow->setSpacing(6);
    for (const auto &corner : corners) {
        *corner.button = makeButton(this, QString::fromUtf16(corner.name), corner.icon);
        (*corner.button)->setFixedSize(44, 44);
        (*corner.button)->setIconSize(QSize(28, 28));
        cornerRow->addWidget(*corner.button, 0, Qt::AlignTop);
    }

    auto *header = new QHBoxLayout;
    header->setSpacing(0);
    header->addLayout(titleBlock);
    header->addWidget(LL_Update, 0, Qt::AlignVCenter);
    header->addStretch(1);
    header->addLayout(cornerRow);
    header->addStrut(headerHeight);
    window->addLayout(header);

    L_Begin = greyLabel(this, u"L_Begin"_s, true);
    Shape2 = named(new QFrame(this), u"Shape2"_s);
    Shape2->setFrameShape(QFrame::Box);
    Shape2->setMinimumHeight(frameHeight);
    L_Name_Conf = greyLabel(Shape2, u"L_Name_Conf"_s, false);
    L_Name_Conf_L2 = greyLabel(Shape2, u"L_Name_Conf_L2"_s, true);
    auto *nameLines = new QVBoxLayout(Shape2);
    nameLines->setContentsMargins(7, 3, 7, 2);
    nameLines->setSpacing(1);
    for (QLabel *line : {L_Name_Conf, L_Name_Conf_L2}) {
        line->setMinimumHeight(18);
        nameLines->addWidget(line);
    }
    nameLines->addStretch();

    QLabel **steps[] = {&L_Step_1, &L_Step_2, &L_Step_3, &L_Step_4, &L_Step_5, &L_Step_6, &L_Step_7, &L_Step_8};
    for (int i = 0; i < 8; ++i) {
        *steps[i] = greyLabel(this, u"L_Step_%1"_s.arg(i + 1), true);
        if (i >= 4)
            (*steps[i])->hide(); // the steps of other protocols' editors, never offered for this device
    }

    Btn_New = makeButton(this, u"Btn_New"_s, QStyle::SP_FileIcon);
    Btn_Open = makeButton(this, u"Btn_Open"_s, QStyle::SP_DialogOpenButton);
    Btn_Prm_Gen = makeButton(this, u"Btn_Prm_Gen"_s, QStyle::SP_ComputerIcon);
    Btn_MQTT_Set_Topic = makeButton(this, u"Btn_MQTT_Set_Topic"_s, QStyle::SP_FileDialogListView);
    Btn_CreateBin = makeButton(this, u"Btn_CreateBin"_s, QStyle::SP_ArrowUp);
    for (QPushButton *step : {Btn_New, Btn_Open, Btn_Prm_Gen, Btn_MQTT_Set_Topic, Btn_CreateBin})
        step->setMinimumSize(stepButtonWidth, stepButtonHeight);

    L_Velmora = greyLabel(this, u"L_Velmora"_s, true);
    L_Velmora->setText(ProgramInfo::makerAddress());
    L_Velmora->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    L_Velmora->setCursor(Qt::PointingHandCursor);
    L_Velmora->installEventFilter(this);

    // Column 0 the step names, 1 and 2 the step buttons; what is left over goes to column 3.
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(stepRowDistance - stepButtonHeight);
    grid->setColumnMinimumWidth(0, stepButtonLeft - 16 - 10);
    grid->setColumnStretch(3, 1);
    grid->addWidget(L_Begin, 0, 0);
    grid->addWidget(Shape2, 0, 1, 1, 3);
    for (int i = 0; i < 4; ++i)
        grid->addWidget(*steps[i], i + 1, 0);
    grid->addWidget(Btn_New, 1, 1);
    grid->addWidget(Btn_Open, 1, 2);
    grid->addWidget(Btn_Prm_Gen, 2, 1);
    grid->addWidget(Btn_MQTT_Set_Topic, 3, 1);
    grid->addWidget(Btn_CreateBin, 4, 1);
    grid->addWidget(L_Velmora, 4, 2, 1, 2);

    Shape1 = named(new QFrame(this), u"Shape1"_s);
    Shape1->setFrameShape(QFrame::HLine);
    Shape1->setFixedHeight(1);

    // The steps end four pixels short of the corner buttons' right edge.
    auto *stepsBlock = new QVBoxLayout;
    stepsBlock->setContentsMargins(0, 0, 4, 0);
    stepsBlock->setSpacing(0);
    stepsBlock->addLayout(grid);
    stepsBlock->addSpacing(16);
    stepsBlock->addWidget(Shape1);
    window->addLayout(stepsBlock);
    window->addStretch(1);

    Timer_Update = named(new QTimer(this), u"Timer_Update"_s);
    Timer_Update->setInterval(60000);
    connect(Timer_Update, &QTimer::timeout, this, &TFTessaroneFirmWare::Timer_UpdateTimer);

    for (QPushButton *button : {Btn_Info, Btn_Opz, Btn_Close, Btn_New, Btn_Open, Btn_Prm_Gen, Btn_MQTT_Set_Topic, Btn_CreateBin})
        connect(button, &QPushButton::clicked, this, [this, button] { Btn_Click(button); });
}

void TFTessaroneFirmWare::createWindows()
{
    // The order in which the windows have always been created; each applies its texts now.
    FParGen = new TFParGen(m_context, m_services.messages, this);
    FNew_Project = new TFNew_Project(m_context, m_services.messages, this);
    FOpenConf = new TFOpenConf(m_context, this);
    FAbout = new TFAbout(m_services.browser, this);
    FSoftOptions = new TFSoftOptions(m_context, m_services, m_versionServer, this);
    connect(FSoftOptions, &TFSoftOptions::languageChanged, this, &TFTessaroneFirmWare::Change_Language);
    connect(FSoftOptions, &TFSoftOptions::updateOptionsChanged, this, &TFTessaroneFirmWare::armUpdateTimer);
    FMQTT_Set_Topic = new TFMQTT_Set_Topic(m_context, m_services.messages, this);
    FBoot = new TFBoot(m_context, m_services.messages, this);
    FTopicTemplate = new TFTopicTemplate(m_context, this);
    FMQTT_Set_Topic->useTemplateEditor(FTopicTemplate);
}

void TFTessaroneFirmWare::Set_Lang()
{
    const TextTable &texts = m_context.texts;
    L_Begin->setText(texts(0));
    L_Step_1->setText(texts(1));
    L_Step_2->setText(texts(2));
    L_Step_3->setText(texts(3));
    L_Step_4->setText(texts(4));
    L_Step_5->setText(texts(5));
    L_Step_6->setText(texts(6));
    L_Step_7->setText(texts(7));
    L_Step_8->setText(texts(8));
    if (m_context.configuration.isActive()) {
        L_Name_Conf->setText(texts(11));
        L_Name_Conf_L2->setText(m_context.configuration.name);
    } else {
        L_Name_Conf->setText(texts(9));
        L_Name_Conf_L2->setText(texts(10));
    }
    Btn_Info->setToolTip(texts(12));
    Btn_Opz->setToolTip(texts(13));
    Btn_Close->setToolTip(texts(14));
    Btn_New->setText(texts(15));
    Btn_New->setToolTip(texts(22));
    Btn_Open->setText(texts(16));
    Btn_Open->setToolTip(texts(23));
    Btn_Prm_Gen->setText(texts(20));
    Btn_Prm_Gen->setToolTip(texts(24));
    Btn_MQTT_Set_Topic->setText(texts(21));
    Btn_MQTT_Set_Topic->setToolTip(texts(25));
    Btn_CreateBin->setText(texts(17));
    Btn_CreateBin->setToolTip(texts(26));
}

void TFTessaroneFirmWare::Change_Language()
{
    ensureWindows();
    Set_Lang();
    FNew_Project->Set_Lang();
    FOpenConf->Set_Lang();
    FSoftOptions->Set_Lang();
    FBoot->Set_Lang();
    FParGen->Set_Lang();
    FMQTT_Set_Topic->Set_Lang();
    // The template editor takes its texts only when it is created, as it always has.
}

void TFTessaroneFirmWare::Btn_Click(QPushButton *sender)
{
    ensureWindows();
    if (sender == Btn_New) {
        Create_New_Project();
    } else if (sender == Btn_Open) {
        Open_Project();
    } else if (sender == Btn_Close) {
        close();
    } else if (sender == Btn_Info) {
        FAbout->exec();
    } else if (sender == Btn_Opz) {
        if (FSoftOptions->exec() == QDialog::Accepted) {
            Save_Setting();
            armUpdateTimer();
        }
    } else if (!m_context.configuration.isActive()) {
        m_services.messages.error(m_context.texts(18));
    } else if (sender == Btn_Prm_Gen) {
        showParameters();
    } else if (sender == Btn_MQTT_Set_Topic) {
        showTopics();
    } else if (sender == Btn_CreateBin) {
        Update_Device();
    }
}

void TFTessaroneFirmWare::Create_New_Project()
{
    ensureWindows();
    if (FNew_Project->exec() == QDialog::Accepted)
        Set_Lang();
}

void TFTessaroneFirmWare::Open_Project()
{
    ensureWindows();
    if (FOpenConf->exec() != QDialog::Accepted)
        return;
    const QString name = FOpenConf->Name_Conf;
    if (name.isEmpty()) {
        m_context.clearActiveConfiguration();
    } else {
        const ActiveConfiguration chosen = ConfigurationStore::activate(m_context.projectsFolder(), name);
        // A folder that is gone (removed since the list was made, or a name left from an earlier
        // opening) never becomes active; the user is told instead of seeing nothing happen.
        if (chosen.isActive())
            m_context.configuration = chosen;
        else
            m_services.messages.error(m_context.texts(18));
    }
    Set_Lang();
}

void TFTessaroneFirmWare::showParameters()
{
    // The window loads the active configuration's file itself each time it is shown; how it was
    // closed changes nothing here.
    FParGen->exec();
}

void TFTessaroneFirmWare::showTopics()
{
    FMQTT_Set_Topic->exec();
}

void TFTessaroneFirmWare::Update_Device()
{
    // Stale or missing images must never be sent, so the update window opens only when both
    // images were compiled and written.
    if (buildDeviceImages())
        showUpdateWindow();
}

bool TFTessaroneFirmWare::buildDeviceImages()
{
    const ActiveConfiguration &configuration = m_context.configuration;
    const CompileOutcome outcome = m_compiler->Compile_Configuration(configuration.parGenPath(), configuration.topicsPath());
    if (!outcome.ok()) {
        m_services.messages.error(outcome.message(m_context.texts));
        return false;
    }
    const UserText failure = m_compiler->Write_Bank_Files(configuration.folder);
    if (!failure.isEmpty()) {
        m_services.messages.error(m_context.texts(74) + m_context.texts.format(failure));
        return false;
    }
    return true;
}

void TFTessaroneFirmWare::showUpdateWindow()
{
    ensureWindows();
    FBoot->exec();
}

bool TFTessaroneFirmWare::Save_Setting()
{
    const UserText failure = m_context.Save_Setting();
    if (failure.isEmpty())
        return true;
    m_services.messages.error(m_context.texts(73) + m_context.texts.format(failure));
    return false;
}

void TFTessaroneFirmWare::armUpdateTimer()
{
    // Enabling a running timer must not restart its count. While a check awaits its answer the
    // timer stays off; the answer arms it again, so two checks never overlap.
    if (!m_context.settings.updateCheckAllowed())
        Timer_Update->stop();
    else if (!Timer_Update->isActive() && !m_updateCheckRunning)
        Timer_Update->start();
}

void TFTessaroneFirmWare::Timer_UpdateTimer()
{
    Timer_Update->stop();
    if (m_updateCheckRunning)
        return;
    m_updateCheckRunning = true;
    // The windows keep working while the server is asked; a server that never answers is
    // given up after the time-out and counts as no newer release.
    VersionCheck::Check_Version(m_versionServer, this, [this](bool newer) {
        m_updateCheckRunning = false;
        if (newer) {
            LL_Update->setText(VersionCheck::linkCaption(VersionCheck::downloadPageUrl(m_versionServer.baseUrl), m_context.texts(19)));
            LL_Update->show();
        } else {
            LL_Update->hide();
        }
        // After the first check, every two hours for the rest of the run - as long as the
        // options still allow it, which they may have stopped doing while the answer was awaited.
        Timer_Update->setInterval(7200000);
        armUpdateTimer();
    });
}

void TFTessaroneFirmWare::LL_UpdateLinkClick(const QString &link)
{
    m_services.browser.open(QUrl(link, QUrl::StrictMode));
}

void TFTessaroneFirmWare::setVersionServer(const VersionServer &server)
{
    // Updated in place: the options dialog holds on to the same server.
    m_versionServer = server;
    if (!m_versionServer.client)
        m_versionServer.client = m_httpClient;
}

void TFTessaroneFirmWare::L_VelmoraClick()
{
    m_services.browser.open(ProgramInfo::homePageUrl());
}

bool TFTessaroneFirmWare::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == L_Velmora && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        L_VelmoraClick();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TFTessaroneFirmWare::closeEvent(QCloseEvent *event)
{
    // The program ends whether or not the settings could be written; the user has been told.
    Save_Setting();
    event->accept();
}
