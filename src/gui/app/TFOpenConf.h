#pragma once

#include <QDialog>
#include <QStringList>

class AppContext;
class QLabel;
class QListWidget;
class QPushButton;
class TitlePanel;

// Step 1, open configuration: lists the configurations under PROJECTS.
class TFOpenConf : public QDialog {
    Q_OBJECT
public:
    explicit TFOpenConf(AppContext &context, QWidget *parent = nullptr);

    void Set_Lang();
    // Fills SL (and the list) with the configuration names and preselects the active one.
    void Load_Existing_Configuration();

    TitlePanel *P_Title;
    QLabel *Label1;
    QListWidget *ListBox1;
    QPushButton *Btn_OK;
    QPushButton *Btn_Cancel;

    // The configuration names found, in listing order.
    QStringList SL;
    // The name chosen; read by the main window after OK. It keeps the previous choice while the
    // list is empty.
    QString Name_Conf;

protected:
    void showEvent(QShowEvent *event) override;

private:
    AppContext &m_context;
};
