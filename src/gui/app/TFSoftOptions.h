#pragma once

#include "gui/app/GuiServices.h"

#include <QDialog>
#include <QPointer>
#include <QStringList>

class AppContext;
class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;
class TitlePanel;
struct VersionServer;

// The software options: the language (six language files to a page, with their flags), the
// internet and update-check options, a check for a newer release at once, and two behaviours
// of the table grids.
class TFSoftOptions : public QDialog {
    Q_OBJECT
public:
    static constexpr int SlotsPerPage = 6;

    // versionServer is the main window's, so both ask the same server.
    TFSoftOptions(AppContext &context, GuiServices services, const VersionServer &versionServer, QWidget *parent = nullptr);
    ~TFSoftOptions() override;

    void Set_Lang();
    // Lists the language files of the LANGUAGE folder and shows page 1.
    void Create_Lang_List();
    void Update_Lang_Page(int page);
    void Btn_PrevClick();
    void Btn_NextClick();
    // The picture or the label of slot (1 to 6) was clicked.
    void LangClick(int slot);
    void Update_CheckBox();
    void Btn_Check_UpdateClick();
    void LL_Check_UpdateLinkClick(const QString &link);
    void Btn_OKClick();
    // Starts each showing again from the settings.
    void FormShow();

    int pageCount() const;

    TitlePanel *P_Title;
    QTabWidget *PC_Options;
    QWidget *TS_Language;
    QWidget *TS_Con_Options;
    QWidget *TS_Soft_Settings;
    QLabel *L_Sel_Lang;
    // Slot k is I_L[k - 1] (its flag) and L_L[k - 1] (its name); objects I_L1..I_L6, L_L1..L_L6.
    QLabel *I_L[SlotsPerPage];
    QLabel *L_L[SlotsPerPage];
    QLabel *L_Page_Lang;
    QPushButton *Btn_Prev;
    QPushButton *Btn_Next;
    QCheckBox *CB_En_Con;
    QCheckBox *CB_Update;
    QPushButton *Btn_Check_Update;
    QLabel *LL_Check_Update;
    QCheckBox *CB_Soft_Set_Jump_Table;
    QCheckBox *CB_DoubleClick_Auto_Size;
    QPushButton *Btn_OK;
    QPushButton *Btn_Cancel;

    // The language file names found, ".lng" included, sorted without regard to case.
    QStringList SL_Languages;
    int Show_Page = 1;
    // The language shown as selected; it becomes the language setting only on OK.
    QString Language_In_Use;

signals:
    // A language was loaded into the text table; every window must apply its texts again.
    void languageChanged();
    // OK changed the internet and update-check options; the update timer follows them.
    void updateOptionsChanged();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layOutLanguagePage();
    void layOutConnectionPage();
    void layOutSettingsPage();
    void showLanguageLabels();
    void abandonVersionCheck();

    AppContext &m_context;
    GuiServices m_services;
    const VersionServer &m_versionServer;
    // Parent of the check started here: deleting it abandons the check.
    QPointer<QObject> m_versionCheck;
};
