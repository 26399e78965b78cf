/*
 * Builds the modal parameters window: nine collapsible category panels stacked in a scroll area,
 * each filled with rows of captions and input controls. Every control made by the helper methods
 * is listed three ways: by name for the layout rules, with its caption and tooltip text numbers
 * for Set_Lang, and as a binding to a ParameterSet position for values and setValues. Each
 * non-spontaneous showing reads the parameter file of the active configuration, and OK validates
 * and writes it back. Changes to certain lists and check boxes rerun Move_GroupBoxs, which shows,
 * hides, enables and collapses rows and panels. This is held back while values are being loaded.
 * An event filter moves focus along the four-byte address edits on a full stop and turns the mouse
 * wheel into scrolling of the whole group.
 */
#include "TFParGen.h"

#include "core/app/AppContext.h"
#include "core/base/UserMessages.h"
#include "core/params/ParGenFile.h"
#include "core/params/ParameterValidation.h"
#include "gui/params/BrokerCheckDialog.h"
#include "gui/widgets/ByteEdit.h"
#include "gui/widgets/CategoryPanel.h"
#include "gui/widgets/MultiLineTextEdit.h"
#include "gui/widgets/TypingLimit.h"
#include "gui/widgets/WindowParts.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QVBoxLayout>
#include <QWheelEvent>

using namespace Qt::StringLiterals;

namespace {
// The broker check's button: its caption and hint.
constexpr int checkConnectionText = 500;
constexpr int checkConnectionHint = 501;
// Minimum and maximum width are both set to this, so only the height can change.
constexpr int clientWidth = 460;
constexpr int clientHeight = 700;
// Consecutive shown rows are this far apart; a hidden row takes no space.
constexpr int rowPitch = 28;
// Every caption gets this width, so the inputs of all rows start at the same x.
constexpr int captionWidth = 180;
constexpr int byteEditWidth = 46;
// One notch of a mouse wheel.
constexpr int wheelNotch = 120;

// Plain labels and buttons, including check boxes, take the text. Any other widget kind is left as
// it is.
void setCaptionText(QWidget *widget, const QString &text)
{
    if (auto *label = qobject_cast<QLabel *>(widget))
        label->setText(text);
    else if (auto *button = qobject_cast<QAbstractButton *>(widget))
        button->setText(text);
}
}

TFParGen::TFParGen(AppContext &context, UserMessages &messages, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , P_Title(new TitlePanel(this))
    , P_Button(named(new QFrame(this), u"P_Button"_s))
    , Btn_OK(makeButton(P_Button, u"Btn_OK"_s, QStyle::SP_DialogOkButton))
    , Btn_Cancel(makeButton(P_Button, u"Btn_Cancel"_s, QStyle::SP_DialogCancelButton))
    , CPG(named(new QScrollArea(this), u"CPG"_s))
    , m_context(context)
    , m_messages(messages)
{
    setObjectName(u"FParGen"_s);
    setModal(true);

    // 1. The software code: the title panel carries it from its creation.
    // 2. The client area: fixed width, a height the user may change.
    setMinimumSize(clientWidth, 240);
    // Together with the minimum width above, this fixes the width at clientWidth.
    setMaximumWidth(clientWidth);
    resize(clientWidth, clientHeight);

    buttonRow({Btn_OK, Btn_Cancel}, P_Button)->setContentsMargins(8, 6, 8, 6);

    CPG->setWidgetResizable(true);
    // The width is fixed, so horizontal scrolling is never needed. The vertical bar stays visible,
    // so the usable width does not jump when panels open past the viewport.
    CPG->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    CPG->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Created without a parent; setWidget below makes the scroll area its owner.
    auto *group = named(new QWidget, u"CPG_Panels"_s);
    auto *stack = new QVBoxLayout(group);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(P_Title);
    layout->addWidget(CPG, 1);
    layout->addWidget(P_Button);

    // Creates every panel and control, so it must come before the panels are stacked and the
    // signals are connected.
    buildPanels();
    for (CategoryPanel *panel : { CP_Select_Device, CP_Ethernet_Connection, CP_Serial, CP_MQTT, CP_Ethernet, CP_TLS,
             CP_NTP, CP_WiFi2, CP_GSM_GPRS })
        stack->addWidget(panel);
    // The stretch keeps the panels packed at the top when collapsing makes them shorter than the
    // viewport.
    stack->addStretch(1);
    CPG->setWidget(group);

    // 3. and 4.
    Order_TAB_Panels();

    // setValues and Set_Lang change many of these controls at once, so they set m_settingValues,
    // and each calls Move_GroupBoxs a single time at the end instead of once per signal.
    const auto relayout = [this] {
        if (!m_settingValues)
            Move_GroupBoxs();
    };
    for (QComboBox *list : { CB_Select_Device_Device, CB_WiFi2_Type, CB_WiFi2_Secure_Type })
        connect(list, &QComboBox::currentIndexChanged, this, relayout);
    for (QCheckBox *box : { CB_MQTT_WillFlag, CB_MQTT_PublishTopicConnection, CB_MQTT_Enable_ReProgram, CB_TLS_Enable,
             CB_TLS_En_Server_Auth, CB_TLS_En_Client_Auth, CB_EthConn_En_DHCP_Cable, CB_EthConn_En_DHCP_WiFi,
             CB_WiFi2_En_DHCP })
        connect(box, &QCheckBox::toggled, this, relayout);
    connect(CP_MQTT, &CategoryPanel::expanded, this, relayout);

    connect(Btn_OK, &QPushButton::clicked, this, &TFParGen::Btn_OKClick);
    connect(Btn_Check_Connection, &QPushButton::clicked, this, &TFParGen::checkConnection);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);

    // The wheel scrolls the panel group wherever it turns over it, also over a list or an edit,
    // so scrolling never changes a value by accident.
    CPG->installEventFilter(this);
    // Only the widgets already in the group at this point are covered, which is all those
    // buildPanels made. A control added later needs its own filter.
    for (QWidget *widget : CPG->findChildren<QWidget *>())
        widget->installEventFilter(this);

    // The buttons come after the last field.
    setTabOrder(control(u"E_GSM_GPRS_Password"_s), Btn_OK);
    setTabOrder(Btn_OK, Btn_Cancel);

    // 5. and 6.
    Move_GroupBoxs();
    // Set_Lang refills lists that have item texts and selects their first item, then calls
    // Move_GroupBoxs again with those selections.
    Set_Lang();
}

TFParGen::~TFParGen() = default;

// ---- building the panels ----

QLabel *TFParGen::caption(const QString &name, int text)
{
    // Registering the caption by name lets showRow hide a row through its caption alone, as is
    // done for the Wi-Fi heading rows.
    auto *label = named(new QLabel, name);
    m_captionTexts.append({ label, text });
    m_controls.insert(name, label);
    return label;
}

QLineEdit *TFParGen::lineEdit(const QString &name, int hint, const QString &tag)
{
    // An edit made with an empty tag gets no binding, so its value is neither loaded nor saved.
    auto *edit = named(new QLineEdit, name);
    m_hintTexts.append({ edit, hint });
    if (!tag.isEmpty())
        m_bindings.append({ ParameterSet::position(tag), edit });
    m_controls.insert(name, edit);
    return edit;
}

MultiLineTextEdit *TFParGen::multiLineEdit(const QString &name, int hint, const QString &tag)
{
    auto *edit = named(new MultiLineTextEdit, name);
    m_hintTexts.append({ edit, hint });
    m_bindings.append({ ParameterSet::position(tag), edit });
    m_controls.insert(name, edit);
    return edit;
}

QCheckBox *TFParGen::checkBox(const QString &name, int text, int hint, const QString &tag)
{
    auto *box = named(new QCheckBox, name);
    m_captionTexts.append({ box, text });
    m_hintTexts.append({ box, hint });
    m_bindings.append({ ParameterSet::position(tag), box });
    m_controls.insert(name, box);
    return box;
}

QComboBox *TFParGen::comboBox(const QString &name, int hint, const QString &tag)
{
    auto *list = named(new QComboBox, name);
    // The items come from the parameter's definition. A hint number of 0 or less gives no tooltip,
    // as for the Data Bits list.
    list->addItems(ParameterSet::definition(tag).items);
    if (hint > 0)
        m_hintTexts.append({ list, hint });
    m_bindings.append({ ParameterSet::position(tag), list });
    m_controls.insert(name, list);
    return list;
}

TFParGen::ByteEdits TFParGen::byteEdits(const QString &namePrefix, int firstHint, const QString &tagPrefix)
{
    // For example, prefix "E_Ethernet_IP", first hint 457 and tag "Ethernet_IP" give edits
    // E_Ethernet_IP1 to E_Ethernet_IP4, with hints 457 to 460, bound to tags Ethernet_IP1 to
    // Ethernet_IP4.
    ByteEdits bytes {};
    for (int byte = 0; byte < 4; ++byte) {
        const QString number = QString::number(byte + 1);
        bytes[byte] = lineEdit(namePrefix + number, firstHint + byte, tagPrefix + number);
        bytes[byte]->setFixedWidth(byteEditWidth);
        bytes[byte]->setAlignment(Qt::AlignRight);
    }
    return bytes;
}

QWidget *TFParGen::row(CategoryPanel *panel, QWidget *rowCaption, const QList<QWidget *> &inputs, int height)
{
    // Adding the caption and inputs to this row's layout makes the row their parent. showRow
    // relies on that and hides parentWidget() to hide the whole row.
    auto *line = new QWidget;
    auto *layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    if (rowCaption) {
        rowCaption->setFixedWidth(captionWidth);
        // A caption beside a taller input, such as a multi-line edit, sits at the top instead of
        // in the middle.
        layout->addWidget(rowCaption, 0, height > rowPitch ? Qt::AlignTop : Qt::Alignment());
    }
    for (QWidget *input : inputs)
        layout->addWidget(input);
    // A height of 0 or less gives the standard pitch. Multi-line rows pass two or three pitches.
    line->setFixedHeight(height > 0 ? height : rowPitch);
    panel->addRow(line);
    return line;
}

QWidget *TFParGen::byteRow(CategoryPanel *panel, QWidget *rowCaption, const ByteEdits &bytes)
{
    QList<QWidget *> inputs;
    // A dot label is put between consecutive bytes, so four edits give seven widgets: byte, dot,
    // byte, dot, byte, dot, byte.
    for (int byte = 0; byte < 4; ++byte) {
        if (byte > 0) {
            auto *dot = new QLabel(u"."_s);
            dot->setFixedWidth(6);
            dot->setAlignment(Qt::AlignCenter);
            inputs.append(dot);
        }
        inputs.append(bytes[byte]);
    }
    QWidget *line = row(panel, rowCaption, inputs);
    // row always gives its line a QHBoxLayout, so the cast holds. The stretch keeps the narrow
    // bytes at the left.
    static_cast<QHBoxLayout *>(line->layout())->addStretch(1);
    return line;
}

void TFParGen::buildPanels()
{
    // Panels and rows are made in the order they are shown, and this order is also the focus
    // order.
    CP_Select_Device = new CategoryPanel(u"CP_Select_Device"_s);
    CB_Select_Device_Device = comboBox(u"CB_Select_Device_Device"_s, 4249, u"Select_Device"_s);
    row(CP_Select_Device, caption(u"L_Select_Device_Device"_s, 4248), { CB_Select_Device_Device });

    CP_Ethernet_Connection = new CategoryPanel(u"CP_Ethernet_Connection"_s);
    QLineEdit *deviceName = lineEdit(u"E_EthConn_Device_Name"_s, 4252, u"Eth_Conn_Device_Name"_s);
    new TypingLimit(deviceName, 31, false);
    row(CP_Ethernet_Connection, caption(u"L_EthConn_Device_Name"_s, 4251), { deviceName });
    CB_EthConn_En_DHCP_Cable = checkBox(u"CB_EthConn_En_DHCP_Cable"_s, 4253, 4254, u"Eth_Conn_DHCP_Cable"_s);
    row(CP_Ethernet_Connection, nullptr, { CB_EthConn_En_DHCP_Cable });
    CB_EthConn_En_DHCP_WiFi = checkBox(u"CB_EthConn_En_DHCP_WiFi"_s, 4255, 4256, u"Eth_Conn_DHCP_WiFi"_s);
    row(CP_Ethernet_Connection, nullptr, { CB_EthConn_En_DHCP_WiFi });
    row(CP_Ethernet_Connection, nullptr,
        { checkBox(u"CB_EthConn_Enable_DNS"_s, 4257, 4258, u"Eth_Conn_Enable_DNS"_s) });
    const ByteEdits primaryDns = byteEdits(u"E_EthConn_Pri_DNS_IP"_s, 4259, u"Eth_Conn_Primary_DNS"_s);
    byteRow(CP_Ethernet_Connection, caption(u"L_EthConn_Primary_DNS"_s, 4263), primaryDns);
    const ByteEdits secondaryDns = byteEdits(u"E_EthConn_Sec_DNS_IP"_s, 4265, u"Eth_Conn_Secondary_DNS"_s);
    byteRow(CP_Ethernet_Connection, caption(u"L_EthConn_Secondary_DNS"_s, 4264), secondaryDns);

    CP_Serial = new CategoryPanel(u"CP_Serial"_s);
    row(CP_Serial, caption(u"L_Serial_Serial"_s, 4137), { comboBox(u"CB_Serial_Serial"_s, 4138, u"SERIAL_SERIAL"_s) });
    row(CP_Serial, caption(u"L_Serial_Baudrate"_s, 4139),
        { comboBox(u"CB_Serial_Baudrate"_s, 4140, u"SERIAL_BAUDRATE"_s) });
    row(CP_Serial, caption(u"L_Serial_Parity"_s, 4141), { comboBox(u"Cb_Serial_Parity"_s, 4142, u"SERIAL_PARITY"_s) });
    row(CP_Serial, caption(u"L_Serial_StopBits"_s, 4143),
        { comboBox(u"CB_Serial_StopBits"_s, 4144, u"SERIAL_STOPBITS"_s) });
    // A fixed caption that is not entered in m_captionTexts, so Set_Lang never changes it. Its
    // list gets hint 0 and so no tooltip.
    auto *dataBits = named(new QLabel(u"Data Bits"_s), u"L_Serial_DataBits"_s);
    row(CP_Serial, dataBits, { comboBox(u"CB_Serial_DataBits"_s, 0, u"SERIAL_DATABITS"_s) });

    CP_MQTT = new CategoryPanel(u"CP_MQTT"_s);
    row(CP_MQTT, caption(u"L_MQTT_Server"_s, 429), { lineEdit(u"E_MQTT_Server"_s, 430, u"MQTT_Server_URL"_s) });
    row(CP_MQTT, caption(u"L_MQTT_Server_Port"_s, 431),
        { lineEdit(u"E_MQTT_Server_Port"_s, 432, u"MQTT_Server_Port"_s) });
    row(CP_MQTT, caption(u"L_MQTT_Client_ID"_s, 433), { lineEdit(u"E_MQTT_Client_ID"_s, 434, u"MQTT_Client_ID"_s) });
    row(CP_MQTT, caption(u"L_MQTT_Keep_Alive"_s, 435), { lineEdit(u"E_MQTT_Keep_Alive"_s, 436, u"MQTT_Keep_Alive"_s) });
    row(CP_MQTT, nullptr, { checkBox(u"CB_MQTT_Clean_Session"_s, 437, 438, u"MQTT_Clean_Session"_s) });
    CB_MQTT_WillFlag = checkBox(u"CB_MQTT_WillFlag"_s, 439, 440, u"MQTT_WillFlag"_s);
    row(CP_MQTT, nullptr, { CB_MQTT_WillFlag });
    row(CP_MQTT, caption(u"L_MQTT_Will_TopicName"_s, 441),
        { lineEdit(u"E_MQTT_Will_TopicName"_s, 442, u"MQTT_Will_Topic_Name"_s) });
    row(CP_MQTT, caption(u"L_MQTT_Will_Message"_s, 443),
        { lineEdit(u"E_MQTT_Will_Message"_s, 444, u"MQTT_Will_Message"_s) });
    row(CP_MQTT, nullptr, { checkBox(u"CB_MQTT_Will_Retained"_s, 445, 446, u"MQTT_Will_Retained"_s) });
    row(CP_MQTT, caption(u"L_MQTT_Will_QoS"_s, 447), { comboBox(u"CB_MQTT_Will_QoS"_s, 448, u"MQTT_Will_QoS"_s) });
    CB_MQTT_PublishTopicConnection
        = checkBox(u"CB_MQTT_PublishTopicConnection"_s, 4226, 4227, u"MQTT_PublishTopicConnection"_s);
    row(CP_MQTT, nullptr, { CB_MQTT_PublishTopicConnection });
    row(CP_MQTT, caption(u"L_MQTT_Connection_TopicName"_s, 4228),
        { lineEdit(u"E_MQTT_Connection_TopicName"_s, 4229, u"MQTT_Connection_Topic_Name"_s) });
    row(CP_MQTT, caption(u"L_MQTT_Connection_Message"_s, 4230),
        { lineEdit(u"E_MQTT_Connection_Message"_s, 4231, u"MQTT_Connection_Message"_s) });
    row(CP_MQTT, nullptr, { checkBox(u"CB_MQTT_Connection_Retained"_s, 4232, 4233, u"MQTT_Connection_Retained"_s) });
    row(CP_MQTT, caption(u"L_MQTT_Username"_s, 449), { lineEdit(u"E_MQTT_Username"_s, 450, u"MQTT_Username"_s) });
    // The password edit is multi-line, so its row is two pitches high.
    row(CP_MQTT, caption(u"L_MQTT_Password"_s, 451), { multiLineEdit(u"E_MQTT_Password"_s, 452, u"MQTT_Password"_s) },
        2 * rowPitch);
    row(CP_MQTT, caption(u"L_MQTT_ASync_Send_Time"_s, 453),
        { lineEdit(u"E_MQTT_ASync_Send_Time"_s, 454, u"MQTT_ASync_Send_Time"_s) });
    row(CP_MQTT, caption(u"L_MQTT_TopicDALIAns"_s, 4234),
        { lineEdit(u"E_MQTT_TopicDALIAns"_s, 4235, u"MQTT_Topic_DALI_Answer"_s) });
    CB_MQTT_Enable_ReProgram = checkBox(u"CB_MQTT_Enable_ReProgram"_s, 4236, 4237, u"MQTT_Enable_Reprogram"_s);
    row(CP_MQTT, nullptr, { CB_MQTT_Enable_ReProgram });
    row(CP_MQTT, caption(u"L_MQTT_Reprogram_Topic"_s, 4238),
        { lineEdit(u"E_MQTT_Reprogram_Topic"_s, 4239, u"MQTT_Reprogram_Topic"_s) });
    row(CP_MQTT, caption(u"L_MQTT_Reproram_Value"_s, 4240),
        { lineEdit(u"E_MQTT_Reproram_Value"_s, 4241, u"MQTT_Reprogram_Value"_s) });
    // The broker check reads the MQTT values above and the TLS values below.
    Btn_Check_Connection = makeButton(nullptr, u"Btn_Check_Connection"_s);
    m_captionTexts.append({ Btn_Check_Connection, checkConnectionText });
    m_hintTexts.append({ Btn_Check_Connection, checkConnectionHint });
    static_cast<QHBoxLayout *>(row(CP_MQTT, nullptr, { Btn_Check_Connection })->layout())->addStretch(1);

    CP_Ethernet = new CategoryPanel(u"CP_Ethernet"_s);
    const ByteEdits ethernetIp = byteEdits(u"E_Ethernet_IP"_s, 457, u"Ethernet_IP"_s);
    byteRow(CP_Ethernet, caption(u"L_Ethernet_IP"_s, 456), ethernetIp);
    const ByteEdits ethernetMask = byteEdits(u"E_Ethernet_SM"_s, 462, u"Ethernet_SM"_s);
    byteRow(CP_Ethernet, caption(u"L_Ethernet_SM"_s, 461), ethernetMask);
    // The gateway check box takes the caption's place at the head of its byte row, and
    // setAddressBlockEnabled enables it together with the bytes.
    CB_Ethernet_En_GAT = checkBox(u"CB_Ethernet_En_GAT"_s, 466, 467, u"Ethernet_EN_GAT"_s);
    const ByteEdits ethernetGateway = byteEdits(u"E_Ethernet_GAT"_s, 468, u"Ethernet_GAT"_s);
    byteRow(CP_Ethernet, CB_Ethernet_En_GAT, ethernetGateway);

    CP_TLS = new CategoryPanel(u"CP_TLS"_s);
    CB_TLS_Enable = checkBox(u"CB_TLS_Enable"_s, 555, 556, u"TLS_Enable"_s);
    row(CP_TLS, nullptr, { CB_TLS_Enable });
    CB_TLS_En_Server_Auth = checkBox(u"CB_TLS_En_Server_Auth"_s, 557, 558, u"TLS_En_Server_Auth"_s);
    row(CP_TLS, nullptr, { CB_TLS_En_Server_Auth });
    row(CP_TLS, caption(u"L_TLS_Server_Cert"_s, 559),
        { multiLineEdit(u"E_TLS_Server_Cert"_s, 560, u"TLS_Server_Auth_Certificate"_s) }, 3 * rowPitch);
    CB_TLS_En_Client_Auth = checkBox(u"CB_TLS_En_Client_Auth"_s, 561, 562, u"TLS_En_Client_Auth"_s);
    row(CP_TLS, nullptr, { CB_TLS_En_Client_Auth });
    row(CP_TLS, caption(u"L_TLS_Client_Cert"_s, 563),
        { multiLineEdit(u"E_TLS_Client_Cert"_s, 564, u"TLS_Client_Auth_Certificate"_s) }, 3 * rowPitch);
    row(CP_TLS, caption(u"L_TLS_Client_Cert_Key"_s, 565),
        { multiLineEdit(u"E_TLS_Client_Cert_Key"_s, 566, u"TLS_Client_Auth_Key"_s) }, 3 * rowPitch);
    row(CP_TLS, caption(u"L_TLS_Client_Cert_Key_Pass"_s, 567),
        { lineEdit(u"E_TLS_Client_Cert_Key_Pass"_s, 568, u"TLS_Client_Auth_Key_Password"_s) });

    CP_NTP = new CategoryPanel(u"CP_NTP"_s);
    row(CP_NTP, caption(u"L_NTP_Server_URL"_s, 570), { lineEdit(u"E_NTP_Server_URL"_s, 571, u"NTP_Server_URL"_s) });
    row(CP_NTP, caption(u"L_NTP_Poll_Time"_s, 572), { lineEdit(u"E_NTP_Poll_Time"_s, 573, u"NTP_Poll_Time"_s) });

    CP_WiFi2 = new CategoryPanel(u"CP_WiFi2"_s);
    CB_WiFi2_Type = comboBox(u"CB_WiFi2_Type"_s, 5102, u"WiFi_Type"_s);
    row(CP_WiFi2, caption(u"L_WiFi2_Type"_s, 5101), { CB_WiFi2_Type });
    // A heading row with no inputs. RePosition_Object_WiFi2 always hides it by its caption's name.
    row(CP_WiFi2, caption(u"L_WiFi2_IP1"_s, 5105), {});
    const ByteEdits wifiIp = byteEdits(u"E_WiFi2_IP1_IP"_s, 5107, u"WiFi_IP"_s);
    byteRow(CP_WiFi2, caption(u"L_WiFi2_IP1_IP"_s, 5106), wifiIp);
    const ByteEdits wifiMask = byteEdits(u"E_WiFi2_IP1_SM"_s, 5112, u"WiFi_SM"_s);
    byteRow(CP_WiFi2, caption(u"L_WiFi2_IP1_SM"_s, 5111), wifiMask);
    CB_WiFi2_IP1_En_GAT = checkBox(u"CB_WiFi2_IP1_En_GAT"_s, 5116, 5117, u"WiFi_EN_Gateway"_s);
    const ByteEdits wifiGateway = byteEdits(u"E_WiFi2_IP1_GAT"_s, 5118, u"WiFi_GAT"_s);
    byteRow(CP_WiFi2, CB_WiFi2_IP1_En_GAT, wifiGateway);
    // The second address block: never shown for this device, its values only pass through.
    row(CP_WiFi2, caption(u"L_WiFi2_IP2"_s, 5122), {});
    const ByteEdits wifi2Ip = byteEdits(u"E_WiFi2_IP2_IP"_s, 5124, u"WiFi_IP2_IP"_s);
    byteRow(CP_WiFi2, caption(u"L_WiFi2_IP2_IP"_s, 5123), wifi2Ip);
    const ByteEdits wifi2Mask = byteEdits(u"E_WiFi2_IP2_SM"_s, 5129, u"WiFi_IP2_SM"_s);
    byteRow(CP_WiFi2, caption(u"L_WiFi2_IP2_SM"_s, 5128), wifi2Mask);
    QCheckBox *wifi2GatewayOn = checkBox(u"CB_WiFi2_IP2_En_GAT"_s, 5133, 5134, u"WiFi_IP2_EN_Gateway"_s);
    const ByteEdits wifi2Gateway = byteEdits(u"E_WiFi2_IP2_GAT"_s, 5135, u"WiFi_IP2_GAT"_s);
    byteRow(CP_WiFi2, wifi2GatewayOn, wifi2Gateway);
    row(CP_WiFi2, caption(u"L_WiFi2_SSID"_s, 5139), { lineEdit(u"E_WiFi2_SSID"_s, 5140, u"WiFi_SSID"_s) });
    CB_WiFi2_Secure_Type = comboBox(u"CB_WiFi2_Secure_Type"_s, 5144, u"WiFi_Secure_Type"_s);
    row(CP_WiFi2, caption(u"L_WiFi2_Secure_Type"_s, 5143), { CB_WiFi2_Secure_Type });
    row(CP_WiFi2, caption(u"L_WiFi2_Password"_s, 5141), { lineEdit(u"E_WiFi2_Password"_s, 5142, u"WiFi_PWD"_s) });
    CB_WiFi2_En_DHCP = checkBox(u"CB_WiFi2_En_DHCP"_s, 5149, 5150, u"WiFi_EN_DHCP"_s);
    row(CP_WiFi2, nullptr, { CB_WiFi2_En_DHCP });
    const ByteEdits dhcpFirst = byteEdits(u"E_WiFi2_DHCP_First_IP"_s, 5152, u"WiFi_DHCP_First_IP"_s);
    byteRow(CP_WiFi2, caption(u"L_WiFi2_DHCP_First_IP"_s, 5151), dhcpFirst);
    const ByteEdits dhcpMask = byteEdits(u"E_WiFi2_DHCP_SM"_s, 5157, u"WiFi_DHCP_SM"_s);
    byteRow(CP_WiFi2, caption(u"L_WiFi2_DHCP_SM"_s, 5156), dhcpMask);
    row(CP_WiFi2, caption(u"L_WiFi2_Lease_Time"_s, 5161),
        { lineEdit(u"E_WiFi2_Lease_Time"_s, 5162, u"WiFi_Lease_Time"_s) });
    row(CP_WiFi2, caption(u"L_WiFi2_Max_Client"_s, 5163),
        { comboBox(u"CB_WiFi2_Max_Client"_s, 5164, u"WiFi_Max_Client"_s) });
    CB_WiFi2_Channel = comboBox(u"CB_WiFi2_Channel"_s, 5166, u"WiFi_Channel"_s);
    row(CP_WiFi2, caption(u"L_WiFi2_Channel"_s, 5165), { CB_WiFi2_Channel });

    CP_GSM_GPRS = new CategoryPanel(u"CP_GSM_GPRS"_s);
    QLineEdit *pin = lineEdit(u"E_GSM_GPRS_PIN"_s, 4152, u"GSM_GPRS_PIN"_s);
    new TypingLimit(pin, 8, true);
    row(CP_GSM_GPRS, caption(u"L_GSM_GPRS_PIN"_s, 4151), { pin });
    row(CP_GSM_GPRS, caption(u"L_GSM_GPRS_APN"_s, 4153), { lineEdit(u"E_GSM_GPRS_APN"_s, 4154, u"GSM_GPRS_APN"_s) });
    row(CP_GSM_GPRS, caption(u"L_GSM_GPRS_AuthType"_s, 4220),
        { comboBox(u"CB_GSM_GPRS_AuthType"_s, 4221, u"GSM_GPRS_AUTHTYPE"_s) });
    QLineEdit *userName = lineEdit(u"E_GSM_GPRS_UserName"_s, 4223, u"GSM_GPRS_USERNAME"_s);
    new TypingLimit(userName, 32, false);
    row(CP_GSM_GPRS, caption(u"L_GSM_GPRS_UserName"_s, 4222), { userName });
    QLineEdit *password = lineEdit(u"E_GSM_GPRS_Password"_s, 4225, u"GSM_GPRS_PASSWORD"_s);
    new TypingLimit(password, 32, false);
    row(CP_GSM_GPRS, caption(u"L_GSM_GPRS_Password"_s, 4224), { password });

    // Each parameter must be bound exactly once, in the order ParameterSet counts them. A debug
    // build stops here if a control was added or left out.
    Q_ASSERT(m_bindings.size() == ParameterSet::Count);

    // The five chains a full stop moves along; each passes from the fourth byte of a row to the
    // first of the next, past a gateway check box.
    linkChain({ ethernetIp, ethernetMask, ethernetGateway });
    linkChain({ primaryDns, secondaryDns });
    linkChain({ wifiIp, wifiMask, wifiGateway });
    linkChain({ wifi2Ip, wifi2Mask, wifi2Gateway });
    linkChain({ dhcpFirst, dhcpMask });
}

void TFParGen::linkChain(const QList<ByteEdits> &rows)
{
    // Each edit is entered with null and then, on the next pass, overwritten with the edit that
    // follows it. Only the very last keeps null. Being a key of m_successor is what lets
    // eventFilter treat an edit as a byte edit.
    QLineEdit *previous = nullptr;
    for (const ByteEdits &bytes : rows) {
        for (QLineEdit *edit : bytes) {
            if (previous)
                m_successor.insert(previous, edit);
            m_successor.insert(edit, nullptr); // the last of the chain keeps no successor
            edit->installEventFilter(this);
            previous = edit;
        }
    }
}

void TFParGen::Order_TAB_Panels()
{
    // Each panel is paired with the text number of its caption. The position in this list gives
    // the number shown before the caption.
    const std::pair<CategoryPanel *, int> panels[] = {
        { CP_Select_Device, 4247 },
        { CP_Ethernet_Connection, 4250 },
        { CP_Serial, 4136 },
        { CP_MQTT, 428 },
        { CP_Ethernet, 455 },
        { CP_TLS, 554 },
        { CP_NTP, 569 },
        { CP_WiFi2, 478 },
        { CP_GSM_GPRS, 4150 },
    };
    // The panels are stacked, and take the focus order, in the order they were made.
    for (const auto &[panel, text] : panels) {
        panel->setVisible(true);
        m_panelTexts.append({ panel, text });
    }
}

// ---- texts ----

void TFParGen::Set_Lang()
{
    const TextTable &texts = m_context.texts;
    // The window's own texts use fixed numbers from the text table; the controls use the numbers
    // stored when they were built.
    setWindowTitle(texts(400));
    P_Title->L_SW_Desc->setText(texts(401));
    Btn_OK->setText(texts(402));
    Btn_OK->setToolTip(texts(404));
    Btn_Cancel->setText(texts(403));
    Btn_Cancel->setToolTip(texts(405));

    // The numbers are part of the captions; the texts follow the language.
    for (qsizetype order = 0; order < m_panelTexts.size(); ++order)
        m_panelTexts.at(order).first->setCaption(
            QString::number(order + 1) + u". "_s + texts(m_panelTexts.at(order).second));
    for (const auto &[widget, text] : std::as_const(m_captionTexts))
        setCaptionText(widget, texts(text));
    for (const auto &[widget, text] : std::as_const(m_hintTexts))
        widget->setToolTip(texts(text));
    // The broker dialog is made on the first check, so it may not exist yet.
    if (m_brokerCheck)
        m_brokerCheck->Set_Lang();

    // Refilling a list selects its first item; the next load sets the selection that matters.
    m_settingValues = true;
    // Only parameters whose definition has item text numbers are refilled, in the new language.
    // Lists filled from plain definition items keep their entries.
    for (const Binding &binding : std::as_const(m_bindings)) {
        const ParameterDefinition &definition = ParameterSet::definitions().at(binding.position);
        if (definition.itemTextIndices.isEmpty())
            continue;
        // A definition with item text numbers is always bound to a combo box, so the cast holds.
        auto *list = static_cast<QComboBox *>(binding.control);
        list->clear();
        for (const int text : definition.itemTextIndices)
            list->addItem(texts(text));
        list->setCurrentIndex(0);
    }
    m_settingValues = false;
    Move_GroupBoxs();
}

// ---- values ----

ParameterSet TFParGen::values() const
{
    ParameterSet result;
    for (const Binding &binding : m_bindings) {
        // Each parameter kind is read from its control type. Text edits are told apart with
        // qobject_cast, since both line edits and multi-line edits carry text.
        switch (ParameterSet::definitions().at(binding.position).kind) {
        case ParameterKind::Text:
            if (auto *edit = qobject_cast<QLineEdit *>(binding.control))
                result.setTextAt(binding.position, edit->text());
            else
                result.setTextAt(binding.position, static_cast<MultiLineTextEdit *>(binding.control)->storedText());
            break;
        case ParameterKind::Flag:
            result.setFlagAt(binding.position, static_cast<QCheckBox *>(binding.control)->isChecked());
            break;
        case ParameterKind::IndexChoice:
            // An empty selection gives index -1.
            result.setIndexAt(binding.position, static_cast<QComboBox *>(binding.control)->currentIndex());
            break;
        case ParameterKind::TextChoice:
            result.setTextAt(binding.position, static_cast<QComboBox *>(binding.control)->currentText());
            break;
        }
    }
    return result;
}

void TFParGen::setValues(const ParameterSet &values)
{
    m_settingValues = true;
    for (const Binding &binding : std::as_const(m_bindings)) {
        switch (ParameterSet::definitions().at(binding.position).kind) {
        case ParameterKind::Text:
            if (auto *edit = qobject_cast<QLineEdit *>(binding.control))
                TypingLimit::setText(edit, values.textAt(binding.position));
            else
                static_cast<MultiLineTextEdit *>(binding.control)->setStoredText(values.textAt(binding.position));
            break;
        case ParameterKind::Flag:
            static_cast<QCheckBox *>(binding.control)->setChecked(values.flagAt(binding.position));
            break;
        case ParameterKind::IndexChoice: {
            auto *list = static_cast<QComboBox *>(binding.control);
            const int index = values.indexAt(binding.position);
            // An index outside the list selects nothing rather than a wrong item. For example, a
            // stored 7 in a list of 5 items shows an empty list.
            list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
            break;
        }
        case ParameterKind::TextChoice: {
            auto *list = static_cast<QComboBox *>(binding.control);
            // Matching ignores case. Text not in the list makes findText return -1, and qMax turns
            // that into the first item.
            list->setCurrentIndex(qMax(0, list->findText(values.textAt(binding.position), Qt::MatchFixedString)));
            break;
        }
        }
    }
    m_settingValues = false;
    // Run once here, now that every control holds its loaded value.
    Move_GroupBoxs();
}

// ---- showing and saving ----

void TFParGen::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous show, such as restoring from minimised, keeps whatever the user has typed.
    // Only a show from the program rereads the file.
    if (event->spontaneous())
        return;
    centreOnScreen(this);
    FormShow();
    // Each showing starts at the top, with focus on the first list.
    CPG->verticalScrollBar()->setValue(0);
    CB_Select_Device_Device->setFocus();
}

void TFParGen::FormShow()
{
    // Read on each showing from the active configuration's path, so values left by a cancelled
    // edit, or by another configuration, are replaced.
    const ParGenReading reading = ParGenFile::read(m_context.configuration.parGenPath());
    // Remembered for Btn_OKClick, which asks before overwriting the file that could not be read.
    m_fileUnreadable = !reading.ok();
    if (m_fileUnreadable) {
        // Nothing of the damaged file is taken; the controls keep what they hold.
        m_messages.error(m_context.texts.format(reading.error));
        Move_GroupBoxs();
        return;
    }
    setValues(reading.values);
}

void TFParGen::Btn_OKClick()
{
    const ParameterSet current = values();
    // A nonzero fault code stops the save and names the faulty value in the message.
    if (const int fault = Controllo_Dati(current)) {
        m_messages.error(ParameterValidation::faultMessage(current, fault, m_context.texts));
        return;
    }
    // What the window shows after a damaged file was not read from it (it may be what an earlier
    // showing, even of another configuration, left): the damaged file is replaced only on request.
    if (m_fileUnreadable && !m_messages.question(m_context.texts(ReplaceUnreadableFileText)))
        return;
    // An empty UserText means the file was written; the dialog closes only then.
    const UserText failure = ParGenFile::write(current, m_context.configuration.parGenPath());
    if (!failure.isEmpty()) {
        m_messages.error(m_context.texts.format(failure));
        return;
    }
    accept();
}

void TFParGen::checkConnection()
{
    // The check uses the values as the window shows them, unsaved, together with the topics read
    // from the configuration's topic file.
    const ParameterSet current = values();
    BrokerCheckInput input = BrokerCheckInput::fromParameters(current);
    input.readTopics(m_context.configuration.topicsPath(), current, m_context.texts);
    if (!m_brokerCheck)
        m_brokerCheck = new BrokerCheckDialog(m_context.texts, this);
    // The check is started before open. open shows the dialog window-modal and returns at once, so
    // its steps fill in while this window stays as it is.
    m_brokerCheck->startCheck(input);
    m_brokerCheck->open();
}

// ---- layout rules ----

QWidget *TFParGen::control(const QString &name) const
{
    QWidget *widget = m_controls.value(name);
    // Names are those given when the panels were built. An unknown name trips this assert in debug
    // builds.
    Q_ASSERT_X(widget, "TFParGen::control", "unknown control");
    return widget;
}

void TFParGen::showRow(const QString &controlName, bool shown)
{
    // The control's parent is its row, so the caption and the other inputs go with it, and the
    // hidden row gives up its height.
    control(controlName)->parentWidget()->setVisible(shown);
}

void TFParGen::Move_GroupBoxs()
{
    // Select Device, Serial, NTP and GSM / GPRS / LTE keep their rows; their height follows
    // from the layout.
    RePosition_Object_Ethernet_Connection();
    RePosition_Object_MQTT();
    RePosition_Object_Ethernet();
    RePosition_Object_TLS();
    RePosition_Object_WiFi2();
    applyDeviceType();
}

void TFParGen::RePosition_Object_Ethernet_Connection()
{
    // Keeps its state while disabled: it still decides the Wi-Fi address rows of Station mode.
    const int device = CB_Select_Device_Device->currentIndex();
    // Only device indices 0 and 2 disable it. Index 1, and -1 for no selection, leave it enabled.
    CB_EthConn_En_DHCP_WiFi->setEnabled(device != 0 && device != 2);
}

void TFParGen::RePosition_Object_MQTT()
{
    const bool will = CB_MQTT_WillFlag->isChecked();
    // The will topic, message, retained flag and QoS rows appear only while the will flag is
    // checked.
    for (const QString &name :
        { u"E_MQTT_Will_TopicName"_s, u"E_MQTT_Will_Message"_s, u"CB_MQTT_Will_Retained"_s, u"CB_MQTT_Will_QoS"_s })
        showRow(name, will);
    const bool connection = CB_MQTT_PublishTopicConnection->isChecked();
    for (const QString &name :
        { u"E_MQTT_Connection_TopicName"_s, u"E_MQTT_Connection_Message"_s, u"CB_MQTT_Connection_Retained"_s })
        showRow(name, connection);
    // Values this device keeps but never lets the user edit.
    showRow(u"E_MQTT_ASync_Send_Time"_s, false);
    showRow(u"E_MQTT_TopicDALIAns"_s, false);
    const bool reprogram = CB_MQTT_Enable_ReProgram->isChecked();
    showRow(u"E_MQTT_Reprogram_Topic"_s, reprogram);
    showRow(u"E_MQTT_Reproram_Value"_s, reprogram);
}

void TFParGen::RePosition_Object_Ethernet()
{
    // Under DHCP the static address stays as typed; it is still saved and validated.
    setAddressBlockEnabled(u"E_Ethernet_"_s, CB_Ethernet_En_GAT, !CB_EthConn_En_DHCP_Cable->isChecked());
}

void TFParGen::setAddressBlockEnabled(const QString &prefix, QCheckBox *gateway, bool enabled)
{
    // Builds the names of the twelve byte edits, e.g. "E_WiFi2_IP1_" + "SM" + "3" gives
    // E_WiFi2_IP1_SM3. All three parts of a block switch together.
    for (const QString &part : { u"IP"_s, u"SM"_s, u"GAT"_s }) {
        for (int byte = 1; byte <= 4; ++byte)
            control(prefix + part + QString::number(byte))->setEnabled(enabled);
    }
    gateway->setEnabled(enabled);
}

void TFParGen::RePosition_Object_TLS()
{
    const bool tls = CB_TLS_Enable->isChecked();
    showRow(u"CB_TLS_En_Server_Auth"_s, tls);
    // The certificate row needs both TLS and server authentication, so unchecking TLS hides it
    // even when server authentication stays checked.
    showRow(u"E_TLS_Server_Cert"_s, tls && CB_TLS_En_Server_Auth->isChecked());
    showRow(u"CB_TLS_En_Client_Auth"_s, tls);
    const bool client = tls && CB_TLS_En_Client_Auth->isChecked();
    for (const QString &name : { u"E_TLS_Client_Cert"_s, u"E_TLS_Client_Cert_Key"_s, u"E_TLS_Client_Cert_Key_Pass"_s })
        showRow(name, client);
}

void TFParGen::RePosition_Object_WiFi2()
{
    // List index 0 is the access-point mode; any other index is handled as a station.
    const bool accessPoint = CB_WiFi2_Type->currentIndex() == 0;

    // The heading of the first address block and every row of the second are always hidden. Hiding
    // a byte row by its first byte's name takes the whole row.
    showRow(u"L_WiFi2_IP1"_s, false);
    for (const QString &name : { u"L_WiFi2_IP2"_s, u"E_WiFi2_IP2_IP1"_s, u"E_WiFi2_IP2_SM1"_s, u"E_WiFi2_IP2_GAT1"_s })
        showRow(name, false);

    showRow(u"CB_WiFi2_Secure_Type"_s, accessPoint);
    // A station may need a password whatever the access point's secure type was.
    showRow(u"E_WiFi2_Password"_s, !accessPoint || CB_WiFi2_Secure_Type->currentIndex() > 0);
    showRow(u"CB_WiFi2_En_DHCP"_s, accessPoint);
    // The DHCP server rows need both access-point mode and the DHCP check box. A station hides
    // them whatever the box says.
    const bool dhcpServer = accessPoint && CB_WiFi2_En_DHCP->isChecked();
    for (const QString &name : { u"E_WiFi2_DHCP_First_IP1"_s, u"E_WiFi2_DHCP_SM1"_s, u"E_WiFi2_Lease_Time"_s })
        showRow(name, dhcpServer);
    showRow(u"CB_WiFi2_Max_Client"_s, accessPoint);
    showRow(u"CB_WiFi2_Channel"_s, accessPoint);

    // An access point always has its own address, and validation checks it, so the user must be
    // able to reach it; a station takes it from DHCP when asked.
    setAddressBlockEnabled(u"E_WiFi2_IP1_"_s, CB_WiFi2_IP1_En_GAT, accessPoint || !CB_EthConn_En_DHCP_WiFi->isChecked());
}

void TFParGen::applyDeviceType()
{
    // Applied on every relayout, so a usable panel the user collapsed opens again.
    const int device = CB_Select_Device_Device->currentIndex();
    // For example, index 1 opens Wi-Fi and collapses mobile; 2 or no selection (-1) opens mobile;
    // 0 disables and collapses both.
    const bool wifi = device == 1;
    const bool mobile = device == 2 || device == -1;
    CP_WiFi2->setEnabled(wifi);
    CP_WiFi2->setCollapsed(!wifi);
    CP_GSM_GPRS->setEnabled(mobile);
    CP_GSM_GPRS->setCollapsed(!mobile);
}

// ---- keys and wheel ----

bool TFParGen::KeyPress(QLineEdit *sender, QChar key)
{
    // Any other character goes on to the edit as usual.
    if (key != u'.')
        return false;
    // A full stop is always swallowed, so it never enters a byte. The successor, which is null for
    // the last edit of a chain, goes to ByteEdit::fullStopTyped, and any edit it returns is
    // scrolled into view.
    if (QLineEdit *next = ByteEdit::fullStopTyped(m_successor.value(sender)))
        CPG->ensureWidgetVisible(next);
    return true;
}

bool TFParGen::FormMouseWheel(const QPoint &globalPosition, const QPoint &angleDelta)
{
    // A wheel turned outside the scroll area is left to the normal handling.
    if (!CPG->rect().contains(CPG->mapFromGlobal(globalPosition)))
        return false;
    // Whole notches only: a fine-grained wheel or touchpad sends many small turns, and a
    // sideways turn none at all.
    m_wheelRemainder += angleDelta.y();
    // Division truncates toward zero and the rest is carried. For example, three turns of 40 make
    // one notch on the third turn, and a turn of -130 gives -1 notch with -10 carried.
    const int notches = m_wheelRemainder / wheelNotch;
    m_wheelRemainder -= notches * wheelNotch;
    const int lines = QApplication::wheelScrollLines();
    // With no lines per notch set, or only part of a notch, the event is still taken, so nothing
    // beneath scrolls or changes a value.
    if (lines < 1 || notches == 0)
        return true;
    // A positive delta, turning away from the user, scrolls up. With 3 lines per notch, two
    // notches trigger six single steps.
    const auto action = notches > 0 ? QAbstractSlider::SliderSingleStepSub : QAbstractSlider::SliderSingleStepAdd;
    for (int step = 0; step < qAbs(notches) * lines; ++step)
        CPG->verticalScrollBar()->triggerAction(action);
    return true;
}

bool TFParGen::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *edit = qobject_cast<QLineEdit *>(watched);
        const QString typed = static_cast<QKeyEvent *>(event)->text();
        // Only typed single characters in edits that are in a full-stop chain are checked, and
        // KeyPress takes only the full stop.
        if (edit && typed.size() == 1 && m_successor.contains(edit) && KeyPress(edit, typed.at(0)))
            return true;
    } else if (event->type() == QEvent::Wheel) {
        auto *wheel = static_cast<QWheelEvent *>(event);
        // A wheel event inside the scroll area is accepted and stopped here, so the list or edit
        // under the cursor never sees it.
        if (FormMouseWheel(wheel->globalPosition().toPoint(), wheel->angleDelta())) {
            wheel->accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
