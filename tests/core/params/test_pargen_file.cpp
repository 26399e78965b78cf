/*
 * Checks ParGenFile, which loads and saves the general parameter file ParGen.xml as a
 * ParameterSet. Each test works in its own TemporaryProgramFolder and writes either a document or
 * a ParameterSet there. It reads the result back with ParGenFile::read and compares the values as
 * text through encodedValue, so text, index, flag and choice values share one column type. A
 * ParGenReading tells a good file, a damaged one and a missing one apart through ok(), error and
 * fileMissing. ParGenFile::write returns an empty UserText on success and otherwise a message
 * naming the file.
 */
#include "common/ParamsTestSupport.h"
#include "common/TestSupport.h"
#include "core/params/ParGenFile.h"

#include "core/base/XmlTree.h"

#include <QFile>
#include <QtTest>

using namespace Qt::StringLiterals;

// QtTest runs each private slot as a test; a slot with a _data partner runs once per row added
// there, and QFETCH takes that row's columns by name and type.
class TestParGenFile : public QObject {
    Q_OBJECT

private slots:
    void newConfigurationIsWrittenExactly();
    void everyValueSurvivesSaveAndLoad();
    void valuesFallBackOneByOne_data();
    void valuesFallBackOneByOne();
    void documentShapes_data();
    void documentShapes();
    void notWellFormedIsAnError_data();
    void notWellFormedIsAnError();
    void failedWriteKeepsTheOldFile();
    void writeIntoMissingFolderIsReported();
};

void TestParGenFile::newConfigurationIsWrittenExactly()
{
    TemporaryProgramFolder folder;
    const QString path = folder.filePath(u"ParGen.xml"_s);

    // A file that does not exist is not an error: ok() holds, fileMissing is set and the values
    // are those of a new configuration, such as a send time of 10 and WiFi channel index 1.
    const ParGenReading reading = ParGenFile::read(path);
    QVERIFY(reading.ok());
    QVERIFY(reading.fileMissing);
    QCOMPARE(reading.values.text(u"MQTT_ASync_Send_Time"), u"10"_s);
    QCOMPARE(reading.values.index(u"WiFi_Channel"), 1);
    QCOMPARE(reading.values.index(u"WiFi_Max_Client"), 0);

    QCOMPARE(ParGenFile::write(reading.values, path), UserText());
    // The fixture holds the exact bytes of a freshly written new configuration, so any change to
    // element order, spacing or the version comment fails here; the isEmpty check guards against a
    // fixture that read as empty.
    const QByteArray expected = readWholeFile(QStringLiteral(QX_FIXTURES_DIR "/params/ParGen-new-configuration.xml"));
    QVERIFY(!expected.isEmpty());
    QByteArray written = readWholeFile(path);
    // QDom ends the document with one line break after the trailing comment.
    if (written.endsWith('\n'))
        written.chop(1);
    QCOMPARE(written, expected);
}

void TestParGenFile::everyValueSurvivesSaveAndLoad()
{
    TemporaryProgramFolder folder;
    const QString path = folder.filePath(u"ParGen.xml"_s);
    const ParameterSet saved = everyValueChanged();
    QCOMPARE(ParGenFile::write(saved, path), UserText());

    const ParGenReading reading = ParGenFile::read(path);
    QVERIFY2(reading.ok(), qPrintable(inEnglish(reading.error)));
    QVERIFY(!reading.fileMissing);
    // Comparing tag by tag first makes a failure name the parameter that did not survive; the
    // operator== check then covers the whole set.
    for (const ParameterDefinition &definition : ParameterSet::definitions())
        QCOMPARE(encodedValue(reading.values, definition.tag), encodedValue(saved, definition.tag));
    QVERIFY(reading.values == saved);

    // The file itself: the elements in their fixed order, no declaration, the version comment last.
    const QByteArray bytes = readWholeFile(path);
    // There is no XML declaration: the file opens directly with the root and the first parameter
    // element.
    QVERIFY(bytes.startsWith("<Par_Gen><Select_Device>"));
    QVERIFY(bytes.trimmed().endsWith("</Par_Gen><!--SW_VERSION = 1.006-->"));
    // An index with no selection is written as -1, here for the baud rate.
    QVERIFY(bytes.contains("<SERIAL_BAUDRATE>-1</SERIAL_BAUDRATE>"));
    const XmlReadResult parsed = readXmlFile(path);
    QVERIFY(parsed.root);
    QCOMPARE(parsed.root->children.size(), ParameterSet::Count);
    for (int at = 0; at < ParameterSet::Count; ++at)
        QCOMPARE(parsed.root->children.at(at).name, ParameterSet::definitions().at(at).tag);
}

void TestParGenFile::valuesFallBackOneByOne_data()
{
    QTest::addColumn<QString>("tag");
    // The element's content; a null text leaves the element out.
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("expected");

    // A missing element gets its own fallback, not the new-configuration value: an absent send
    // time reads as empty although a missing file gives 10, while an absent Ethernet_IP1 reads as
    // 192.
    QTest::newRow("send time missing: empty, not 10") << u"MQTT_ASync_Send_Time"_s << QString() << u""_s;
    QTest::newRow("text missing: default") << u"Ethernet_IP1"_s << QString() << u"192"_s;
    QTest::newRow("text empty: empty") << u"Ethernet_IP1"_s << u""_s << u""_s;
    QTest::newRow("text with blanks kept") << u"Eth_Conn_Device_Name"_s << u"  name  "_s << u"  name  "_s;
    QTest::newRow("text with elements: default") << u"Ethernet_IP2"_s << u"<b>1</b>"_s << u"168"_s;
    QTest::newRow("text escaped CR LF") << u"MQTT_Password"_s << u"a&#xd;\nb"_s << u"a\r\nb"_s;

    // Indexes fall back to the default when not a number, empty or followed by a blank, but
    // leading blanks and a $ hexadecimal prefix are accepted; a number outside the item list, e.g.
    // 12 where the last WiFi channel index is 11, or a negative one gives -1.
    QTest::newRow("index not a number: default") << u"SERIAL_BAUDRATE"_s << u"fast"_s << u"7"_s;
    QTest::newRow("index empty: default") << u"WiFi_Channel"_s << u""_s << u"1"_s;
    QTest::newRow("index trailing blank: default") << u"SERIAL_DATABITS"_s << u"0 "_s << u"1"_s;
    QTest::newRow("index out of range: no selection") << u"SERIAL_BAUDRATE"_s << u"9"_s << u"-1"_s;
    QTest::newRow("index negative: no selection") << u"Select_Device"_s << u"-2"_s << u"-1"_s;
    QTest::newRow("index last item") << u"WiFi_Channel"_s << u"11"_s << u"11"_s;
    QTest::newRow("index past translated list") << u"WiFi_Channel"_s << u"12"_s << u"-1"_s;
    QTest::newRow("index hexadecimal") << u"SERIAL_BAUDRATE"_s << u"$3"_s << u"3"_s;
    QTest::newRow("index leading blanks") << u"WiFi_Max_Client"_s << u"  9"_s << u"9"_s;
    QTest::newRow("index with elements: default") << u"SERIAL_DATABITS"_s << u"<i>0</i>"_s << u"1"_s;

    // Some flags accept only the exact text 1, so 01, a leading blank and true give 0; others are
    // read as an integer, so 01 and $1 give 1 while 2, text or child elements give 0.
    QTest::newRow("exact flag 1") << u"Eth_Conn_DHCP_Cable"_s << u"1"_s << u"1"_s;
    QTest::newRow("exact flag 01") << u"Eth_Conn_DHCP_Cable"_s << u"01"_s << u"0"_s;
    QTest::newRow("exact flag blank 1") << u"MQTT_WillFlag"_s << u" 1"_s << u"0"_s;
    QTest::newRow("exact flag true") << u"Ethernet_EN_GAT"_s << u"true"_s << u"0"_s;
    QTest::newRow("integer flag 01") << u"TLS_Enable"_s << u"01"_s << u"1"_s;
    QTest::newRow("integer flag $1") << u"WiFi_EN_DHCP"_s << u"$1"_s << u"1"_s;
    QTest::newRow("integer flag 2") << u"TLS_En_Client_Auth"_s << u"2"_s << u"0"_s;
    QTest::newRow("integer flag text") << u"TLS_Enable"_s << u"yes"_s << u"0"_s;
    QTest::newRow("integer flag with elements") << u"WiFi_EN_Gateway"_s << u"<v>1</v>"_s << u"0"_s;

    // The authentication type is matched regardless of case and returned in its stored spelling;
    // anything else, including empty or missing, gives None.
    QTest::newRow("auth lower case") << u"GSM_GPRS_AUTHTYPE"_s << u"pap or chap"_s << u"PAP or CHAP"_s;
    QTest::newRow("auth mixed case") << u"GSM_GPRS_AUTHTYPE"_s << u"cHaP"_s << u"CHAP"_s;
    QTest::newRow("auth unknown") << u"GSM_GPRS_AUTHTYPE"_s << u"MSCHAP"_s << u"None"_s;
    QTest::newRow("auth empty") << u"GSM_GPRS_AUTHTYPE"_s << u""_s << u"None"_s;
    QTest::newRow("auth missing") << u"GSM_GPRS_AUTHTYPE"_s << QString() << u"None"_s;
}

void TestParGenFile::valuesFallBackOneByOne()
{
    QFETCH(QString, tag);
    QFETCH(QString, content);
    QFETCH(QString, expected);

    TemporaryProgramFolder folder;
    // A neighbour with a value of its own shows that one value's fallback touches no other.
    QString document = u"<Par_Gen><NTP_Poll_Time>60</NTP_Poll_Time>"_s;
    if (!content.isNull())
        document += u"<%1>%2</%1>"_s.arg(tag, content);
    document += u"</Par_Gen>"_s;
    const QString path = folder.writeFile(u"ParGen.xml"_s, document.toUtf8());

    const ParGenReading reading = ParGenFile::read(path);
    QVERIFY2(reading.ok(), qPrintable(inEnglish(reading.error)));
    QCOMPARE(encodedValue(reading.values, tag), expected);
    QCOMPARE(reading.values.text(u"NTP_Poll_Time"), u"60"_s);
}

void TestParGenFile::documentShapes_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("expected");

    // With a repeated element the first one counts; unknown elements are skipped, the root's name
    // is not checked, and a byte-order mark and CDATA are read as shown.
    QTest::newRow("first of two equal elements wins")
        << QByteArray("<Par_Gen><Ethernet_IP4>20</Ethernet_IP4><Ethernet_IP4>30</Ethernet_IP4></Par_Gen>")
        << u"Ethernet_IP4"_s << u"20"_s;
    QTest::newRow("unknown elements ignored")
        << QByteArray("<Par_Gen><Foo>1</Foo><WiFi_SSID>net</WiFi_SSID><Bar><x/></Bar></Par_Gen>") << u"WiFi_SSID"_s
        << u"net"_s;
    QTest::newRow("root name not examined")
        << QByteArray("<Other><WiFi_SSID>net</WiFi_SSID></Other>") << u"WiFi_SSID"_s << u"net"_s;
    QTest::newRow("indented file") << QByteArray("<Par_Gen>\r\n  <SERIAL_PARITY>2</SERIAL_PARITY>\r\n</Par_Gen>\r\n")
                                   << u"SERIAL_PARITY"_s << u"2"_s;
    QTest::newRow("declaration before the root")
        << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Par_Gen><SERIAL_PARITY>2</SERIAL_PARITY></Par_Gen>")
        << u"SERIAL_PARITY"_s << u"2"_s;
    QTest::newRow("comment before the root")
        << QByteArray("<!--SW_VERSION = 1.006--><Par_Gen><SERIAL_PARITY>1</SERIAL_PARITY></Par_Gen>")
        << u"SERIAL_PARITY"_s << u"1"_s;
    QTest::newRow("byte-order mark") << QByteArray(
        "\xEF\xBB\xBF<Par_Gen><WiFi_SSID>r\xC3\xA9seau</WiFi_SSID></Par_Gen>")
                                     << u"WiFi_SSID"_s << u"r\u00e9seau"_s;
    QTest::newRow("CDATA section") << QByteArray("<Par_Gen><MQTT_Password><![CDATA[a<b]]></MQTT_Password></Par_Gen>")
                                   << u"MQTT_Password"_s << u"a<b"_s;
}

void TestParGenFile::documentShapes()
{
    QFETCH(QByteArray, document);
    QFETCH(QString, tag);
    QFETCH(QString, expected);

    TemporaryProgramFolder folder;
    const ParGenReading reading = ParGenFile::read(folder.writeFile(u"ParGen.xml"_s, document));
    QVERIFY2(reading.ok(), qPrintable(inEnglish(reading.error)));
    QCOMPARE(encodedValue(reading.values, tag), expected);
}

void TestParGenFile::notWellFormedIsAnError_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QString>("where");

    // The where column is text the error must contain, the position of the first damage; for an
    // empty file it is empty and so matches any message.
    QTest::newRow("unclosed element") << QByteArray(
        "<Par_Gen>\n<Select_Device>1</Select_Device>\n<WiFi_SSID>x</Par_Gen>")
                                      << u"(line 3, column"_s;
    QTest::newRow("damage after the root") << QByteArray("<Par_Gen></Par_Gen><") << u"(line 1, column"_s;
    QTest::newRow("empty file") << QByteArray() << u""_s;
}

void TestParGenFile::notWellFormedIsAnError()
{
    QFETCH(QByteArray, document);
    QFETCH(QString, where);

    TemporaryProgramFolder folder;
    const QString path = folder.writeFile(u"ParGen.xml"_s, document);
    const ParGenReading reading = ParGenFile::read(path);
    QVERIFY(!reading.ok());
    // A file that exists but does not parse is kept apart from a missing one: fileMissing stays
    // false.
    QVERIFY(!reading.fileMissing);
    QVERIFY2(inEnglish(reading.error).contains(where), qPrintable(inEnglish(reading.error)));
    QVERIFY2(inEnglish(reading.error).contains(u"ParGen.xml"_s), qPrintable(inEnglish(reading.error)));
}

void TestParGenFile::failedWriteKeepsTheOldFile()
{
    TemporaryProgramFolder folder;
    const QByteArray old = "<Par_Gen><WiFi_SSID>old</WiFi_SSID></Par_Gen>";
    const QString path = folder.writeFile(u"ParGen.xml"_s, old);

    QString failure;
    {
        // While diskFull exists the write runs out of room part way; the block ends it before the
        // old file is read back.
        const FileSizeLimit diskFull(1000);
        failure = inEnglish(ParGenFile::write(everyValueChanged(), path));
    }
    QVERIFY(!failure.isEmpty());
    QVERIFY2(failure.contains(u"ParGen.xml"_s), qPrintable(failure));
    // The earlier content is left byte for byte, and no other file remains beside it.
    QCOMPARE(readWholeFile(path), old);
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList { u"ParGen.xml"_s });
}

void TestParGenFile::writeIntoMissingFolderIsReported()
{
    TemporaryProgramFolder folder;
    const QString path = folder.filePath(u"gone/ParGen.xml"_s);
    // write does not create a missing folder: it reports a failure and leaves no file at the path.
    const UserText failure = ParGenFile::write(ParameterSet::newConfiguration(), path);
    QVERIFY(!failure.isEmpty());
    QVERIFY(!QFile::exists(path));
}

QTEST_GUILESS_MAIN(TestParGenFile)
#include "test_pargen_file.moc"
