#pragma once

#include "core/app/VersionCheck.h"
#include "gui/app/GuiServices.h"

#include <QWidget>
#include <memory>

class AppContext;
class ConfigurationCompiler;
class QFrame;
class QLabel;
class QPushButton;
class QTimer;
class NetworkHttpClient;
class TFAbout;
class TFBoot;
class TFNew_Project;
class TFOpenConf;
class TFSoftOptions;
class TFMQTT_Set_Topic;
class TFTopicTemplate;
class TFParGen;

// The main wizard window: the hub that creates every other window once, holds the four steps
// and the three corner buttons, and writes the settings when it closes.
class TFTessaroneFirmWare : public QWidget {
    Q_OBJECT
public:
    // When the other windows are built: at once, or - as the configurator starts - right after
    // the main window has first been painted, so the user sees it without waiting for them.
    enum class WindowCreation { Immediate, AfterFirstPaint };

    // Shows the program as start-up left it (startProgram has run on context); the other windows
    // follow as creation says.
    TFTessaroneFirmWare(AppContext &context, GuiServices services, QWidget *parent = nullptr,
                        WindowCreation creation = WindowCreation::Immediate);
    ~TFTessaroneFirmWare() override;

    // The one handler of every step and corner button.
    void Btn_Click(QPushButton *sender);
    // Builds the other windows if they are not built yet; every road to them passes here.
    void ensureWindows();
    void Create_New_Project();
    void Open_Project();
    void Set_Lang();
    // Applies the texts of every window again, after the text table was reloaded.
    void Change_Language();
    // Step 4: compiles the active configuration, writes its two device images and then opens
    // the update window - only when both images were written.
    void Update_Device();
    // Opens the update window in its Ethernet form, modally.
    void showUpdateWindow();
    // The compile and the image writing of step 4; every failure is told to the user. True when
    // both images are written and the update window may open.
    bool buildDeviceImages();
    // Writes the settings file; a failure is told to the user.
    bool Save_Setting();
    void L_VelmoraClick();
    // Arms the update check while both the internet and the update check are allowed.
    void armUpdateTimer();
    // The periodic check for a newer release; the timer stays off while the answer is awaited.
    void Timer_UpdateTimer();
    void LL_UpdateLinkClick(const QString &link);
    // The server the update checks ask, here and in the options dialog.
    const VersionServer &versionServer() const { return m_versionServer; }
    void setVersionServer(const VersionServer &server);

    QLabel *L_SW_Code;
    QLabel *L_SW_Desc;
    QLabel *LL_Update;
    QPushButton *Btn_Info;
    QPushButton *Btn_Opz;
    QPushButton *Btn_Close;
    QLabel *L_Begin;
    QFrame *Shape2;
    QLabel *L_Name_Conf;
    QLabel *L_Name_Conf_L2;
    QLabel *L_Step_1;
    QLabel *L_Step_2;
    QLabel *L_Step_3;
    QLabel *L_Step_4;
    QLabel *L_Step_5;
    QLabel *L_Step_6;
    QLabel *L_Step_7;
    QLabel *L_Step_8;
    QPushButton *Btn_New;
    QPushButton *Btn_Open;
    QPushButton *Btn_Prm_Gen;
    QPushButton *Btn_MQTT_Set_Topic;
    QPushButton *Btn_CreateBin;
    QLabel *L_Velmora;
    QFrame *Shape1;
    QTimer *Timer_Update;

    // The other windows; null until built (see WindowCreation).
    TFNew_Project *FNew_Project = nullptr;
    TFOpenConf *FOpenConf = nullptr;
    TFAbout *FAbout = nullptr;
    TFSoftOptions *FSoftOptions = nullptr;
    TFBoot *FBoot = nullptr;
    TFMQTT_Set_Topic *FMQTT_Set_Topic = nullptr;
    TFTopicTemplate *FTopicTemplate = nullptr;
    TFParGen *FParGen = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layOut();
    void createWindows();
    void showParameters();
    void showTopics();

    AppContext &m_context;
    GuiServices m_services;
    NetworkHttpClient *m_httpClient;
    VersionServer m_versionServer;
    bool m_updateCheckRunning = false;
    bool m_windowCreationQueued = false;
    // The image buffers live as long as the window, as the device images' size requires.
    std::unique_ptr<ConfigurationCompiler> m_compiler;
};
