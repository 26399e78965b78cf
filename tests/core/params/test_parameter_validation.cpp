/*
 * Feeds name=value changes into a new configuration and checks the numeric code Controllo_Dati
 * returns, zero when every check passes. Rows with one fault pin each check's code and bounds,
 * such as inclusive limits and checks that run only while a switch is on. Rows with several faults
 * pin the order in which the checks run, since only the first fault is reported. Two further tests
 * look up texts in the default TextTable. They also check that faultMessage names the offending
 * parameter for unstorable text and otherwise returns the table's text for the code.
 */
#include "common/ParamsTestSupport.h"
#include "core/params/ParameterValidation.h"
#include "core/text/TextTable.h"

#include <QtTest>

using namespace Qt::StringLiterals;

class TestParameterValidation : public QObject {
    Q_OBJECT

private slots:
    void firstFaultWins_data();
    void firstFaultWins();
    void addedTextsAreInTheTable();
    void unstorableTextIsNamed();
};

void TestParameterValidation::firstFaultWins_data()
{
    QTest::addColumn<QStringList>("changes");
    QTest::addColumn<int>("expected");

    // Every row starts from a new configuration with a poll time of 0, which passes.
    QTest::newRow("new configuration as it is: empty poll time") << QStringList { u"NTP_Poll_Time="_s } << 618;
    QTest::newRow("all passes") << QStringList {} << 0;
    // The limit is inclusive: 10000000 passes, while 10000001 and -1 both fail.
    QTest::newRow("poll time upper bound") << QStringList { u"NTP_Poll_Time=10000000"_s } << 0;
    QTest::newRow("poll time above") << QStringList { u"NTP_Poll_Time=10000001"_s } << 618;
    QTest::newRow("poll time negative") << QStringList { u"NTP_Poll_Time=-1"_s } << 618;

    // With DNS off its bytes are not checked at all, so even 300 or a letter passes.
    QTest::newRow("DNS off: bytes unchecked")
        << QStringList { u"Eth_Conn_Primary_DNS1=300"_s, u"Eth_Conn_Secondary_DNS4=x"_s } << 0;
    QTest::newRow("DNS primary byte 3") << QStringList { u"Eth_Conn_Enable_DNS=1"_s, u"Eth_Conn_Primary_DNS3=300"_s }
                                        << 5181;
    QTest::newRow("DNS secondary byte 1")
        << QStringList { u"Eth_Conn_Enable_DNS=1"_s, u"Eth_Conn_Secondary_DNS1=x"_s } << 5183;
    // Primary DNS is checked before secondary, so the empty primary byte 4 wins over the bad
    // secondary byte 1.
    QTest::newRow("DNS primary before secondary")
        << QStringList { u"Eth_Conn_Enable_DNS=1"_s, u"Eth_Conn_Secondary_DNS1=x"_s, u"Eth_Conn_Primary_DNS4="_s }
        << 5182;

    QTest::newRow("reprogram value off: unchecked") << QStringList { u"MQTT_Reprogram_Value=999"_s } << 0;
    QTest::newRow("reprogram value 255") << QStringList { u"MQTT_Enable_Reprogram=1"_s, u"MQTT_Reprogram_Value=255"_s }
                                         << 0;
    QTest::newRow("reprogram value 256") << QStringList { u"MQTT_Enable_Reprogram=1"_s, u"MQTT_Reprogram_Value=256"_s }
                                         << 4242;
    // Once reprogramming is on, an empty value fails; 255 is the largest value accepted.
    QTest::newRow("reprogram value empty") << QStringList { u"MQTT_Enable_Reprogram=1"_s } << 4242;

    // Codes for address bytes rise by one per byte: Ethernet_IP1 to Ethernet_IP4 give 576 to 579.
    // Turning on DHCP for the cable does not skip these checks.
    QTest::newRow("cable byte 256 under DHCP")
        << QStringList { u"Eth_Conn_DHCP_Cable=1"_s, u"Ethernet_IP1=256"_s } << 576;
    QTest::newRow("cable mask byte 4") << QStringList { u"Ethernet_SM4=-1"_s } << 583;
    // Byte values accept a $ or 0x hexadecimal prefix and leading blanks. A value above 255, below
    // 0, with a trailing blank, a decimal point or letters fails.
    QTest::newRow("hexadecimal FF passes") << QStringList { u"Ethernet_IP2=$FF"_s, u"Ethernet_IP3=0xff"_s } << 0;
    QTest::newRow("hexadecimal 100 fails") << QStringList { u"Ethernet_IP2=$100"_s } << 577;
    QTest::newRow("leading blanks pass") << QStringList { u"Ethernet_IP3=  12"_s } << 0;
    QTest::newRow("trailing blank fails") << QStringList { u"Ethernet_IP3=12 "_s } << 578;
    QTest::newRow("decimal point fails") << QStringList { u"Ethernet_IP4=1.5"_s } << 579;
    QTest::newRow("letters fail") << QStringList { u"Ethernet_SM1=abc"_s } << 580;
    QTest::newRow("cable gateway off: unchecked") << QStringList { u"Ethernet_GAT1=x"_s } << 0;
    QTest::newRow("cable gateway byte 2") << QStringList { u"Ethernet_EN_GAT=1"_s, u"Ethernet_GAT2=x"_s } << 585;

    // A Select_Device of 0 still has its access point bytes checked.
    QTest::newRow("access point byte 3 on a cable-only device")
        << QStringList { u"Select_Device=0"_s, u"WiFi_IP3=999"_s } << 5189;
    QTest::newRow("access point mask 1") << QStringList { u"WiFi_SM1=256"_s } << 5191;
    QTest::newRow("access point gateway off") << QStringList { u"WiFi_GAT4=x"_s } << 0;
    QTest::newRow("access point gateway 4") << QStringList { u"WiFi_EN_Gateway=1"_s, u"WiFi_GAT4=x"_s } << 5198;
    // The lease time is checked only while the access point's DHCP server is on, and it must lie
    // between 1 and 99999999.
    QTest::newRow("access point DHCP off: lease unchecked") << QStringList { u"WiFi_Lease_Time=0"_s } << 0;
    QTest::newRow("access point lease 0") << QStringList { u"WiFi_EN_DHCP=1"_s, u"WiFi_Lease_Time=0"_s } << 5207;
    QTest::newRow("access point lease 1") << QStringList { u"WiFi_EN_DHCP=1"_s, u"WiFi_Lease_Time=1"_s } << 0;
    QTest::newRow("access point lease 99999999")
        << QStringList { u"WiFi_EN_DHCP=1"_s, u"WiFi_Lease_Time=99999999"_s } << 0;
    QTest::newRow("access point lease 100000000")
        << QStringList { u"WiFi_EN_DHCP=1"_s, u"WiFi_Lease_Time=100000000"_s } << 5207;
    QTest::newRow("access point DHCP first byte 2")
        << QStringList { u"WiFi_EN_DHCP=1"_s, u"WiFi_DHCP_First_IP2=x"_s } << 5200;
    QTest::newRow("access point DHCP mask 3") << QStringList { u"WiFi_EN_DHCP=1"_s, u"WiFi_DHCP_SM3=x"_s } << 5205;
    // A station that takes its Wi-Fi address by DHCP skips its address and mask bytes.
    QTest::newRow("station with Wi-Fi DHCP: unchecked")
        << QStringList { u"WiFi_Type=1"_s, u"Eth_Conn_DHCP_WiFi=1"_s, u"WiFi_IP1=x"_s, u"WiFi_SM2=x"_s } << 0;
    QTest::newRow("station mask 2") << QStringList { u"WiFi_Type=1"_s, u"WiFi_SM2=x"_s } << 5213;
    QTest::newRow("station address 1") << QStringList { u"WiFi_Type=1"_s, u"WiFi_IP1=x"_s } << 5208;
    QTest::newRow("station gateway 3") << QStringList { u"WiFi_Type=1"_s, u"WiFi_EN_Gateway=1"_s, u"WiFi_GAT3=x"_s }
                                       << 5218;
    // A WiFi_Type of -1 is checked as a station.
    QTest::newRow("no Wi-Fi type counts as station") << QStringList { u"WiFi_Type=-1"_s, u"WiFi_IP4=x"_s } << 5211;
    QTest::newRow("station ignores the DHCP server")
        << QStringList { u"WiFi_Type=1"_s, u"WiFi_EN_DHCP=1"_s, u"WiFi_Lease_Time=0"_s } << 0;
    // The WiFi_IP2 fields are never checked, even with their gateway switch on.
    QTest::newRow("second address block never checked")
        << QStringList { u"WiFi_IP2_IP1=x"_s, u"WiFi_IP2_EN_Gateway=1"_s, u"WiFi_IP2_GAT1=x"_s } << 0;

    // An SSID of 32 characters and a password of 64 pass. One more character fails, with 4290 for
    // the SSID and 4291 for the password, and the SSID is checked first.
    const QString ssid32(32, u's');
    const QString password64(64, u'p');
    QTest::newRow("SSID of 32") << QStringList { u"WiFi_SSID="_s + ssid32 } << 0;
    QTest::newRow("SSID of 33") << QStringList { u"WiFi_SSID="_s + ssid32 + u's' } << 4290;
    QTest::newRow("password of 64") << QStringList { u"WiFi_PWD="_s + password64 } << 0;
    QTest::newRow("password of 65") << QStringList { u"WiFi_PWD="_s + password64 + u'p' } << 4291;
    QTest::newRow("SSID before password")
        << QStringList { u"WiFi_SSID="_s + ssid32 + u's', u"WiFi_PWD="_s + password64 + u'p' } << 4290;
    QTest::newRow("Wi-Fi bytes before SSID")
        << QStringList { u"WiFi_SSID="_s + ssid32 + u's', u"WiFi_IP1=x"_s } << 5187;
    QTest::newRow("SSID before poll time")
        << QStringList { u"WiFi_SSID="_s + ssid32 + u's', u"NTP_Poll_Time="_s } << 4290;

    // Two stop bits fail only together with a parity. One stop bit, or no stop-bit selection,
    // allows any parity.
    QTest::newRow("two stop bits, no parity") << QStringList { u"SERIAL_STOPBITS=1"_s, u"SERIAL_PARITY=0"_s } << 0;
    QTest::newRow("two stop bits, even parity") << QStringList { u"SERIAL_STOPBITS=1"_s, u"SERIAL_PARITY=2"_s } << 4145;
    QTest::newRow("one stop bit, odd parity") << QStringList { u"SERIAL_STOPBITS=0"_s, u"SERIAL_PARITY=1"_s } << 0;
    QTest::newRow("no stop bits selection, odd parity")
        << QStringList { u"SERIAL_STOPBITS=-1"_s, u"SERIAL_PARITY=1"_s } << 0;

    const QString pin = u"12345678"_s;
    // One more APN character turns a passing GSM text into fault 4155.
    QTest::newRow("PIN and APN of 512") << QStringList { u"GSM_GPRS_PIN="_s + pin,
        u"GSM_GPRS_APN="_s + QString(492, u'a') }
                                        << 0;
    QTest::newRow("PIN and APN of 513") << QStringList { u"GSM_GPRS_PIN="_s + pin,
        u"GSM_GPRS_APN="_s + QString(493, u'a') }
                                        << 4155;

    // With several faults present, the DNS check comes before the cable address and poll time
    // checks. Reprogramming is checked before the cable, the cable before Wi-Fi, and the serial
    // line before the GSM length.
    QTest::newRow("several faults: DNS first") << QStringList { u"Eth_Conn_Enable_DNS=1"_s,
        u"Eth_Conn_Primary_DNS1=x"_s, u"Ethernet_IP1=x"_s, u"NTP_Poll_Time="_s }
                                               << 5179;
    QTest::newRow("several faults: reprogram before cable")
        << QStringList { u"MQTT_Enable_Reprogram=1"_s, u"Ethernet_IP1=x"_s, u"WiFi_IP1=x"_s } << 4242;
    QTest::newRow("several faults: cable before Wi-Fi")
        << QStringList { u"Ethernet_GAT1=x"_s, u"Ethernet_EN_GAT=1"_s, u"WiFi_IP1=x"_s } << 584;
    QTest::newRow("several faults: serial before PIN") << QStringList { u"SERIAL_STOPBITS=1"_s, u"SERIAL_PARITY=1"_s,
        u"GSM_GPRS_APN="_s + QString(600, u'a') } << 4145;

    // Line breaks, tabs, accented letters and characters beyond U+FFFF can be saved. Other control
    // characters and an unpaired surrogate give 4292.
    QTest::newRow("line breaks and tabs can be saved")
        << QStringList { u"MQTT_Password=a\r\nb\tc"_s, u"WiFi_SSID=caf\u00e9 \U0001F600"_s } << 0;
    QTest::newRow("pasted control character") << QStringList { u"MQTT_Password=pass\u0001word"_s } << 4292;
    QTest::newRow("unpaired surrogate") << QStringList { u"NTP_Server_URL=a"_s + QChar(0xD800) } << 4292;
    // The poll time check runs before the unstorable text check.
    QTest::newRow("poll time before unstorable text")
        << QStringList { u"MQTT_Client_ID=\u0007"_s, u"NTP_Poll_Time="_s } << 618;
}

// Poll time is set to 0 first, so a row's expected code comes only from its own changes.
void TestParameterValidation::firstFaultWins()
{
    QFETCH(QStringList, changes);
    QFETCH(int, expected);

    ParameterSet values = ParameterSet::newConfiguration();
    values.setText(u"NTP_Poll_Time", u"0"_s);
    applyChanges(values, changes);
    QCOMPARE(Controllo_Dati(values), expected);
}

void TestParameterValidation::addedTextsAreInTheTable()
{
    TextTable texts;
    texts.Default_Texts();
    QCOMPARE(texts(ParameterValidation::WiFiSsidTooLongText), u"Error WiFi!! SSID must be at most 32 characters"_s);
    QCOMPARE(
        texts(ParameterValidation::WiFiPasswordTooLongText), u"Error WiFi!! Password must be at most 64 characters"_s);
}

// The ESC character makes the key's value unstorable. faultMessage appends the tag of the
// offending value to the message, and for any other code it returns the table text alone.
void TestParameterValidation::unstorableTextIsNamed()
{
    TextTable texts;
    texts.Default_Texts();
    ParameterSet values = ParameterSet::newConfiguration();
    values.setText(u"NTP_Poll_Time", u"0"_s);
    values.setText(u"TLS_Client_Auth_Key", u"-----BEGIN\u001B-----"_s);
    const int fault = Controllo_Dati(values);
    QCOMPARE(fault, ParameterValidation::UnstorableText);
    QCOMPARE(ParameterValidation::faultMessage(values, fault, texts),
             u"Error!! A value holds a control character that cannot be saved, remove it: TLS_Client_Auth_Key"_s);
    QCOMPARE(ParameterValidation::faultMessage(values, 618, texts), texts(618));
}

QTEST_GUILESS_MAIN(TestParameterValidation)
#include "test_parameter_validation.moc"
