/*
 * Tests the parameters window TFParGen: its texts and fixed size, which rows and panels show or
 * are enabled for each choice, how keys and pastes behave in its edits, wheel scrolling, and
 * loading, saving and discarding the parameters file. init builds a fresh folder, a context with
 * the built-in texts and the active configuration "Plant", and a window that is not yet shown.
 * Showing the window loads the saved file, or the new-configuration defaults when there is none,
 * so tests write the file before calling showWindow. controlOfValue, shownValue and setControl let
 * tests read and set any value through its control.
 */
#include "common/ParamsTestSupport.h"
#include "common/RecordingBrowser.h"
#include "common/TestSupport.h"
#include "common/UserInput.h"
#include "core/app/AppContext.h"
#include "core/params/ParGenFile.h"
#include "gui/app/TFTessaroneFirmWare.h"
#include "gui/params/TFParGen.h"
#include "gui/widgets/CategoryPanel.h"
#include "gui/widgets/MultiLineTextEdit.h"
#include "gui/widgets/WindowParts.h"

#include <QApplication>
#include <QClipboard>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {
// The control that holds each value, by the names the window gives them.
const QList<std::pair<QString, QString>> &controlOfValue()
{
    // The table is built once, on the first call, by this lambda.
    static const QList<std::pair<QString, QString>> table = [] {
        QList<std::pair<QString, QString>> list = {
            { u"Select_Device"_s, u"CB_Select_Device_Device"_s },
            { u"Eth_Conn_Device_Name"_s, u"E_EthConn_Device_Name"_s },
            { u"Eth_Conn_DHCP_Cable"_s, u"CB_EthConn_En_DHCP_Cable"_s },
            { u"Eth_Conn_DHCP_WiFi"_s, u"CB_EthConn_En_DHCP_WiFi"_s },
            { u"Eth_Conn_Enable_DNS"_s, u"CB_EthConn_Enable_DNS"_s },
            { u"SERIAL_SERIAL"_s, u"CB_Serial_Serial"_s },
            { u"SERIAL_BAUDRATE"_s, u"CB_Serial_Baudrate"_s },
            { u"SERIAL_PARITY"_s, u"Cb_Serial_Parity"_s },
            { u"SERIAL_STOPBITS"_s, u"CB_Serial_StopBits"_s },
            { u"SERIAL_DATABITS"_s, u"CB_Serial_DataBits"_s },
            { u"MQTT_Server_URL"_s, u"E_MQTT_Server"_s },
            { u"MQTT_Server_Port"_s, u"E_MQTT_Server_Port"_s },
            { u"MQTT_Client_ID"_s, u"E_MQTT_Client_ID"_s },
            { u"MQTT_Keep_Alive"_s, u"E_MQTT_Keep_Alive"_s },
            { u"MQTT_Clean_Session"_s, u"CB_MQTT_Clean_Session"_s },
            { u"MQTT_WillFlag"_s, u"CB_MQTT_WillFlag"_s },
            { u"MQTT_Will_Topic_Name"_s, u"E_MQTT_Will_TopicName"_s },
            { u"MQTT_Will_Message"_s, u"E_MQTT_Will_Message"_s },
            { u"MQTT_Will_Retained"_s, u"CB_MQTT_Will_Retained"_s },
            { u"MQTT_Will_QoS"_s, u"CB_MQTT_Will_QoS"_s },
            { u"MQTT_PublishTopicConnection"_s, u"CB_MQTT_PublishTopicConnection"_s },
            { u"MQTT_Connection_Topic_Name"_s, u"E_MQTT_Connection_TopicName"_s },
            { u"MQTT_Connection_Message"_s, u"E_MQTT_Connection_Message"_s },
            { u"MQTT_Connection_Retained"_s, u"CB_MQTT_Connection_Retained"_s },
            { u"MQTT_Username"_s, u"E_MQTT_Username"_s },
            { u"MQTT_Password"_s, u"E_MQTT_Password"_s },
            { u"MQTT_ASync_Send_Time"_s, u"E_MQTT_ASync_Send_Time"_s },
            { u"MQTT_Topic_DALI_Answer"_s, u"E_MQTT_TopicDALIAns"_s },
            { u"MQTT_Enable_Reprogram"_s, u"CB_MQTT_Enable_ReProgram"_s },
            { u"MQTT_Reprogram_Topic"_s, u"E_MQTT_Reprogram_Topic"_s },
            { u"MQTT_Reprogram_Value"_s, u"E_MQTT_Reproram_Value"_s },
            { u"Ethernet_EN_GAT"_s, u"CB_Ethernet_En_GAT"_s },
            { u"TLS_Enable"_s, u"CB_TLS_Enable"_s },
            { u"TLS_En_Server_Auth"_s, u"CB_TLS_En_Server_Auth"_s },
            { u"TLS_Server_Auth_Certificate"_s, u"E_TLS_Server_Cert"_s },
            { u"TLS_En_Client_Auth"_s, u"CB_TLS_En_Client_Auth"_s },
            { u"TLS_Client_Auth_Certificate"_s, u"E_TLS_Client_Cert"_s },
            { u"TLS_Client_Auth_Key"_s, u"E_TLS_Client_Cert_Key"_s },
            { u"TLS_Client_Auth_Key_Password"_s, u"E_TLS_Client_Cert_Key_Pass"_s },
            { u"NTP_Server_URL"_s, u"E_NTP_Server_URL"_s },
            { u"NTP_Poll_Time"_s, u"E_NTP_Poll_Time"_s },
            { u"WiFi_Type"_s, u"CB_WiFi2_Type"_s },
            { u"WiFi_EN_Gateway"_s, u"CB_WiFi2_IP1_En_GAT"_s },
            { u"WiFi_IP2_EN_Gateway"_s, u"CB_WiFi2_IP2_En_GAT"_s },
            { u"WiFi_SSID"_s, u"E_WiFi2_SSID"_s },
            { u"WiFi_PWD"_s, u"E_WiFi2_Password"_s },
            { u"WiFi_Secure_Type"_s, u"CB_WiFi2_Secure_Type"_s },
            { u"WiFi_EN_DHCP"_s, u"CB_WiFi2_En_DHCP"_s },
            { u"WiFi_Lease_Time"_s, u"E_WiFi2_Lease_Time"_s },
            { u"WiFi_Max_Client"_s, u"CB_WiFi2_Max_Client"_s },
            { u"WiFi_Channel"_s, u"CB_WiFi2_Channel"_s },
            { u"GSM_GPRS_PIN"_s, u"E_GSM_GPRS_PIN"_s },
            { u"GSM_GPRS_APN"_s, u"E_GSM_GPRS_APN"_s },
            { u"GSM_GPRS_AUTHTYPE"_s, u"CB_GSM_GPRS_AuthType"_s },
            { u"GSM_GPRS_USERNAME"_s, u"E_GSM_GPRS_UserName"_s },
            { u"GSM_GPRS_PASSWORD"_s, u"E_GSM_GPRS_Password"_s },
        };
        // Each address is four byte edits: the numbers 1 to 4 are appended to both the tag and the
        // control name, so "Ethernet_IP" gives "Ethernet_IP1"…"Ethernet_IP4" and
        // "E_Ethernet_IP1"…"E_Ethernet_IP4". The 13 pairs add 52 entries to the 56 listed above,
        // 108 in all.
        const std::pair<const char16_t *, const char16_t *> bytes[] = {
            { u"Eth_Conn_Primary_DNS", u"E_EthConn_Pri_DNS_IP" },
            { u"Eth_Conn_Secondary_DNS", u"E_EthConn_Sec_DNS_IP" },
            { u"Ethernet_IP", u"E_Ethernet_IP" },
            { u"Ethernet_SM", u"E_Ethernet_SM" },
            { u"Ethernet_GAT", u"E_Ethernet_GAT" },
            { u"WiFi_IP", u"E_WiFi2_IP1_IP" },
            { u"WiFi_SM", u"E_WiFi2_IP1_SM" },
            { u"WiFi_GAT", u"E_WiFi2_IP1_GAT" },
            { u"WiFi_IP2_IP", u"E_WiFi2_IP2_IP" },
            { u"WiFi_IP2_SM", u"E_WiFi2_IP2_SM" },
            { u"WiFi_IP2_GAT", u"E_WiFi2_IP2_GAT" },
            { u"WiFi_DHCP_First_IP", u"E_WiFi2_DHCP_First_IP" },
            { u"WiFi_DHCP_SM", u"E_WiFi2_DHCP_SM" },
        };
        for (const auto &[tag, name] : bytes) {
            for (int byte = 1; byte <= 4; ++byte)
                list.append({ QString::fromUtf16(tag) + QString::number(byte),
                    QString::fromUtf16(name) + QString::number(byte) });
        }
        return list;
    }();
    return table;
}

// A value as the named control shows it, in the file's encoding.
QString shownValue(const TFParGen &window, const QString &name)
{
    // Check boxes give "1" or "0" and lists give their index as a number, except the
    // authentication type, which gives its text. A name with no known control gives a marker text,
    // so a QCOMPARE fails with the name in view.
    QWidget *widget = window.findChild<QWidget *>(name);
    if (auto *edit = qobject_cast<QLineEdit *>(widget))
        return edit->text();
    if (auto *edit = qobject_cast<MultiLineTextEdit *>(widget))
        return edit->storedText();
    if (auto *box = qobject_cast<QCheckBox *>(widget))
        return box->isChecked() ? u"1"_s : u"0"_s;
    if (auto *list = qobject_cast<QComboBox *>(widget))
        return name == u"CB_GSM_GPRS_AuthType" ? list->currentText() : QString::number(list->currentIndex());
    return u"<no control %1>"_s.arg(name);
}

// Sets a control as the user would, so its change and click events run.
void setControl(TFParGen &window, const QString &name, const QString &value)
{
    // setChecked, setCurrentIndex and setText emit the controls' change signals, so the window's
    // handlers run as they would for a user. A list index of -1 leaves the list with no item
    // chosen. Widgets of other kinds are left untouched.
    QWidget *widget = window.findChild<QWidget *>(name);
    QVERIFY2(widget, qPrintable(name));
    if (auto *box = qobject_cast<QCheckBox *>(widget))
        box->setChecked(value == u"1");
    else if (auto *list = qobject_cast<QComboBox *>(widget))
        list->setCurrentIndex(value.toInt());
    else if (auto *edit = qobject_cast<QLineEdit *>(widget))
        edit->setText(value);
}

// Every value changed, and still accepted by validation.
ParameterSet validEveryValueChanged()
{
    // Starts from the helper that changes every value and then overwrites those that validation
    // would refuse with values it accepts.
    ParameterSet values = everyValueChanged();
    const QStringList numbers = { u"Eth_Conn_Primary_DNS"_s, u"Eth_Conn_Secondary_DNS"_s, u"Ethernet_IP"_s,
        u"Ethernet_SM"_s, u"Ethernet_GAT"_s, u"WiFi_IP"_s, u"WiFi_SM"_s, u"WiFi_GAT"_s, u"WiFi_DHCP_First_IP"_s,
        u"WiFi_DHCP_SM"_s };
    for (const QString &prefix : numbers) {
        // The four bytes become 11, 21, 31 and 41, all within 0 to 255.
        for (int byte = 1; byte <= 4; ++byte)
            values.setText(QString(prefix + QString::number(byte)), QString::number(10 * byte + 1));
    }
    values.setText(u"MQTT_Reprogram_Value", u"$7F"_s);
    values.setText(u"WiFi_Lease_Time", u"3600"_s);
    // The poll time has a leading blank and is still accepted: the test that saves this set
    // expects no message.
    values.setText(u"NTP_Poll_Time", u" 60"_s);
    values.setIndex(u"SERIAL_PARITY", 0);
    return values;
}
}

class TestTFParGen : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void frameAndTexts();
    void newConfigurationShowsDefaultsAndNeedsAPollTime();
    void everyValueGoesThroughTheControls();
    void editedMultiLineTextKeepsItsLineBreaks();
    void layoutRules_data();
    void layoutRules();
    void shownRowsMoveTheRowsBelow();
    void collapseStateAcrossShowings();
    void fullStopMovesAlongTheChain_data();
    void fullStopMovesAlongTheChain();
    void typingAnAddress();
    void lettersReachByteEditsAndValidationNamesThem();
    void enterHasNoMeaning();
    void typingLimits_data();
    void typingLimits();
    void loadedTextsIgnoreTheTypingLimits();
    void cancelAndCloseBoxDiscard();
    void damagedFileChangesNoValue();
    void failedWriteKeepsTheWindowOpen();
    void wheelScrollsOnlyOverThePanelGroup();
    void mainWindowStepTwoOpensTheWindow();

private:
    QString parGenPath() const { return m_context->configuration.parGenPath(); }
    void showWindow();

    std::unique_ptr<TemporaryProgramFolder> m_folder;
    std::unique_ptr<AppContext> m_context;
    RecordingMessages m_messages;
    std::unique_ptr<TFParGen> m_window;
};

void TestTFParGen::init()
{
    m_folder = std::make_unique<TemporaryProgramFolder>();
    m_folder->makeFolder(u"PROJECTS/Plant"_s);
    m_context = std::make_unique<AppContext>(m_folder->path());
    m_context->texts.Default_Texts();
    m_context->setActiveConfiguration(u"Plant"_s);
    QVERIFY(m_context->configuration.isActive());
    m_messages.clear();
    m_window = std::make_unique<TFParGen>(*m_context, m_messages);
}

void TestTFParGen::cleanup()
{
    m_window.reset();
    m_context.reset();
    m_folder.reset();
}

void TestTFParGen::showWindow()
{
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestTFParGen::frameAndTexts()
{
    showWindow();
    QCOMPARE(m_window->windowTitle(), u"Set Communication"_s);
    // The window is 460 by 700, and the resize to 800 by 500 leaves its width unchanged.
    QCOMPARE(m_window->width(), 460);
    QCOMPARE(m_window->height(), 700);
    m_window->resize(800, 500);
    QCOMPARE(m_window->width(), 460);
    QCOMPARE(m_window->findChild<QLabel *>(u"L_SW_Code"_s)->text(), u"QX41058"_s);
    QCOMPARE(m_window->findChild<QLabel *>(u"L_SW_Desc"_s)->text(), u"Set Communication Setting"_s);
    QCOMPARE(m_window->Btn_OK->text(), u"OK"_s);
    QCOMPARE(m_window->Btn_OK->toolTip(), u"Confirm and Save the current configuration"_s);
    QCOMPARE(m_window->Btn_Cancel->toolTip(), u"Exit and Discard the current configuration"_s);
    // Neither the minimise nor the maximise button is offered.
    QVERIFY(!(m_window->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));

    const QStringList captions = { u"1. Select Device"_s, u"2. Ethernet Connection"_s, u"3. Serial"_s, u"4. MQTT"_s,
        u"5. Ethernet"_s, u"6. TLS (Transport Layer Security)"_s, u"7. NTP (Network Time Protocol)"_s, u"8. Wi-Fi"_s,
        u"9. GSM / GPRS / LTE"_s };
    const QList<CategoryPanel *> panels
        = { m_window->CP_Select_Device, m_window->CP_Ethernet_Connection, m_window->CP_Serial, m_window->CP_MQTT,
              m_window->CP_Ethernet, m_window->CP_TLS, m_window->CP_NTP, m_window->CP_WiFi2, m_window->CP_GSM_GPRS };
    // Captions must match in order, and each panel must lie below the one before it.
    for (int order = 0; order < panels.size(); ++order) {
        QCOMPARE(panels.at(order)->caption(), captions.at(order));
        if (order > 0)
            QVERIFY(panels.at(order)->y() > panels.at(order - 1)->y());
    }

    // A caption, a hint and a list filled from the text table in each kind of row.
    QCOMPARE(m_window->findChild<QLabel *>(u"L_EthConn_Primary_DNS"_s)->text(), u"Primary DNS"_s);
    QCOMPARE(m_window->findChild<QLineEdit *>(u"E_EthConn_Sec_DNS_IP4"_s)->toolTip(),
        u"Insert Fourth byte of Secondary DNS"_s);
    QCOMPARE(m_window->findChild<QCheckBox *>(u"CB_Ethernet_En_GAT"_s)->text(), u"Gateway"_s);
    QCOMPARE(m_window->findChild<QLabel *>(u"L_Serial_DataBits"_s)->text(), u"Data Bits"_s);
    QCOMPARE(m_window->findChild<QComboBox *>(u"CB_Serial_DataBits"_s)->toolTip(), QString());
    QCOMPARE(m_window->findChild<QLabel *>(u"L_MQTT_Reproram_Value"_s)->text(), u"Value Enable Reprogramming"_s);
    QCOMPARE(m_window->findChild<QLabel *>(u"L_WiFi2_IP2_SM"_s)->text(), u"SubNet Mask"_s);
    QCOMPARE(m_window->findChild<QCheckBox *>(u"CB_WiFi2_IP2_En_GAT"_s)->toolTip(),
        u"Enable/disable the Default Gateway (IP2)"_s);
    QCOMPARE(m_window->findChild<QLineEdit *>(u"E_WiFi2_IP2_GAT1"_s)->toolTip(),
        u"Insert First byte of Default Gateway (IP2)"_s);
    QCOMPARE(m_window->CB_WiFi2_Secure_Type->itemText(3), u"WEP"_s);
    QCOMPARE(m_window->CB_WiFi2_Channel->count(), 12);
    QCOMPARE(m_window->CB_WiFi2_Channel->itemText(0), u"Auto Search"_s);
    QCOMPARE(m_window->findChild<QComboBox *>(u"CB_Select_Device_Device"_s)->itemText(0), u"Only Ethernet Cable "_s);

    // Every value has its control under its given name.
    for (const auto &[tag, name] : controlOfValue())
        QVERIFY2(m_window->findChild<QWidget *>(name), qPrintable(name));
    // The table has as many entries as the set has values, so no value goes without a control.
    QCOMPARE(controlOfValue().size(), ParameterSet::Count);
}

void TestTFParGen::newConfigurationShowsDefaultsAndNeedsAPollTime()
{
    // Values of an earlier showing must not survive into a new configuration.
    ParameterSet earlier = validEveryValueChanged();
    // These values are set before showing; showing a configuration with no file must replace them
    // with the defaults.
    m_window->setValues(earlier);

    showWindow();
    QCOMPARE(m_window->values(), ParameterSet::newConfiguration());
    QCOMPARE(shownValue(*m_window, u"E_MQTT_ASync_Send_Time"_s), u"10"_s);
    QCOMPARE(shownValue(*m_window, u"E_MQTT_Reprogram_Topic"_s), QString());
    QCOMPARE(shownValue(*m_window, u"CB_WiFi2_Channel"_s), u"1"_s);
    QCOMPARE(shownValue(*m_window, u"CB_WiFi2_Max_Client"_s), u"0"_s);

    // The new configuration leaves the poll time empty, which validation refuses: OK shows one
    // error, the window stays open and nothing is written.
    m_window->Btn_OK->click();
    QCOMPARE(m_messages.texts(), QStringList { u"Error NTP!! Poll Time must be between 0 and 10000000 seconds"_s });
    QVERIFY(m_window->isVisible());
    QVERIFY(!QFile::exists(parGenPath()));

    m_messages.clear();
    auto *pollTime = m_window->findChild<QLineEdit *>(u"E_NTP_Poll_Time"_s);
    // Typing one "0" into the empty edit is enough to pass, and the saved file then differs from
    // the defaults only in the poll time.
    QTest::keyClicks(pollTime, u"0"_s);
    m_window->Btn_OK->click();
    QVERIFY(m_messages.messages.isEmpty());
    QCOMPARE(m_window->result(), int(QDialog::Accepted));
    QVERIFY(!m_window->isVisible());
    ParameterSet expected = ParameterSet::newConfiguration();
    expected.setText(u"NTP_Poll_Time", u"0"_s);
    QCOMPARE(ParGenFile::read(parGenPath()).values, expected);
}

void TestTFParGen::everyValueGoesThroughTheControls()
{
    const ParameterSet saved = validEveryValueChanged();
    // write returns an empty UserText on success.
    QCOMPARE(ParGenFile::write(saved, parGenPath()), UserText());

    showWindow();
    for (const auto &[tag, name] : controlOfValue())
        QCOMPARE(shownValue(*m_window, name), encodedValue(saved, tag));

    // The file is rewritten from the controls alone; a changed byte shows it really was.
    setControl(*m_window, u"E_Ethernet_IP4"_s, u"99"_s);
    m_window->Btn_OK->click();
    QCOMPARE(m_messages.texts(), QStringList());
    ParameterSet expected = saved;
    expected.setText(u"Ethernet_IP4", u"99"_s);
    const ParGenReading reading = ParGenFile::read(parGenPath());
    // Values are compared one definition at a time so a failure names the value that differs.
    for (const ParameterDefinition &definition : ParameterSet::definitions())
        QCOMPARE(encodedValue(reading.values, definition.tag), encodedValue(expected, definition.tag));
}

void TestTFParGen::editedMultiLineTextKeepsItsLineBreaks()
{
    ParameterSet values = ParameterSet::newConfiguration();
    values.setText(u"TLS_Server_Auth_Certificate", u"A\r\nB"_s);
    values.setText(u"TLS_Client_Auth_Certificate", u"A\nB"_s);
    values.setText(u"MQTT_Password", u"one\u00a0two"_s);
    // The values are set without showing the window, so they stay in the edits and no file is
    // loaded over them.
    m_window->setValues(values);

    auto append = [this](const QString &name, const QString &typed) {
        auto *edit = m_window->findChild<MultiLineTextEdit *>(name);
        edit->moveCursor(QTextCursor::End);
        QTest::keyClicks(edit, typed);
        return edit->storedText();
    };
    QCOMPARE(append(u"E_TLS_Server_Cert"_s, u"C"_s), u"A\r\nBC"_s);
    auto *serverCert = m_window->findChild<MultiLineTextEdit *>(u"E_TLS_Server_Cert"_s);
    // In a text that already uses CR LF, Return inserts CR LF as well: "A\r\nBC" becomes
    // "A\r\nBC\r\nD".
    QTest::keyClick(serverCert, Qt::Key_Return);
    QTest::keyClicks(serverCert, u"D"_s);
    QCOMPARE(serverCert->storedText(), u"A\r\nBC\r\nD"_s);
    // A text with LF alone keeps it unchanged when more is typed.
    QCOMPARE(append(u"E_TLS_Client_Cert"_s, u"C"_s), u"A\nBC"_s);
    // The no-break space comes back as it was set, not turned into a plain blank.
    QCOMPARE(append(u"E_MQTT_Password"_s, u"!"_s), u"one\u00a0two!"_s);
    // A new text takes CR LF.
    auto *key = m_window->findChild<MultiLineTextEdit *>(u"E_TLS_Client_Cert_Key"_s);
    // The key edit starts empty, so the line break it gets after "k" shows the default, CR LF.
    QTest::keyClicks(key, u"k"_s);
    QTest::keyClick(key, Qt::Key_Return);
    QTest::keyClicks(key, u"e"_s);
    QCOMPARE(key->storedText(), u"k\r\ne"_s);
}

void TestTFParGen::layoutRules_data()
{
    // Each change is "<control>=<value>" and is applied in order through setControl.
    QTest::addColumn<QStringList>("changes");
    // "<control>:shown|hidden|enabled|disabled" for the control's row or the control itself,
    // "<panel>:expanded|collapsed|enabled|disabled" for a panel.
    QTest::addColumn<QStringList>("expected");

    const QStringList willRows
        = { u"E_MQTT_Will_TopicName"_s, u"E_MQTT_Will_Message"_s, u"CB_MQTT_Will_Retained"_s, u"CB_MQTT_Will_QoS"_s };
    // Builds one "<name>:<state>" expectation for each name in the list.
    auto all = [](const QStringList &names, const QString &state) {
        QStringList result;
        for (const QString &name : names)
            result.append(name + u':' + state);
        return result;
    };

    QTest::newRow("cable only") << QStringList { u"CB_Select_Device_Device=0"_s }
                                << QStringList { u"CP_WiFi2:collapsed"_s, u"CP_WiFi2:disabled"_s,
                                       u"CP_GSM_GPRS:collapsed"_s, u"CP_GSM_GPRS:disabled"_s,
                                       u"CB_EthConn_En_DHCP_WiFi:disabled"_s, u"CP_MQTT:expanded"_s };
    QTest::newRow("cable and Wi-Fi") << QStringList { u"CB_Select_Device_Device=1"_s }
                                     << QStringList { u"CP_WiFi2:expanded"_s, u"CP_WiFi2:enabled"_s,
                                            u"CP_GSM_GPRS:collapsed"_s, u"CP_GSM_GPRS:disabled"_s,
                                            u"CB_EthConn_En_DHCP_WiFi:enabled"_s };
    QTest::newRow("Wi-Fi, then mobile") << QStringList { u"CB_Select_Device_Device=1"_s,
        u"CB_Select_Device_Device=2"_s }
                                        << QStringList { u"CP_WiFi2:collapsed"_s, u"CP_WiFi2:disabled"_s,
                                               u"CP_GSM_GPRS:expanded"_s, u"CP_GSM_GPRS:enabled"_s,
                                               u"CB_EthConn_En_DHCP_WiFi:disabled"_s };
    // A list index of -1, with no device chosen, is laid out as the mobile choice, index 2.
    QTest::newRow("no device type: mobile") << QStringList { u"CB_Select_Device_Device=-1"_s }
                                            << QStringList { u"CP_WiFi2:collapsed"_s, u"CP_GSM_GPRS:expanded"_s };

    // With no changes the rows show their default state: will rows hidden and the will check box
    // shown.
    QTest::newRow("will off") << QStringList {}
                              << all(willRows, u"hidden"_s) + QStringList { u"CB_MQTT_WillFlag:shown"_s };
    QTest::newRow("will on") << QStringList { u"CB_MQTT_WillFlag=1"_s } << all(willRows, u"shown"_s);
    QTest::newRow("connection message on")
        << QStringList { u"CB_MQTT_PublishTopicConnection=1"_s }
        << QStringList { u"E_MQTT_Connection_TopicName:shown"_s, u"E_MQTT_Connection_Message:shown"_s,
               u"CB_MQTT_Connection_Retained:shown"_s, u"E_MQTT_Will_TopicName:hidden"_s };
    QTest::newRow("reprogramming off") << QStringList {}
                                       << QStringList { u"E_MQTT_Reprogram_Topic:hidden"_s,
                                              u"E_MQTT_Reproram_Value:hidden"_s, u"E_MQTT_ASync_Send_Time:hidden"_s,
                                              u"E_MQTT_TopicDALIAns:hidden"_s, u"E_MQTT_Username:shown"_s,
                                              u"E_MQTT_Password:shown"_s };
    QTest::newRow("reprogramming on") << QStringList { u"CB_MQTT_Enable_ReProgram=1"_s, u"CB_MQTT_WillFlag=1"_s }
                                      << QStringList { u"E_MQTT_Reprogram_Topic:shown"_s,
                                             u"E_MQTT_Reproram_Value:shown"_s, u"E_MQTT_ASync_Send_Time:hidden"_s,
                                             u"E_MQTT_TopicDALIAns:hidden"_s };

    QTest::newRow("cable DHCP") << QStringList { u"CB_EthConn_En_DHCP_Cable=1"_s }
                                << QStringList { u"E_Ethernet_IP1:disabled"_s, u"E_Ethernet_SM4:disabled"_s,
                                       u"E_Ethernet_GAT2:disabled"_s, u"CB_Ethernet_En_GAT:disabled"_s,
                                       u"E_EthConn_Pri_DNS_IP1:enabled"_s };
    QTest::newRow("static cable address, gateway off")
        << QStringList { u"CB_EthConn_En_DHCP_Cable=1"_s, u"CB_EthConn_En_DHCP_Cable=0"_s }
        << QStringList { u"E_Ethernet_IP1:enabled"_s, u"E_Ethernet_GAT4:enabled"_s, u"CB_Ethernet_En_GAT:enabled"_s };

    const QStringList clientRows
        = { u"E_TLS_Client_Cert"_s, u"E_TLS_Client_Cert_Key"_s, u"E_TLS_Client_Cert_Key_Pass"_s };
    QTest::newRow("TLS off hides its rows")
        << QStringList { u"CB_TLS_En_Server_Auth=1"_s, u"CB_TLS_En_Client_Auth=1"_s }
        << all(clientRows, u"hidden"_s)
            + QStringList { u"CB_TLS_Enable:shown"_s, u"CB_TLS_En_Server_Auth:hidden"_s, u"E_TLS_Server_Cert:hidden"_s,
                  u"CB_TLS_En_Client_Auth:hidden"_s };
    QTest::newRow("TLS on") << QStringList { u"CB_TLS_Enable=1"_s }
                            << all(clientRows, u"hidden"_s)
            + QStringList { u"CB_TLS_En_Server_Auth:shown"_s, u"E_TLS_Server_Cert:hidden"_s,
                  u"CB_TLS_En_Client_Auth:shown"_s };
    QTest::newRow("TLS with both authentications") << QStringList { u"CB_TLS_Enable=1"_s, u"CB_TLS_En_Server_Auth=1"_s,
        u"CB_TLS_En_Client_Auth=1"_s } << all(clientRows, u"shown"_s) + QStringList { u"E_TLS_Server_Cert:shown"_s };

    const QStringList accessPointRows
        = { u"CB_WiFi2_Secure_Type"_s, u"CB_WiFi2_En_DHCP"_s, u"CB_WiFi2_Max_Client"_s, u"CB_WiFi2_Channel"_s };
    const QStringList dhcpRows = { u"E_WiFi2_DHCP_First_IP1"_s, u"E_WiFi2_DHCP_SM1"_s, u"E_WiFi2_Lease_Time"_s };
    const QStringList neverShown
        = { u"L_WiFi2_IP1"_s, u"L_WiFi2_IP2"_s, u"E_WiFi2_IP2_IP1"_s, u"E_WiFi2_IP2_SM4"_s, u"CB_WiFi2_IP2_En_GAT"_s };
    QTest::newRow("access point, unsecured")
        << QStringList { u"CB_Select_Device_Device=1"_s, u"CB_WiFi2_Type=0"_s, u"CB_WiFi2_Secure_Type=0"_s }
        << all(accessPointRows, u"shown"_s) + all(dhcpRows, u"hidden"_s) + all(neverShown, u"hidden"_s)
            + QStringList { u"E_WiFi2_Password:hidden"_s, u"E_WiFi2_SSID:shown"_s, u"E_WiFi2_IP1_GAT1:shown"_s };
    QTest::newRow("access point, WPA2 with DHCP server")
        << QStringList { u"CB_Select_Device_Device=1"_s, u"CB_WiFi2_Secure_Type=2"_s, u"CB_WiFi2_En_DHCP=1"_s }
        << all(dhcpRows, u"shown"_s) + all(neverShown, u"hidden"_s) + QStringList { u"E_WiFi2_Password:shown"_s };
    // Switching from station back to access point makes the addresses editable again, even though
    // Wi-Fi DHCP stays checked.
    QTest::newRow("access point keeps its address editable under Wi-Fi DHCP") << QStringList {
        u"CB_Select_Device_Device=1"_s, u"CB_EthConn_En_DHCP_WiFi=1"_s, u"CB_WiFi2_Type=1"_s, u"CB_WiFi2_Type=0"_s
    } << QStringList { u"E_WiFi2_IP1_IP1:enabled"_s, u"E_WiFi2_IP1_GAT4:enabled"_s, u"CB_WiFi2_IP1_En_GAT:enabled"_s };
    QTest::newRow("station, unsecured") << QStringList { u"CB_Select_Device_Device=1"_s, u"CB_WiFi2_Secure_Type=0"_s,
        u"CB_WiFi2_En_DHCP=1"_s, u"CB_WiFi2_Type=1"_s }
                                        << all(accessPointRows, u"hidden"_s) + all(dhcpRows, u"hidden"_s)
            + all(neverShown, u"hidden"_s)
            + QStringList { u"E_WiFi2_Password:shown"_s, u"E_WiFi2_IP1_IP1:enabled"_s,
                  u"CB_WiFi2_IP1_En_GAT:enabled"_s };
    QTest::newRow("station under Wi-Fi DHCP")
        << QStringList { u"CB_Select_Device_Device=1"_s, u"CB_WiFi2_Type=1"_s, u"CB_EthConn_En_DHCP_WiFi=1"_s }
        << QStringList { u"E_WiFi2_IP1_IP1:disabled"_s, u"E_WiFi2_IP1_SM3:disabled"_s, u"E_WiFi2_IP1_GAT4:disabled"_s,
               u"CB_WiFi2_IP1_En_GAT:disabled"_s, u"E_WiFi2_SSID:enabled"_s };
    // The Wi-Fi DHCP box is disabled by choosing cable only, yet it keeps its checked value "=1"
    // and still disables the station's address bytes.
    QTest::newRow("disabled Wi-Fi DHCP still decides")
        << QStringList { u"CB_Select_Device_Device=1"_s, u"CB_EthConn_En_DHCP_WiFi=1"_s, u"CB_WiFi2_Type=1"_s,
               u"CB_Select_Device_Device=0"_s }
        << QStringList { u"CB_EthConn_En_DHCP_WiFi:disabled"_s, u"CB_EthConn_En_DHCP_WiFi=1"_s,
               u"E_WiFi2_IP1_IP1:disabled"_s };
}

void TestTFParGen::layoutRules()
{
    QFETCH(QStringList, changes);
    QFETCH(QStringList, expected);

    showWindow();
    for (const QString &change : changes) {
        const qsizetype equals = change.indexOf(u'=');
        setControl(*m_window, change.left(equals), change.mid(equals + 1));
    }
    for (const QString &expectation : expected) {
        // An expectation with '=' compares the control's value instead of its state.
        if (expectation.contains(u'=')) { // a value kept
            const qsizetype equals = expectation.indexOf(u'=');
            QCOMPARE(shownValue(*m_window, expectation.left(equals)), expectation.mid(equals + 1));
            continue;
        }
        const QString name = expectation.section(u':', 0, 0);
        const QString state = expectation.section(u':', 1, 1);
        QWidget *widget = m_window->findChild<QWidget *>(name);
        QVERIFY2(widget, qPrintable(name));
        if (auto *panel = qobject_cast<CategoryPanel *>(widget)) {
            if (state == u"expanded" || state == u"collapsed")
                QVERIFY2(panel->isCollapsed() == (state == u"collapsed"), qPrintable(expectation));
            else
                QVERIFY2(panel->isEnabled() == (state == u"enabled"), qPrintable(expectation));
            continue;
        }
        // The row's own visibility, whether or not its panel is collapsed.
        auto *panel = qobject_cast<CategoryPanel *>(widget->parentWidget()->parentWidget()->parentWidget());
        QVERIFY2(panel, qPrintable(name));
        // isVisibleTo the panel body ignores whether the panel itself is collapsed, and
        // isEnabledTo the panel ignores the panel's own enabled state, so only the row's own rule
        // is tested.
        if (state == u"shown" || state == u"hidden")
            QVERIFY2(widget->isVisibleTo(panel->body()) == (state == u"shown"), qPrintable(expectation));
        else
            QVERIFY2(widget->isEnabledTo(panel) == (state == u"enabled"), qPrintable(expectation));
    }
}

void TestTFParGen::shownRowsMoveTheRowsBelow()
{
    showWindow();
    QWidget *below = m_window->findChild<QWidget *>(u"CB_MQTT_PublishTopicConnection"_s);
    const int before = below->mapTo(m_window->CP_MQTT, QPoint()).y();
    const int panelBefore = m_window->CP_MQTT->height();

    m_window->CB_MQTT_WillFlag->click();
    // Turning the will flag on shows four rows of 28 pixels each, so the control below moves down
    // by 4 × 28 = 112 and the panel grows by the same; QTRY waits for the layout to settle.
    QTRY_COMPARE(below->mapTo(m_window->CP_MQTT, QPoint()).y(), before + 4 * 28);
    QTRY_COMPARE(m_window->CP_MQTT->height(), panelBefore + 4 * 28);
    m_window->CB_MQTT_WillFlag->click();
    QTRY_COMPARE(below->mapTo(m_window->CP_MQTT, QPoint()).y(), before);
    QTRY_COMPARE(m_window->CP_MQTT->height(), panelBefore);
}

void TestTFParGen::collapseStateAcrossShowings()
{
    ParameterSet values = ParameterSet::newConfiguration();
    // Device index 1 is cable and Wi-Fi, so the Wi-Fi panel is usable and the GSM panel is
    // disabled.
    values.setIndex(u"Select_Device", 1);
    QCOMPARE(ParGenFile::write(values, parGenPath()), UserText());
    showWindow();
    QVERIFY(!m_window->CP_Serial->isCollapsed());

    QTest::mouseClick(m_window->CP_Serial->header(), Qt::LeftButton);
    QVERIFY(m_window->CP_Serial->isCollapsed());
    QVERIFY(!m_window->findChild<QWidget *>(u"CB_Serial_Baudrate"_s)->isVisible());
    QTest::mouseClick(m_window->CP_WiFi2->header(), Qt::LeftButton);
    QVERIFY(m_window->CP_WiFi2->isCollapsed());
    // A disabled panel cannot be opened.
    QTest::mouseClick(m_window->CP_GSM_GPRS->header(), Qt::LeftButton);
    QVERIFY(m_window->CP_GSM_GPRS->isCollapsed());

    // A relayout opens the usable Wi-Fi panel again, but leaves Serial as the user set it.
    m_window->CB_TLS_Enable->click();
    QVERIFY(!m_window->CP_WiFi2->isCollapsed());
    QVERIFY(m_window->CP_Serial->isCollapsed());

    // After a reject and a new showing, Serial stays collapsed as the user left it while MQTT
    // opens.
    m_window->reject();
    showWindow();
    QVERIFY(m_window->CP_Serial->isCollapsed());
    QVERIFY(!m_window->CP_MQTT->isCollapsed());
    QTest::mouseClick(m_window->CP_Serial->header(), Qt::LeftButton);
    QVERIFY(!m_window->CP_Serial->isCollapsed());
}

void TestTFParGen::fullStopMovesAlongTheChain_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("disabled");
    QTest::addColumn<QString>("focusAfter");

    QTest::newRow("next byte") << u"E_Ethernet_IP1"_s << QString() << u"E_Ethernet_IP2"_s;
    QTest::newRow("address to mask") << u"E_Ethernet_IP4"_s << QString() << u"E_Ethernet_SM1"_s;
    QTest::newRow("mask to gateway, past its check box") << u"E_Ethernet_SM4"_s << QString() << u"E_Ethernet_GAT1"_s;
    QTest::newRow("primary to secondary DNS") << u"E_EthConn_Pri_DNS_IP4"_s << QString() << u"E_EthConn_Sec_DNS_IP1"_s;
    QTest::newRow("Wi-Fi mask to gateway") << u"E_WiFi2_IP1_SM4"_s << QString() << u"E_WiFi2_IP1_GAT1"_s;
    QTest::newRow("DHCP first address to mask") << u"E_WiFi2_DHCP_First_IP4"_s << QString() << u"E_WiFi2_DHCP_SM1"_s;
    QTest::newRow("end of cable chain") << u"E_Ethernet_GAT4"_s << QString() << u"E_Ethernet_GAT4"_s;
    QTest::newRow("end of DNS chain") << u"E_EthConn_Sec_DNS_IP4"_s << QString() << u"E_EthConn_Sec_DNS_IP4"_s;
    QTest::newRow("end of Wi-Fi chain") << u"E_WiFi2_IP1_GAT4"_s << QString() << u"E_WiFi2_IP1_GAT4"_s;
    QTest::newRow("end of DHCP chain") << u"E_WiFi2_DHCP_SM4"_s << QString() << u"E_WiFi2_DHCP_SM4"_s;
    QTest::newRow("disabled successor") << u"E_EthConn_Pri_DNS_IP2"_s << u"E_EthConn_Pri_DNS_IP3"_s
                                        << u"E_EthConn_Pri_DNS_IP2"_s;
}

void TestTFParGen::fullStopMovesAlongTheChain()
{
    QFETCH(QString, from);
    QFETCH(QString, disabled);
    QFETCH(QString, focusAfter);

    ParameterSet values = ParameterSet::newConfiguration();
    // Cable and Wi-Fi with the Wi-Fi DHCP server flag set, so the Wi-Fi address and DHCP byte
    // edits are in use.
    values.setIndex(u"Select_Device", 1);
    values.setFlag(u"WiFi_EN_DHCP", true);
    QCOMPARE(ParGenFile::write(values, parGenPath()), UserText());
    showWindow();
    // Key clicks reach the focus widget only when the window is active, so activation is awaited
    // first.
    QApplication::setActiveWindow(m_window.get());
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    if (!disabled.isEmpty())
        m_window->findChild<QWidget *>(disabled)->setEnabled(false);

    auto *edit = m_window->findChild<QLineEdit *>(from);
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    const QString before = edit->text();
    // The full stop is never inserted into the byte: it moves focus to the next enabled byte in
    // its chain. At the end of a chain, or when the next byte is disabled, focus stays where it
    // was.
    QTest::keyClick(edit, '.');
    QCOMPARE(edit->text(), before);
    QTRY_COMPARE(QApplication::focusWidget()->objectName(), focusAfter);
    // The next byte has its whole text selected, so typing replaces it.
    auto *next = m_window->findChild<QLineEdit *>(focusAfter);
    // When focus stays on the same edit there is no next byte to check.
    if (focusAfter != from)
        QCOMPARE(next->selectedText(), next->text());
}

void TestTFParGen::typingAnAddress()
{
    showWindow();
    QApplication::setActiveWindow(m_window.get());
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    auto *first = m_window->findChild<QLineEdit *>(u"E_Ethernet_IP1"_s);
    first->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(first->hasFocus());
    // The existing byte is selected so the first digits typed replace it.
    first->selectAll();

    typeWhereTheFocusIs(u"192.168.0.10"_s);

    const QStringList bytes = { shownValue(*m_window, u"E_Ethernet_IP1"_s), shownValue(*m_window, u"E_Ethernet_IP2"_s),
        shownValue(*m_window, u"E_Ethernet_IP3"_s), shownValue(*m_window, u"E_Ethernet_IP4"_s) };
    QCOMPARE(bytes, (QStringList { u"192"_s, u"168"_s, u"0"_s, u"10"_s }));
    QCOMPARE(QApplication::focusWidget()->objectName(), u"E_Ethernet_IP4"_s);
}

void TestTFParGen::lettersReachByteEditsAndValidationNamesThem()
{
    showWindow();
    // The poll time is made valid so that the byte is the only value validation can refuse.
    setControl(*m_window, u"E_NTP_Poll_Time"_s, u"0"_s);
    auto *edit = m_window->findChild<QLineEdit *>(u"E_Ethernet_IP2"_s);
    edit->selectAll();
    // The byte edit accepts letters while typing; they are refused only at OK, by a message naming
    // the second byte.
    QTest::keyClicks(edit, u"ab"_s);
    QCOMPARE(edit->text(), u"ab"_s);
    m_window->Btn_OK->click();
    QCOMPARE(m_messages.texts(), QStringList { u"Error Ethernet!! IP Address 2 must be between 0 and 255"_s });
    QVERIFY(m_window->isVisible());
    QCOMPARE(edit->text(), u"ab"_s);
    QVERIFY(!QFile::exists(parGenPath()));
}

void TestTFParGen::enterHasNoMeaning()
{
    showWindow();
    QApplication::setActiveWindow(m_window.get());
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    auto *server = m_window->findChild<QLineEdit *>(u"E_NTP_Server_URL"_s);
    server->setFocus();
    QTRY_VERIFY(server->hasFocus());
    // Neither Return nor Enter accepts the dialog or moves the focus.
    QTest::keyClick(server, Qt::Key_Return);
    QTest::keyClick(server, Qt::Key_Enter);
    QVERIFY(m_window->isVisible());
    QVERIFY(server->hasFocus());
    QVERIFY(m_messages.messages.isEmpty());
    QVERIFY(!QFile::exists(parGenPath()));
}

void TestTFParGen::typingLimits_data()
{
    QTest::addColumn<int>("device");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("pasted");
    QTest::addColumn<QString>("expected");

    // Forty characters, longer than any limit tested.
    const QString forty = u"abcdefghijklmnopqrstuvwxyz0123456789ABCD"_s;
    for (const bool pasted : {false, true}) {
        const char *how = pasted ? "pasted" : "typed";
        const auto row = [&](const char *name) -> QTestData & { return QTest::addRow("%s, %s", name, how); };
        // The device index makes the edit's panel usable: 0 is cable only, 1 adds Wi-Fi and 2 is
        // mobile. In the PIN rows, letters are dropped and only the first 8 of the 10 digits are
        // kept, so "12a3b4567890" gives "12345678".
        row("device name 31") << 0 << u"E_EthConn_Device_Name"_s << forty << pasted << forty.left(31);
        row("PIN 8 digits") << 2 << u"E_GSM_GPRS_PIN"_s << u"12a3b4567890"_s << pasted << u"12345678"_s;
        row("PIN refuses a blank") << 2 << u"E_GSM_GPRS_PIN"_s << u" 1 "_s << pasted << u"1"_s;
        row("APN user name 32") << 2 << u"E_GSM_GPRS_UserName"_s << forty << pasted << forty.left(32);
        row("APN password 32") << 2 << u"E_GSM_GPRS_Password"_s << forty << pasted << forty.left(32);
        row("APN without limit") << 2 << u"E_GSM_GPRS_APN"_s << forty << pasted << forty;
        row("Wi-Fi password without limit") << 1 << u"E_WiFi2_Password"_s << forty << pasted << forty;
    }
    // Into the middle of a text: what fits of the paste goes where the cursor is.
    QTest::newRow("PIN, pasted between digits") << 2 << u"E_GSM_GPRS_PIN"_s << u"12|99"_s << true << u"12"_s;
}

void TestTFParGen::typingLimits()
{
    QFETCH(int, device);
    QFETCH(QString, edit);
    QFETCH(QString, typed);
    QFETCH(bool, pasted);
    QFETCH(QString, expected);

    // The window is never shown here; keys and pastes go straight to the edit.
    m_window->CB_Select_Device_Device->setCurrentIndex(device);
    auto *field = m_window->findChild<QLineEdit *>(edit);
    if (!pasted) {
        QTest::keyClicks(field, typed);
        QCOMPARE(field->text(), expected);
        return;
    }
    // The edit holds "1299" with the cursor after "12", and "ab34567890" is pasted. The letters
    // are dropped, and of the digits only 4 fit beside the 4 already there, so "3456" goes in at
    // the cursor: the text becomes "12345699" and the cursor stops after the insert, at 6.
    if (typed.contains(u'|')) {
        // "12|99": the edit holds 1299 with the cursor after 12; a long paste with letters.
        QTest::keyClicks(field, typed.left(2) + typed.mid(3));
        field->setCursorPosition(2);
        QGuiApplication::clipboard()->setText(u"ab34567890"_s);
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(field->text(), u"12345699"_s);
        QCOMPARE(field->cursorPosition(), 6);
        return;
    }
    QGuiApplication::clipboard()->setText(typed);
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(field->text(), expected);
}

void TestTFParGen::loadedTextsIgnoreTheTypingLimits()
{
    ParameterSet values = ParameterSet::newConfiguration();
    values.setText(u"NTP_Poll_Time", u"0"_s);
    values.setIndex(u"Select_Device", 2);
    // Both texts are longer than the typing limits, 10 digits against 8 and 40 characters against
    // 31.
    values.setText(u"GSM_GPRS_PIN", u"1234567890"_s);
    values.setText(u"Eth_Conn_Device_Name", QString(40, u'n'));
    QCOMPARE(ParGenFile::write(values, parGenPath()), UserText());
    showWindow();

    auto *pin = m_window->findChild<QLineEdit *>(u"E_GSM_GPRS_PIN"_s);
    QCOMPARE(pin->text(), u"1234567890"_s);
    pin->end(false);
    // A text already over its limit takes no further characters.
    QTest::keyClicks(pin, u"1"_s);
    QCOMPARE(pin->text(), u"1234567890"_s);

    // OK saves both over-long texts unchanged; the limits apply only to typing and pasting.
    m_window->Btn_OK->click();
    QCOMPARE(m_messages.texts(), QStringList());
    const ParameterSet saved = ParGenFile::read(parGenPath()).values;
    QCOMPARE(saved.text(u"GSM_GPRS_PIN"), u"1234567890"_s);
    QCOMPARE(saved.text(u"Eth_Conn_Device_Name"), QString(40, u'n'));

    // Such a text can be shortened, but typing does not take it past the limit again.
    showWindow();
    pin->end(false);
    // Removing one digit leaves 9, still over the limit of 8, so "9" is refused. After a second
    // Backspace the text is "12345678", full, so "7" is refused and "x" is refused as a letter.
    QTest::keyClick(pin, Qt::Key_Backspace);
    QCOMPARE(pin->text(), u"123456789"_s);
    QTest::keyClicks(pin, u"9"_s);
    QCOMPARE(pin->text(), u"123456789"_s);
    QTest::keyClick(pin, Qt::Key_Backspace);
    QTest::keyClicks(pin, u"7x"_s);
    QCOMPARE(pin->text(), u"12345678"_s);
}

void TestTFParGen::cancelAndCloseBoxDiscard()
{
    ParameterSet values = ParameterSet::newConfiguration();
    values.setText(u"MQTT_Server_URL", u"broker"_s);
    const QString path = parGenPath();
    QCOMPARE(ParGenFile::write(values, path), UserText());
    // The file's bytes are kept so that later checks can prove it was not rewritten at all.
    const QByteArray file = readWholeFile(path);

    showWindow();
    setControl(*m_window, u"E_MQTT_Server"_s, u"other"_s);
    // Cancel rejects the dialog and leaves the file exactly as it was.
    m_window->Btn_Cancel->click();
    QCOMPARE(m_window->result(), int(QDialog::Rejected));
    QCOMPARE(readWholeFile(path), file);

    showWindow();
    QCOMPARE(shownValue(*m_window, u"E_MQTT_Server"_s), u"broker"_s);
    setControl(*m_window, u"E_MQTT_Server"_s, u"other"_s);
    // Closing by the close box also discards the change, and the next showing loads "broker" from
    // the file again.
    m_window->close();
    QCOMPARE(readWholeFile(path), file);
    showWindow();
    QCOMPARE(shownValue(*m_window, u"E_MQTT_Server"_s), u"broker"_s);
    QVERIFY(m_messages.messages.isEmpty());
}

void TestTFParGen::damagedFileChangesNoValue()
{
    ParameterSet shown = ParameterSet::newConfiguration();
    shown.setText(u"WiFi_SSID", u"kept"_s);
    m_window->setValues(shown);
    m_folder->writeFile(
        u"PROJECTS/Plant/ParGen.xml"_s, "<Par_Gen>\n<WiFi_SSID>new</WiFi_SSID>\n<Select_Device>1</Par_Gen>");

    showWindow();
    QCOMPARE(m_messages.messages.size(), 1);
    QCOMPARE(m_messages.messages.first().kind, RecordingMessages::Kind::Error);
    QVERIFY2(
        m_messages.messages.first().text.contains(u"(line 3, column"_s), qPrintable(m_messages.messages.first().text));
    // The damaged file changes nothing shown, not even the well-formed SSID "new".
    QCOMPARE(m_window->values(), shown);

    // OK replaces the damaged file only when the user says so.
    const QByteArray damaged = readWholeFile(parGenPath());
    m_window->findChild<QLineEdit *>(u"E_NTP_Poll_Time"_s)->setText(u"0"_s);
    m_messages.clear();
    // A no to the question about replacing the damaged file leaves the file as it was and the
    // window open.
    m_messages.setNextAnswers({false});
    m_window->Btn_OK->click();
    QCOMPARE(m_messages.messages.size(), 1);
    QCOMPARE(m_messages.messages.first().kind, RecordingMessages::Kind::Question);
    QCOMPARE(readWholeFile(parGenPath()), damaged);
    QVERIFY(m_window->isVisible());
    // With a yes, the file is written from the shown values, so the SSID becomes "kept".
    m_messages.setNextAnswers({true});
    m_window->Btn_OK->click();
    QCOMPARE(ParGenFile::read(parGenPath()).values.text(u"WiFi_SSID"), u"kept"_s);
    QVERIFY(!m_window->isVisible());
}

void TestTFParGen::failedWriteKeepsTheWindowOpen()
{
    ParameterSet values = validEveryValueChanged();
    const QString path = parGenPath();
    const QByteArray old = "<Par_Gen><WiFi_SSID>old</WiFi_SSID></Par_Gen>";
    m_folder->writeFile(u"PROJECTS/Plant/ParGen.xml"_s, old);
    showWindow();
    m_window->setValues(values);

    {
        // The limit object lives only inside the braces, so the second OK further down runs
        // without it.
        const FileSizeLimit diskFull(500);
        m_window->Btn_OK->click();
    }
    QCOMPARE(m_messages.messages.size(), 1);
    QVERIFY2(m_messages.messages.first().text.contains(u"ParGen.xml"_s), qPrintable(m_messages.messages.first().text));
    QVERIFY(m_window->isVisible());
    // The failed write leaves the old file whole and the window's values as they were, so the user
    // can simply press OK again.
    QCOMPARE(readWholeFile(path), old);
    QCOMPARE(m_window->values(), values);

    // Once the disk has room again the same OK saves.
    m_messages.clear();
    m_window->Btn_OK->click();
    QVERIFY(m_messages.messages.isEmpty());
    QCOMPARE(ParGenFile::read(path).values, values);
}

void TestTFParGen::wheelScrollsOnlyOverThePanelGroup()
{
    showWindow();
    QScrollBar *bar = m_window->CPG->verticalScrollBar();
    // The panel group must scroll by more than ten steps, or the checks below could not tell the
    // positions apart.
    QVERIFY(bar->maximum() > 10 * bar->singleStep());
    const int previousLines = QApplication::wheelScrollLines();
    // With 3 lines per notch, each 120 of wheel delta moves the bar by 3 single steps; the
    // previous setting is put back at the end.
    QApplication::setWheelScrollLines(3);

    // Sends a wheel event at the widget's centre straight to that widget, with no real mouse.
    auto turn = [](QWidget *over, int delta) {
        const QPointF local(over->width() / 2.0, over->height() / 2.0);
        QWheelEvent event(local, over->mapToGlobal(local), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
            Qt::NoScrollPhase, false);
        QApplication::sendEvent(over, &event);
    };

    // Over a list the group scrolls and the list keeps its value.
    auto *baudrate = m_window->findChild<QComboBox *>(u"CB_Serial_Baudrate"_s);
    // Over a list the wheel scrolls the group and leaves the list's index, 7, unchanged.
    turn(baudrate, -120);
    QCOMPARE(bar->value(), 3 * bar->singleStep());
    QCOMPARE(baudrate->currentIndex(), 7);
    turn(m_window->CPG->viewport(), -120);
    QCOMPARE(bar->value(), 6 * bar->singleStep());
    turn(m_window->CPG->viewport(), 120);
    QCOMPARE(bar->value(), 3 * bar->singleStep());
    // Fine turns add up to a notch; a sideways turn scrolls nothing.
    turn(m_window->CPG->viewport(), -60);
    QCOMPARE(bar->value(), 3 * bar->singleStep());
    turn(m_window->CPG->viewport(), -60);
    QCOMPARE(bar->value(), 6 * bar->singleStep());
    turn(m_window->CPG->viewport(), 0);
    QCOMPARE(bar->value(), 6 * bar->singleStep());
    // Over the title and button panels nothing scrolls.
    turn(m_window->P_Title, -120);
    turn(m_window->P_Button, -120);
    QCOMPARE(bar->value(), 6 * bar->singleStep());
    QApplication::setWheelScrollLines(previousLines);
}

void TestTFParGen::mainWindowStepTwoOpensTheWindow()
{
    ParameterSet values = ParameterSet::newConfiguration();
    values.setText(u"MQTT_Client_ID", u"plant-7"_s);
    QCOMPARE(ParGenFile::write(values, parGenPath()), UserText());
    // The main window needs a started program of its own; its context is separate from the one
    // init built.
    AppContext context = startedProgram(m_folder->path());
    RecordingBrowser browser;
    TFTessaroneFirmWare mainWindow(context, GuiServices { m_messages, browser });
    context.setActiveConfiguration(u"Plant"_s);
    QVERIFY(mainWindow.FParGen);

    QString shownClientId;
    bool wasModal = false;
    // The timer fires inside the modal loop that the click below starts, records what it sees, and
    // rejects the window so that the click returns.
    QTimer::singleShot(0, &mainWindow, [&] {
        wasModal = QApplication::activeModalWidget() == mainWindow.FParGen;
        shownClientId = shownValue(*mainWindow.FParGen, u"E_MQTT_Client_ID"_s);
        mainWindow.FParGen->reject();
    });
    mainWindow.Btn_Prm_Gen->click();
    QVERIFY(wasModal);
    QCOMPARE(shownClientId, u"plant-7"_s);

    // A language change reaches the window's texts.
    context.texts.Default_Texts();
    // Change_Language passes the freshly loaded texts on to the parameters window as well.
    mainWindow.Change_Language();
    QCOMPARE(mainWindow.FParGen->windowTitle(), u"Set Communication"_s);
}

QTEST_MAIN(TestTFParGen)
#include "test_tfpargen.moc"
