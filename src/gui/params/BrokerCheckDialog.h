#pragma once

#include "core/broker/BrokerCheck.h"
#include "core/broker/BrokerCheckInput.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class TextTable;
class TitlePanel;

// "Check Connection": whether the device will be able to connect to its broker with the values
// the parameters window shows. The check starts when the dialog opens and fills the list step by
// step while the window stays responsive; Cancel ends it at once, Check Again runs it anew with
// the choices made (the device's own client id, the connection message), and the report can be
// copied.
class BrokerCheckDialog : public QDialog {
    Q_OBJECT
public:
    BrokerCheckDialog(const TextTable &texts, QWidget *parent);

    void Set_Lang();
    // Starts a check of the values; one still running is canceled.
    void startCheck(const BrokerCheckInput &input);
    const BrokerCheck &check() const { return m_check; }

    TitlePanel *P_Title;
    QLabel *L_Broker_Note;
    QCheckBox *CB_Device_Client_ID;
    QLabel *L_Device_Client_ID;
    QCheckBox *CB_Publish_Connection;
    QTreeWidget *TV_Broker_Steps;
    QLabel *L_Broker_Status;
    QPushButton *Btn_Check_Again;
    QPushButton *Btn_Cancel;
    QPushButton *Btn_Copy;
    QPushButton *Btn_Close;

public slots:
    // The close box and Escape stop a running check too.
    void reject() override;

private:
    void run();
    void addStep(const BrokerStepReport &step);
    void showEnd(const BrokerReport &report);
    void updateButtons();

    const TextTable &m_texts;
    BrokerCheck m_check;
    BrokerCheckInput m_input;
    bool m_hasReport = false;
};
