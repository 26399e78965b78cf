#pragma once

#include "app/GuiServices.h"

#include <QWidget>

class AppContext;
class QFrame;
class QLabel;
class QPushButton;
class QTimer;
class TFNew_Project;
class TFOpenConf;
class TFParGen;

// The main wizard window: the hub that creates every other window once, holds the four steps
// and the three corner buttons, and writes the settings when it closes.
class TFTessaroneFirmWare : public QWidget {
    Q_OBJECT
public:
    // Runs the start-up sequence: working folders, settings, texts, the last configuration,
    // then creates the other windows.
    TFTessaroneFirmWare(AppContext &context, GuiServices services, QWidget *parent = nullptr);
    ~TFTessaroneFirmWare() override;

    // The one handler of every step and corner button.
    void Btn_Click(QPushButton *sender);
    void Create_New_Project();
    void Open_Project();
    void Set_Lang();
    // Applies the texts of every window again, after the text table was reloaded.
    void Change_Language();
    void Update_Device();
    // Writes the settings file; a failure is told to the user.
    bool Save_Setting();
    void L_VelmoraClick();
    // Arms the update check while both the internet and the update check are allowed.
    void armUpdateTimer();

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

    TFNew_Project *FNew_Project;
    TFOpenConf *FOpenConf;
    TFParGen *FParGen;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layOut();
    void createWindows();
    void showParameters();
    void showTopics();

    AppContext &m_context;
    GuiServices m_services;
};
