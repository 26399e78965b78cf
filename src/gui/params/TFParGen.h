#pragma once

#include "core/params/ParameterSet.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <array>

class AppContext;
class BrokerCheckDialog;
class CategoryPanel;
class MultiLineTextEdit;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class TitlePanel;
class UserMessages;

// Step 2, "Set Communication": the communication parameters of the active configuration in nine
// numbered, collapsible panels. Every showing loads ParGen.xml (or a new configuration's values);
// OK validates and writes it; Cancel and the close box discard the edits.
class TFParGen : public QDialog {
    Q_OBJECT
public:
    // The question asked before OK replaces a ParGen.xml that could not be read.
    static constexpr int ReplaceUnreadableFileText = 4293;

    TFParGen(AppContext &context, UserMessages &messages, QWidget *parent = nullptr);
    ~TFParGen() override;

    void Set_Lang();
    // Loads the parameters file of the active configuration and lays the panels out.
    void FormShow();
    // Shows and hides, enables and disables rows by the values, then applies the device type to
    // the Wi-Fi and mobile panels.
    void Move_GroupBoxs();
    // Validates, writes the file and closes with OK; on a fault or a failed write it tells the
    // user and stays open with every value as it was.
    void Btn_OKClick();
    // A key typed in an address byte edit; true when it is swallowed.
    bool KeyPress(QLineEdit *sender, QChar key);
    // A wheel turn at a screen position; true when the panel group took it.
    bool FormMouseWheel(const QPoint &globalPosition, const QPoint &angleDelta);

    // Opens the broker check of the values as they stand, saved or not.
    void checkConnection();
    // Built at the first check, then kept.
    BrokerCheckDialog *brokerCheckDialog() const { return m_brokerCheck; }

    // The values as the controls hold them, and the other way round.
    ParameterSet values() const;
    void setValues(const ParameterSet &values);

    TitlePanel *P_Title;
    QFrame *P_Button;
    QPushButton *Btn_OK;
    QPushButton *Btn_Cancel;
    QScrollArea *CPG;

    CategoryPanel *CP_Select_Device;
    CategoryPanel *CP_Ethernet_Connection;
    CategoryPanel *CP_Serial;
    CategoryPanel *CP_MQTT;
    CategoryPanel *CP_Ethernet;
    CategoryPanel *CP_TLS;
    CategoryPanel *CP_NTP;
    CategoryPanel *CP_WiFi2;
    CategoryPanel *CP_GSM_GPRS;

    QComboBox *CB_Select_Device_Device;
    QCheckBox *CB_EthConn_En_DHCP_Cable;
    QCheckBox *CB_EthConn_En_DHCP_WiFi;
    QCheckBox *CB_MQTT_WillFlag;
    QCheckBox *CB_MQTT_PublishTopicConnection;
    QCheckBox *CB_MQTT_Enable_ReProgram;
    QCheckBox *CB_Ethernet_En_GAT;
    QPushButton *Btn_Check_Connection;
    QCheckBox *CB_TLS_Enable;
    QCheckBox *CB_TLS_En_Server_Auth;
    QCheckBox *CB_TLS_En_Client_Auth;
    QComboBox *CB_WiFi2_Type;
    QCheckBox *CB_WiFi2_IP1_En_GAT;
    QComboBox *CB_WiFi2_Secure_Type;
    QCheckBox *CB_WiFi2_En_DHCP;
    QComboBox *CB_WiFi2_Channel;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using ByteEdits = std::array<QLineEdit *, 4>;

    void buildPanels();
    void Order_TAB_Panels();
    void RePosition_Object_Ethernet_Connection();
    void RePosition_Object_MQTT();
    void RePosition_Object_Ethernet();
    void RePosition_Object_TLS();
    void RePosition_Object_WiFi2();
    void applyDeviceType();
    // The twelve byte edits of an address, mask and gateway block (<prefix>IP1 ... <prefix>GAT4)
    // and its gateway check box.
    void setAddressBlockEnabled(const QString &prefix, QCheckBox *gateway, bool enabled);
    void linkChain(const QList<ByteEdits> &rows);
    QWidget *control(const QString &name) const;
    // Shows or hides the row a control sits in.
    void showRow(const QString &controlName, bool shown);

    // Building blocks of the rows; each records its texts, hints and bound value.
    QLabel *caption(const QString &name, int text);
    QLineEdit *lineEdit(const QString &name, int hint, const QString &tag);
    MultiLineTextEdit *multiLineEdit(const QString &name, int hint, const QString &tag);
    QCheckBox *checkBox(const QString &name, int text, int hint, const QString &tag);
    QComboBox *comboBox(const QString &name, int hint, const QString &tag);
    ByteEdits byteEdits(const QString &namePrefix, int firstHint, const QString &tagPrefix);
    QWidget *row(CategoryPanel *panel, QWidget *caption, const QList<QWidget *> &inputs, int height = 0);
    QWidget *byteRow(CategoryPanel *panel, QWidget *caption, const ByteEdits &bytes);

    AppContext &m_context;
    UserMessages &m_messages;
    // The file could not be read when the window was last shown.
    bool m_fileUnreadable = false;

    struct Binding {
        int position;
        QWidget *control;
    };
    QList<Binding> m_bindings;
    QList<std::pair<QWidget *, int>> m_captionTexts;
    QList<std::pair<QWidget *, int>> m_hintTexts;
    QList<std::pair<CategoryPanel *, int>> m_panelTexts;
    QHash<QLineEdit *, QLineEdit *> m_successor;
    // Every named control of the panels, for the layout rules.
    QHash<QString, QWidget *> m_controls;
    int m_wheelRemainder = 0;
    BrokerCheckDialog *m_brokerCheck = nullptr;
    // Set while the controls are filled, so the relayout runs once at the end.
    bool m_settingValues = false;
};
