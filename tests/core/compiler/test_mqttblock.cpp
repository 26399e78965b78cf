// The MQTT configuration block (bank2.bin): the empty block, the worked example byte for byte,
// the settings from ParGen.xml, the rules from MQTT_Set_Topic.xml with their edge cases, the
// reprogram subscription, UTF-8 lengths, the errors that end a run, and the size limit.

#include "core/compiler/ByteWriter.h"
#include "core/compiler/CompilerTestSupport.h"
#include "core/compiler/ConfigurationCompiler.h"
#include "core/compiler/MqttBlock.h"

#include <QTest>
#include <QtEndian>
#include <functional>

using namespace Qt::StringLiterals;

using SettingsChange = std::function<void(TMQTT &)>;
// Lets the std::function serve as a QTest data column, through addColumn<SettingsChange>.
Q_DECLARE_METATYPE(SettingsChange)

namespace {
// QByteArray::fromHex skips characters that are not hex digits, so the spaces in "D4 00 08 00"
// style text are ignored.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// Keeps the outcome together with the image and the settings the compiler held after the run; a
// failed run keeps its (empty) image too.
struct Compiled {
    CompileOutcome outcome;
    QByteArray image;
    TMQTT mqtt;
};

// Each call uses its own compiler, which ends with this function; the image is taken as a
// QByteArray so the result does not depend on it.
Compiled compileFolder(const QString &folder)
{
    ConfigurationCompiler compiler;
    Compiled result;
    result.outcome = compiler.Compile_Configuration(folder + u"/ParGen.xml"_s, folder + u"/MQTT_Set_Topic.xml"_s);
    result.image = compiler.mqttImage().toByteArray();
    result.mqtt = compiler.mqtt().MQTT;
    return result;
}

quint32 u32At(const QByteArray &image, qsizetype offset)
{
    // Reads four bytes little-endian without a bounds check; the caller must keep offset + 4
    // within the image.
    return qFromLittleEndian<quint32>(image.constData() + offset);
}

// The text a device pointer leads to, as the device reads it: up to the zero byte.
QString textAt(const QByteArray &image, quint32 pointer)
{
    // 212 is the lowest offset a text can start at: empty texts point there, and in the 213-byte
    // empty block it is the final zero byte. QString::fromUtf8 with a plain char pointer reads up
    // to that zero.
    const qsizetype offset = qsizetype(pointer) - MqttBlock::BaseAddress;
    if (offset < 212 || offset >= image.size())
        return u"<pointer outside the block>"_s;
    return QString::fromUtf8(image.constData() + offset);
}

// Writes a topics file with publishRows and subscribeRows numbered rules.
void writeTopics(const QString &path, int publishRows, int subscribeRows)
{
    // The folder of path must already exist. Publish rows are numbered from 1 with Retained "N";
    // subscribe rows have an empty Retained. All rows have QoS "0" and an empty Mnemonic.
    QByteArray xml = "<MQTT_Set_Topic><MQTT_Publish>";
    for (int i = 1; i <= publishRows; ++i)
        xml += "<row Topic=\"p/" + QByteArray::number(i) + "\" Retained=\"N\" QoS=\"0\" Mnemonic=\"\"/>";
    xml += "</MQTT_Publish><MQTT_Subscribe>";
    for (int i = 1; i <= subscribeRows; ++i)
        xml += "<row Topic=\"s/" + QByteArray::number(i) + "\" Retained=\"\" QoS=\"0\" Mnemonic=\"\"/>";
    xml += "</MQTT_Subscribe></MQTT_Set_Topic>";
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(xml);
}
}

class TestMqttBlock : public QObject {
    Q_OBJECT

private slots:
    // The temporary folder holds neither XML file, yet the compile succeeds and gives the 213-byte
    // block.
    void emptyBlockWithoutFiles()
    {
        TemporaryProgramFolder folder;
        const Compiled compiled = compileFolder(folder.path());
        QVERIFY(compiled.outcome.ok());
        QByteArray expected(213, '\0');
        const auto put = [&expected](int offset, const char *bytes) { expected.replace(offset, hex(bytes).size(), hex(bytes)); };
        // 0x800D4 is MqttBlock::BaseAddress (0x80000) + 212, the pointer every empty text gets;
        // the rule-table pointers at 101, 105, 109 and 117 hold the base itself, since there are
        // no rules.
        put(8, "D4 00 08 00");
        put(14, "4D 51 54 43");
        put(22, "04");
        put(39, "4D 51 54 57");
        for (int offset : {101, 105, 109, 117})
            put(offset, "00 00 08 00");
        for (int offset : {129, 141, 149, 161, 165})
            put(offset, "D4 00 08 00");
        // Used instead of QCOMPARE, which would print nothing useful for whole images.
        QVERIFY2(compiled.image == expected, firstDifference(compiled.image, expected).constData());
    }

    void workedExampleByteForByte()
    {
        const Compiled compiled = compileFolder(compilerFixture(u"worked-example"_s));
        QVERIFY2(compiled.outcome.ok(), qPrintable(inEnglish(compiled.outcome.failure)));

        QByteArray expected(361, '\0');
        const auto put = [&expected](int offset, const QByteArray &bytes) {
            // QVERIFY in this lambda returns only from the lambda; an offset past the expected
            // size is recorded as a failure.
            QVERIFY(offset + bytes.size() <= expected.size());
            expected.replace(offset, bytes.size(), bytes);
        };
        put(4, hex("0A 00 00 00"));                                 // Time_Poll 10
        put(8, hex("D5 00 08 00"));                                 // server text at 213
        put(12, hex("5B 07"));                                      // port 1883
        put(14, QByteArray("MQTC"));
        put(22, hex("04"));
        // A string triple holds the text's address, its length and the address again.
        put(23, hex("DE 00 08 00 04 00 00 00 DE 00 08 00"));        // ClientID at 222, 4 bytes
        put(39, QByteArray("MQTW"));
        put(97, hex("01 00 00 00 E3 00 08 00 F3 00 08 00 F7 00 08 00")); // 1 rule, tables at 227, 243, 247
        put(113, hex("01 00 00 00 22 01 08 00"));                   // 1 rule, table at 290
        for (int offset : {129, 141, 149, 161, 165})
            put(offset, hex("D4 00 08 00"));                        // empty texts point at 212
        put(169, hex("E8 03 00 00"));                               // NTP poll 1000
        put(213, QByteArray("10.0.0.5", 9));
        put(222, QByteArray("dev1", 5));
        put(227, hex("EF 00 08 00 03 00 00 00 EF 00 08 00"));       // topic triple, text at 239
        put(239, QByteArray("s/1", 4));
        put(243, hex("00 00 00 00"));                               // QoS 0
        put(247 + 12, hex("12 01 08 00 1A 01 08 00"));              // templates at 274 and 282
        put(274, QByteArray("$VALUE$", 8));
        put(282, QByteArray("$VALUE$", 8));
        put(290, hex("53 01 08 00"));                               // description at 339
        put(294, hex("55 01 08 00 03 00 00 00 55 01 08 00"));       // topic at 341
        put(306, hex("00 01 00 00 00"));                            // not retained, QoS 1
        put(311, hex("59 01 08 00 61 01 08 00"));                   // templates at 345 and 353
        put(335, hex("02 00 00 00"));                               // Options 2
        put(339, QByteArray("m", 2));
        put(341, QByteArray("t/1", 4));
        put(345, QByteArray("$VALUE$", 8));
        put(353, QByteArray("$VALUE$", 8));
        QVERIFY2(compiled.image == expected, firstDifference(compiled.image, expected).constData());
    }

    // A ParGen.xml without these settings gets the defaults 10, 1883 and 1000, and with no topics
    // the block stays at 213 bytes.
    void settingsDefaultsOfAParGenWithoutThem()
    {
        const Compiled compiled = compileFolder(compilerFixture(u"parameters-empty"_s));
        QCOMPARE(hexOf(compiled.image.mid(4, 4)), hexOf(hex("0A 00 00 00")));  // Time_Poll 10
        QCOMPARE(hexOf(compiled.image.mid(12, 2)), hexOf(hex("5B 07")));       // port 1883
        QCOMPARE(hexOf(compiled.image.mid(169, 4)), hexOf(hex("E8 03 00 00"))); // NTP poll 1000
        QCOMPARE(compiled.image.size(), 213);
    }

    void rulesAndTextsEdgeCases()
    {
        const Compiled compiled = compileFolder(compilerFixture(u"topics-edge"_s));
        QVERIFY2(compiled.outcome.ok(), qPrintable(inEnglish(compiled.outcome.failure)));
        const QByteArray &image = compiled.image;
        const TMQTT &mqtt = compiled.mqtt;

        // Every length is in UTF-8 bytes, so the block ends where a hand count says.
        QCOMPARE(image.size(), 623);
        QCOMPARE(hexOf(image.mid(8, 4)), hexOf(hex("D4 00 08 00")));   // empty server: still base + 212
        QCOMPARE(hexOf(image.mid(23, 12)), hexOf(QByteArray(12, '\0'))); // empty client identifier
        // 70000 is 0x11170; its low 16 bits, 0x1170, are stored little-endian as 70 11.
        QCOMPARE(hexOf(image.mid(12, 2)), hexOf(hex("70 11")));         // port 70000 keeps its low 16 bits
        QCOMPARE(hexOf(image.mid(169, 4)), hexOf(hex("E8 03 00 00")));  // NTP poll not a number: 1000
        QCOMPARE(mqtt.Connect_Data.Username.Len, 2);                     // "ü"
        QCOMPARE(mqtt.Connect_Data.Password.Len, 6);                     // line break kept and counted
        QCOMPARE(textAt(image, u32At(image, 85)), u"pa\r\nss"_s);
        // "-----BEGIN-----" (15) + CR LF (2) + "AB" (2) + CR LF (2) + "-----END-----" (13) = 34.
        QCOMPARE(u32At(image, 133), 34u);                                // certificate length with its CR LFs
        QCOMPARE(textAt(image, u32At(image, 129)), u"-----BEGIN-----\r\nAB\r\n-----END-----"_s);

        // Publish rules.
        QCOMPARE(mqtt.Publish_Topic_Count, 2);
        const qsizetype publish = u32At(image, 117) - MqttBlock::BaseAddress;
        // Publish rules are 49 bytes each; field is the byte offset inside a rule, for example 4
        // for the topic pointer and 45 for the format value.
        const auto publishRule = [&](int rule, int field) { return publish + rule * 49 + field; };
        QCOMPARE(textAt(image, u32At(image, publishRule(0, 4))), u"a/b"_s);  // line break stripped from a topic
        QCOMPARE(u32At(image, publishRule(0, 8)), 3u);
        QCOMPARE(image.at(publishRule(0, 16)), '\x01');                      // retained "y"
        QCOMPARE(u32At(image, publishRule(0, 17)), 2u);
        QCOMPARE(textAt(image, u32At(image, publishRule(0, 21))), u"$VALUE$"_s); // missing input template
        QCOMPARE(textAt(image, u32At(image, publishRule(0, 25))), u"xy"_s);      // stripped output template
        QCOMPARE(u32At(image, publishRule(0, 45)), 10u);                     // FormatHex "y": 2 + 8
        QCOMPARE(u32At(image, publishRule(0, 0)), MqttBlock::BaseAddress + 212); // empty description
        QCOMPARE(textAt(image, u32At(image, publishRule(1, 4))), u"é/t"_s);
        QCOMPARE(u32At(image, publishRule(1, 8)), 4u);                       // é counts two bytes
        QCOMPARE(u32At(image, publishRule(1, 21)), MqttBlock::BaseAddress + 212); // empty input template
        QCOMPARE(u32At(image, publishRule(1, 45)), 2u);
        QCOMPARE(textAt(image, u32At(image, publishRule(1, 0))), u"second"_s);

        // Subscribe rules, the reprogram subscription last.
        QCOMPARE(mqtt.Topic_Filter_Count, 4);
        QCOMPARE(u32At(image, 97), 4u);
        const qsizetype topics = u32At(image, 101) - MqttBlock::BaseAddress;
        const qsizetype qos = u32At(image, 105) - MqttBlock::BaseAddress;
        const qsizetype rules = u32At(image, 109) - MqttBlock::BaseAddress;
        // Subscribe rules are 27 bytes each, topic triples 12 and QoS entries 4, so qos + 8 is the
        // third rule's QoS.
        const auto subscribeRule = [&](int rule, int field) { return rules + rule * 27 + field; };
        QCOMPARE(u32At(image, qos + 0), 1u);
        QCOMPARE(u32At(image, qos + 8), 2u);                                  // "$2" read as hexadecimal
        QCOMPARE(u32At(image, subscribeRule(0, 8)), 8u);                      // FormatHex "Y"
        QCOMPARE(textAt(image, u32At(image, subscribeRule(0, 16))), u"a\r\nb"_s); // subscribe template keeps CR LF
        QCOMPARE(u32At(image, subscribeRule(1, 8)), 0u);
        QCOMPARE(textAt(image, u32At(image, subscribeRule(1, 12))), u"$VALUE$"_s);
        QCOMPARE(u32At(image, subscribeRule(2, 12)), MqttBlock::BaseAddress + 212);
        QCOMPARE(textAt(image, u32At(image, topics + 3 * 12)), u"re/prog"_s);
        QCOMPARE(u32At(image, topics + 3 * 12 + 4), 7u);
        QCOMPARE(u32At(image, qos + 12), 0u);
        // The reprogram subscription is the fourth rule, after the three from the file, with fixed
        // position 1535, length 1 and type 1.
        QCOMPARE(u32At(image, subscribeRule(3, 0)), 1535u); // position
        QCOMPARE(u32At(image, subscribeRule(3, 4)), 1u);    // length
        QCOMPARE(u32At(image, subscribeRule(3, 8)), 1u);    // type
        QCOMPARE(textAt(image, u32At(image, subscribeRule(3, 12))), u"$VALUE$"_s);
        QCOMPARE(textAt(image, u32At(image, subscribeRule(3, 16))), u"$VALUE$"_s);
    }

    // 60 rows are written to each section, but each count stops at 50, and the last publish rule
    // is p/50: rows after the fiftieth are dropped.
    void onlyFiftyRowsOfEachSection()
    {
        TemporaryProgramFolder folder;
        writeTopics(folder.filePath(u"MQTT_Set_Topic.xml"_s), 60, 60);
        const Compiled compiled = compileFolder(folder.path());
        QVERIFY(compiled.outcome.ok());
        QCOMPARE(u32At(compiled.image, 113), 50u);
        QCOMPARE(u32At(compiled.image, 97), 50u);
        QCOMPARE(compiled.mqtt.Publish_Data.last().Publish_Topic.CString, u"p/50"_s);
    }

    // With ParGen.xml alone, no subscribe rule is made at all. A topics file with empty sections
    // adds the reprogram subscription as the only rule.
    void reprogramSubscriptionNeedsTheTopicsFile()
    {
        TemporaryProgramFolder folder;
        QFile::copy(compilerFixture(u"topics-edge/ParGen.xml"_s), folder.filePath(u"ParGen.xml"_s));
        const Compiled compiled = compileFolder(folder.path());
        QVERIFY(compiled.outcome.ok());
        QCOMPARE(u32At(compiled.image, 97), 0u);

        writeTopics(folder.filePath(u"MQTT_Set_Topic.xml"_s), 0, 0);
        const Compiled withFile = compileFolder(folder.path());
        QCOMPARE(u32At(withFile.image, 97), 1u);
        QCOMPARE(withFile.mqtt.Subscribe_Data.constFirst().Position, 1535u);
    }

    void filesThatEndTheRun_data()
    {
        QTest::addColumn<QString>("fixture");
        // Every fragment must appear in the English failure text; parse errors give a line and a
        // column, and row numbers count from 1 within their section.
        QTest::addColumn<QStringList>("fragments");
        QTest::newRow("ParGen.xml not well-formed")
            << u"malformed-pargen"_s << QStringList{u"ParGen.xml"_s, u"line 2"_s, u"column"_s};
        QTest::newRow("topics not well-formed")
            << u"malformed-topics"_s << QStringList{u"MQTT_Set_Topic.xml"_s, u"line 3"_s, u"column"_s};
        QTest::newRow("publish QoS never chosen")
            << u"topics-empty-qos"_s << QStringList{u"MQTT_Set_Topic.xml"_s, u"QoS \"\""_s, u"row 2 of MQTT_Publish"_s};
        QTest::newRow("subscribe QoS not a number")
            << u"topics-qos-not-number"_s << QStringList{u"QoS \"one\""_s, u"row 1 of MQTT_Subscribe"_s};
        QTest::newRow("publish row without Mnemonic")
            << u"topics-no-mnemonic"_s << QStringList{u"row 1 of MQTT_Publish has no attribute Mnemonic"_s};
        QTest::newRow("subscribe row without Topic")
            << u"topics-subscribe-no-topic"_s << QStringList{u"row 2 of MQTT_Subscribe has no attribute Topic"_s};
        QTest::newRow("no subscribe section")
            << u"topics-no-subscribe"_s << QStringList{u"MQTT_Set_Topic.xml"_s, u"MQTT_Subscribe is missing"_s};
    }

    void filesThatEndTheRun()
    {
        QFETCH(QString, fixture);
        QFETCH(QStringList, fragments);
        ConfigurationCompiler compiler;
        const QString folder = compilerFixture(fixture);
        const CompileOutcome outcome = compiler.Compile_Configuration(folder + u"/ParGen.xml"_s, folder + u"/MQTT_Set_Topic.xml"_s);
        QVERIFY(!outcome.ok());
        const QString failure = inEnglish(outcome.failure);
        for (const QString &fragment : fragments)
            QVERIFY2(failure.contains(fragment), qPrintable(failure));
        // A run that fails leaves both images empty, so there is nothing to write.
        QVERIFY(compiler.parameterImage().isEmpty());
        QVERIFY(compiler.mqttImage().isEmpty());
    }

    void utf8LengthsAndBytes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ascii") << u"t/1"_s << QByteArray("t/1");
        QTest::newRow("two-byte") << u"é"_s << hex("C3 A9");
        QTest::newRow("three-byte") << u"€"_s << hex("E2 82 AC");
        QTest::newRow("surrogate pair") << u"a\U0001F600"_s << hex("61 F0 9F 98 80");
        QTest::newRow("eight ascii") << u"abcdefgh"_s << QByteArray("abcdefgh");
        QTest::newRow("non-ascii after a group of four") << u"abcdé"_s << QByteArray("abcd") + hex("C3 A9");
        QTest::newRow("non-ascii inside a group") << u"abcdefg€xyz1234"_s << QByteArray("abcdefg") + hex("E2 82 AC") + QByteArray("xyz1234");
        QTest::newRow("pair across a group") << u"abc\U0001F600defgh"_s << QByteArray("abc") + hex("F0 9F 98 80") + QByteArray("defgh");
        // A lone surrogate cannot be UTF-8; it becomes U+FFFD, and its length counts that.
        QTest::newRow("lone high surrogate") << QString(QChar(0xD800)) + u"x"_s << hex("EF BF BD 78");
        QTest::newRow("lone low surrogate at the end") << u"x"_s + QChar(0xDC00) << hex("78 EF BF BD");
    }

    void utf8LengthsAndBytes()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        // utf8Length must count exactly the bytes putUtf8 writes, and putUtf8 returns that count.
        QCOMPARE(utf8Length(text), bytes.size());
        QByteArray written(bytes.size(), '\0');
        ByteWriter writer(written);
        QCOMPARE(writer.putUtf8(0, text), qint64(bytes.size()));
        QCOMPARE(hexOf(written), hexOf(bytes));
        // At offset 1 the text needs one byte more than the buffer has: the call returns -1, marks
        // the writer as overflowed and changes no byte.
        QCOMPARE(writer.putUtf8(1, text), qint64(-1)); // one byte short: refused whole
        QVERIFY(writer.overflowed());
        QCOMPARE(hexOf(written), hexOf(bytes));
    }

    void stripLineBreaks()
    {
        // CR and LF are removed wherever they are and in any order; spaces, even at the ends, are
        // kept.
        QCOMPARE(MqttBlock::Strip_Line_Breaks(u"\r\na\rb\nc\n\r"_s), u"abc"_s);
        QCOMPARE(MqttBlock::Strip_Line_Breaks(u" a b "_s), u" a b "_s);
    }

    void blockSizeLimit_data()
    {
        QTest::addColumn<int>("serverLength");
        QTest::addColumn<bool>("fits");
        // 213 header bytes + the server text + its zero byte.
        QTest::newRow("exactly 524288 bytes") << 524288 - 214 << true;
        QTest::newRow("one byte more") << 524288 - 213 << false;
    }

    void blockSizeLimit()
    {
        QFETCH(int, serverLength);
        QFETCH(bool, fits);
        TemporaryProgramFolder folder;
        folder.writeFile(u"ParGen.xml"_s, "<Par_Gen><MQTT_Server_URL>" + QByteArray(serverLength, 'h') + "</MQTT_Server_URL></Par_Gen>");
        ConfigurationCompiler compiler;
        const CompileOutcome outcome = compiler.Compile_Configuration(folder.filePath(u"ParGen.xml"_s), folder.filePath(u"MQTT_Set_Topic.xml"_s));
        if (fits) {
            QVERIFY(outcome.ok());
            QCOMPARE(compiler.mqttImage().size(), 524288);
        } else {
            // The failure gives the size the block would have had: one byte over the limit.
            QCOMPARE(outcome.failure, UserText(ConfigurationCompiler::BlockTooLargeText).arg(524289));
            QVERIFY(compiler.mqttImage().isEmpty());
        }
    }

    void writeStaysInsideItsBuffer()
    {
        MqttBlock block;
        block.MQTT.Server_Address = u"10.0.0.5"_s;
        block.Layout_MQTT_Block();
        QCOMPARE(block.blockLength(), 222);

        QByteArray buffer(300, '\x5A');
        // Written at 78, the 222-byte block ends exactly at the buffer's end, 300, and the call
        // returns that end; the 78 bytes before it stay as they were.
        QCOMPARE(block.Write_MQTT_Block(MqttBlock::BaseAddress, buffer, 78), std::optional<qint64>(300));
        QCOMPARE(buffer.left(78), QByteArray(78, '\x5A'));
        // At 79 the block would end at 301, past the 300-byte buffer, so nothing is written.
        QCOMPARE(block.Write_MQTT_Block(MqttBlock::BaseAddress, buffer, 79), std::nullopt);

        // A block changed after its layout would not match its pointers: it is refused, and
        // nothing is written past its laid-out length.
        block.MQTT.Server_Address = u"10.0.0.50"_s;
        QByteArray guarded(400, '\x5A');
        // Laid out for 222 bytes, the changed block would need one byte more; the call refuses,
        // and no byte from 222 on is touched.
        QCOMPARE(block.Write_MQTT_Block(MqttBlock::BaseAddress, guarded, 0), std::nullopt);
        QCOMPARE(guarded.mid(222), QByteArray(400 - 222, '\x5A'));
    }

    // The writing checks every item against its place in the layout, not only the block's
    // length: changes that keep the length still leave pointers, lengths or counts stale.
    void changeAfterLayoutIsRefused_data()
    {
        QTest::addColumn<SettingsChange>("change");
        QTest::newRow("texts moved, length kept") << SettingsChange([](TMQTT &mqtt) {
            // Together with the ClientID one character longer, the server one character shorter
            // keeps the total length but moves the ClientID text.
            mqtt.Server_Address = u"10.0.0.5"_s;
            mqtt.Connect_Data.ClientID.CString = u"dev12"_s;
        });
        QTest::newRow("a text's length") << SettingsChange([](TMQTT &mqtt) { mqtt.TLS_Server_Cert_Len = 3; });
        QTest::newRow("a triple's address") << SettingsChange([](TMQTT &mqtt) { mqtt.Connect_Data.ClientID.Address += 1; });
        QTest::newRow("a template pointer") << SettingsChange([](TMQTT &mqtt) { mqtt.Subscribe_Data[0].Output_Template_Add = MqttOffsets::EmptyString; });
        QTest::newRow("a table pointer") << SettingsChange([](TMQTT &mqtt) { mqtt.Publish_Data_Add = 0; });
        QTest::newRow("a count") << SettingsChange([](TMQTT &mqtt) { mqtt.Topic_Filter_Count = 2; });
        QTest::newRow("an empty text given an address") << SettingsChange([](TMQTT &mqtt) { mqtt.Connect_Data.Username.Address = 213; });
    }

    void changeAfterLayoutIsRefused()
    {
        QFETCH(SettingsChange, change);
        MqttBlock block;
        // One item of each kind is present, so every change in the data rows hits something the
        // layout placed.
        block.MQTT.Server_Address = u"10.0.0.50"_s;
        block.MQTT.Connect_Data.ClientID.CString = u"dev1"_s;
        block.MQTT.TLS_Server_Cert = u"cert"_s;
        block.MQTT.Topic_Filters = {TMQTTString{u"s/1"_s}};
        block.MQTT.Topic_Filter_QoS = {0};
        block.MQTT.Subscribe_Data = {TMQTT_Subscribe_Data{}};
        block.MQTT.Subscribe_Data[0].Input_Template = u"$VALUE$"_s;
        block.MQTT.Subscribe_Data[0].Output_Template = u"$VALUE$"_s;
        block.MQTT.Publish_Data = {TMQTT_Publish_Data{}};
        block.MQTT.Publish_Data[0].Description = u"m"_s;
        block.MQTT.Publish_Data[0].Publish_Topic.CString = u"t/1"_s;
        block.Layout_MQTT_Block();
        QByteArray buffer(1024, '\0');
        // The write before the change succeeds, so any refusal afterwards comes from the change
        // alone.
        QCOMPARE(block.Write_MQTT_Block(MqttBlock::BaseAddress, buffer, 0), std::optional<qint64>(block.blockLength()));

        change(block.MQTT);
        QCOMPARE(block.Write_MQTT_Block(MqttBlock::BaseAddress, buffer, 0), std::nullopt);
        // Laid out again, it is a block like any other.
        block.Layout_MQTT_Block();
        QCOMPARE(block.Write_MQTT_Block(MqttBlock::BaseAddress, buffer, 0), std::optional<qint64>(block.blockLength()));
    }

    // The topics-edge fixture fills the compiler with rules, long texts and settings; then a run
    // on a folder without files must give the same images as a fresh compiler.
    void nothingOfAnEarlierRunRemains()
    {
        TemporaryProgramFolder folder;
        ConfigurationCompiler reused;
        const QString edge = compilerFixture(u"topics-edge"_s);
        QVERIFY(reused.Compile_Configuration(edge + u"/ParGen.xml"_s, edge + u"/MQTT_Set_Topic.xml"_s).ok());
        QVERIFY(reused.Compile_Configuration(folder.filePath(u"ParGen.xml"_s), folder.filePath(u"MQTT_Set_Topic.xml"_s)).ok());
        ConfigurationCompiler fresh;
        QVERIFY(fresh.Compile_Configuration(folder.filePath(u"ParGen.xml"_s), folder.filePath(u"MQTT_Set_Topic.xml"_s)).ok());
        QCOMPARE(reused.mqttImage(), fresh.mqttImage());
        QCOMPARE(reused.parameterImage(), fresh.parameterImage());
    }
};

// Uses a QCoreApplication, so the test runs without a display.
QTEST_GUILESS_MAIN(TestMqttBlock)
#include "test_mqttblock.moc"
