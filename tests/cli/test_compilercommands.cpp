// qx41058-cli compile and inspect: exit statuses, messages, what compile writes, and inspect
// decoding it back (the round trip) while refusing damaged images with the offset at fault.

#include "cli/CliRun.h"
#include "core/compiler/CompilerTestSupport.h"
#include "core/compiler/ConfigurationCompiler.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QtEndian>

using namespace Qt::StringLiterals;

namespace {
// Short name for runTool, used by every test here.
CliRun run(const QStringList &arguments)
{
    return runTool(arguments);
}

// Runs inspect --json on path and parses standard output as one JSON object. On a nonzero status
// it logs standard error and still parses, so a failed inspect shows up as empty fields in the
// comparisons that follow.
QJsonObject inspectJson(const QString &path)
{
    const CliRun inspected = run({u"inspect"_s, u"--json"_s, path});
    if (inspected.status != 0)
        qWarning() << inspected.err;
    return QJsonDocument::fromJson(inspected.out.toUtf8()).object();
}

// Text fields in inspect's JSON are objects, and this takes their text member. It yields an empty
// string when the value is not such an object or has no text.
QString textOf(const QJsonValue &string)
{
    return string.toObject().value(u"text"_s).toString();
}

// QVERIFY returns only from this helper, so a failed open ends the write and records the failure,
// but the calling test keeps running.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}
}

class TestCompilerCommands : public QObject {
    Q_OBJECT

private slots:
    // Compiling the worked-example fixture must print each image's native path, two spaces and its
    // size: 2048 bytes for bank1 and 361 for bank2, with nothing on standard error. The size of
    // bank2 is checked on disk as well.
    void compileWritesBothImagesAndPrintsThem()
    {
        TemporaryProgramFolder program;
        const QString folder = copyFixture(program, u"worked-example"_s);
        const CliRun compiled = run({u"compile"_s, folder});
        QCOMPARE(compiled.status, 0);
        QCOMPARE(compiled.out, QDir::toNativeSeparators(folder + u"/bin/bank1.bin"_s) + u"  2048 bytes\n"_s
                                   + QDir::toNativeSeparators(folder + u"/bin/bank2.bin"_s) + u"  361 bytes\n"_s);
        QCOMPARE(compiled.err, QString());
        QCOMPARE(QFileInfo(folder + u"/bin/bank2.bin"_s).size(), 361);
    }

    // Status 2 is expected for usage mistakes (missing, extra or unknown arguments), 1 for a
    // folder or file that cannot be used, and 0 for help.
    void commandLines_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("says");
        QTest::newRow("compile without folder") << QStringList{u"compile"_s} << 2 << u"missing argument"_s;
        QTest::newRow("compile two folders") << QStringList{u"compile"_s, u"a"_s, u"b"_s} << 2 << u"too many arguments"_s;
        QTest::newRow("compile unknown option") << QStringList{u"compile"_s, u"--fast"_s, u"a"_s} << 2 << u"fast"_s;
        QTest::newRow("compile help") << QStringList{u"compile"_s, u"--help"_s} << 0 << u"configuration-folder"_s;
        QTest::newRow("compile no such folder") << QStringList{u"compile"_s, u"/nonexistent/conf"_s} << 1 << u"is not a folder"_s;
        QTest::newRow("inspect without file") << QStringList{u"inspect"_s} << 2 << u"missing argument"_s;
        QTest::newRow("inspect help") << QStringList{u"inspect"_s, u"--help"_s} << 0 << u"--json"_s;
        QTest::newRow("inspect no such file") << QStringList{u"inspect"_s, u"/nonexistent/bank1.bin"_s} << 1 << u"cannot read"_s;
        QTest::newRow("usage lists both") << QStringList{u"--help"_s} << 0 << u"inspect"_s;
    }

    void commandLines()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, says);
        const CliRun result = run(arguments);
        QCOMPARE(result.status, status);
        // Success text is looked for on standard output and failure text on standard error, so
        // help must be printed to standard output.
        QVERIFY2((status == 0 ? result.out : result.err).contains(says), qPrintable(result.out + result.err));
    }

    // Each row names a fixture that the compiler must refuse, plus a fragment of the refusal text.
    void compileRefusalsKeepOldImages_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("says");
        QTest::newRow("malformed topics") << u"malformed-topics"_s << u"MQTT_Set_Topic.xml"_s;
        QTest::newRow("QoS never chosen") << u"topics-empty-qos"_s << u"QoS \"\""_s;
        QTest::newRow("block too large") << u"too-large"_s << u"does not fit in the device memory of 524288 bytes"_s;
    }

    void compileRefusalsKeepOldImages()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, says);
        TemporaryProgramFolder program;
        // The too-large row names no fixture and writes its own ParGen.xml. Its NTP server URL
        // alone is 524288 bytes, the device memory size that the refusal quotes.
        const QString folder = copyFixture(program, fixture == u"too-large" ? QString() : fixture);
        if (fixture == u"too-large")
            writeFile(folder + u"/ParGen.xml"_s, "<Par_Gen><NTP_Server_URL>" + QByteArray(524288, 'n') + "</NTP_Server_URL></Par_Gen>");
        // Known contents are written to both images before compiling, so the test can prove that a
        // refused compile replaces neither file.
        writeFile(folder + u"/bin/bank1.bin"_s, "old 1");
        writeFile(folder + u"/bin/bank2.bin"_s, "old 2");
        const CliRun compiled = run({u"compile"_s, folder});
        QCOMPARE(compiled.status, 1);
        QVERIFY2(compiled.err.contains(says), qPrintable(compiled.err));
        QCOMPARE(compiled.out, QString());
        QCOMPARE(readWholeFile(folder + u"/bin/bank1.bin"_s), QByteArray("old 1"));
        QCOMPARE(readWholeFile(folder + u"/bin/bank2.bin"_s), QByteArray("old 2"));
    }

    // What inspect decodes from the files compile wrote equals what the compiler put there.
    void inspectDecodesWhatCompileWrote_data()
    {
        QTest::addColumn<QString>("fixture");
        // addRow uses the fixture name itself as the row name.
        for (const char *fixture : {"worked-example", "topics-edge", "every-text", "parameters-a", "parameters-empty"})
            QTest::addRow("%s", fixture) << QString::fromLatin1(fixture);
    }

    void inspectDecodesWhatCompileWrote()
    {
        QFETCH(QString, fixture);
        TemporaryProgramFolder program;
        const QString folder = copyFixture(program, fixture);
        // The tool writes the images to disk. A ConfigurationCompiler in this process then
        // compiles the same two files again, and its in-memory results are the reference that
        // inspect's decoding must match.
        QCOMPARE(run({u"compile"_s, folder}).status, 0);
        ConfigurationCompiler compiler;
        QVERIFY(compiler.Compile_Configuration(folder + u"/ParGen.xml"_s, folder + u"/MQTT_Set_Topic.xml"_s).ok());
        const TMQTT &mqtt = compiler.mqtt().MQTT;

        const QJsonObject bank2 = inspectJson(folder + u"/bin/bank2.bin"_s);
        QCOMPARE(bank2.value(u"image"_s).toString(), u"bank2.bin"_s);
        const QJsonObject fields = bank2.value(u"fields"_s).toObject();
        const QJsonObject connect = fields.value(u"Connect_Data"_s).toObject();
        const QJsonObject will = connect.value(u"Will"_s).toObject();
        const QJsonObject onconnect = fields.value(u"onconnect"_s).toObject();
        QCOMPARE(fields.value(u"Time_Poll"_s).toInteger(), qint64(mqtt.Time_Poll));
        QCOMPARE(fields.value(u"Server_Port"_s).toInteger(), qint64(mqtt.Server_Port));
        QCOMPARE(textOf(fields.value(u"Server_Address"_s)), mqtt.Server_Address);
        QCOMPARE(textOf(connect.value(u"ClientID"_s)), mqtt.Connect_Data.ClientID.CString);
        QCOMPARE(connect.value(u"KeepAliveInterval"_s).toInteger(), qint64(mqtt.Connect_Data.KeepAliveInterval));
        QCOMPARE(textOf(will.value(u"TopicName"_s)), mqtt.Connect_Data.Will.TopicName.CString);
        QCOMPARE(textOf(will.value(u"WillMessage"_s)), mqtt.Connect_Data.Will.WillMessage.CString);
        QCOMPARE(will.value(u"QoS"_s).toInteger(), qint64(mqtt.Connect_Data.Will.QoS));
        QCOMPARE(textOf(connect.value(u"Username"_s)), mqtt.Connect_Data.Username.CString);
        QCOMPARE(textOf(connect.value(u"Password"_s)), mqtt.Connect_Data.Password.CString);
        QCOMPARE(textOf(fields.value(u"TLS_Server_Cert"_s)), mqtt.TLS_Server_Cert);
        QCOMPARE(textOf(fields.value(u"TLS_Client_Cert"_s)), mqtt.TLS_Client_Cert);
        QCOMPARE(textOf(fields.value(u"TLS_Client_Key"_s)), mqtt.TLS_Client_Key);
        QCOMPARE(textOf(fields.value(u"TLS_Client_Key_Pass"_s)), mqtt.TLS_Client_Key_Pass);
        QCOMPARE(textOf(fields.value(u"NTP_Server_Address"_s)), mqtt.NTP_Server_Address);
        QCOMPARE(textOf(onconnect.value(u"topicName"_s)), mqtt.onconnect.topicName.CString);
        QCOMPARE(textOf(onconnect.value(u"conn_message"_s)), mqtt.onconnect.conn_message.CString);

        // Subscribe rules are compared by position. Topic and QoS come from parallel lists on the
        // compiler side and the rest from the rule data, so the JSON array must keep the
        // compiler's order.
        const QJsonArray subscribe = fields.value(u"Subscribe"_s).toArray();
        QCOMPARE(subscribe.size(), mqtt.Subscribe_Data.size());
        for (qsizetype i = 0; i < subscribe.size(); ++i) {
            const QJsonObject rule = subscribe.at(i).toObject();
            QCOMPARE(textOf(rule.value(u"Topic"_s)), mqtt.Topic_Filters.at(i).CString);
            QCOMPARE(rule.value(u"QoS"_s).toInteger(), qint64(mqtt.Topic_Filter_QoS.at(i)));
            QCOMPARE(rule.value(u"Type_SubData"_s).toInteger(), qint64(mqtt.Subscribe_Data.at(i).Type_SubData));
            QCOMPARE(rule.value(u"Position"_s).toInteger(), qint64(mqtt.Subscribe_Data.at(i).Position));
            QCOMPARE(textOf(rule.value(u"Input_Template"_s)), mqtt.Subscribe_Data.at(i).Input_Template);
            QCOMPARE(textOf(rule.value(u"Output_Template"_s)), mqtt.Subscribe_Data.at(i).Output_Template);
        }
        // Publish rules are likewise compared one to one, in the compiler's order, with both
        // counts equal.
        const QJsonArray publish = fields.value(u"Publish"_s).toArray();
        QCOMPARE(publish.size(), mqtt.Publish_Data.size());
        for (qsizetype i = 0; i < publish.size(); ++i) {
            const QJsonObject rule = publish.at(i).toObject();
            const TMQTT_Publish_Data &expected = mqtt.Publish_Data.at(i);
            QCOMPARE(textOf(rule.value(u"Description"_s)), expected.Description);
            QCOMPARE(textOf(rule.value(u"Publish_Topic"_s)), expected.Publish_Topic.CString);
            QCOMPARE(rule.value(u"Retained"_s).toInteger(), qint64(expected.Retained));
            QCOMPARE(rule.value(u"QoS"_s).toInteger(), qint64(expected.QoS));
            QCOMPARE(textOf(rule.value(u"Input_Template"_s)), expected.Input_Template);
            QCOMPARE(textOf(rule.value(u"Output_Template"_s)), expected.Output_Template);
            QCOMPARE(rule.value(u"Options"_s).toInteger(), qint64(expected.Options));
        }

        const QJsonObject bank1 = inspectJson(folder + u"/bin/bank1.bin"_s);
        QCOMPARE(bank1.value(u"image"_s).toString(), u"bank1.bin"_s);
        const QJsonObject parameters = bank1.value(u"fields"_s).toObject();
        // Parameter fields are checked against the raw bytes the compiler produced at fixed
        // offsets, read little-endian. For example, the checksum is the four bytes at 2044, which
        // are the last four of a 2048-byte image.
        const QByteArrayView image = compiler.parameterImage();
        QCOMPARE(parameters.value(u"Checksum"_s).toInteger(), qint64(qFromLittleEndian<quint32>(image.data() + 2044)));
        QCOMPARE(parameters.value(u"Baud_Rate"_s).toInteger(), qint64(qFromLittleEndian<quint32>(image.data() + 400)));
        QCOMPARE(parameters.value(u"Reprogram_Position"_s).toInteger(), qint64(qFromLittleEndian<quint16>(image.data() + 8)));
        // Formats the four bytes starting at offset as a dotted address. Each byte is taken
        // unsigned, so a byte such as 200 does not print as negative.
        const auto address = [&image](int offset) {
            return u"%1.%2.%3.%4"_s.arg(quint8(image[offset])).arg(quint8(image[offset + 1])).arg(quint8(image[offset + 2])).arg(quint8(image[offset + 3]));
        };
        QCOMPARE(parameters.value(u"Ethernet_IP"_s).toString(), address(40));
        QCOMPARE(parameters.value(u"WiFi_GAT"_s).toString(), address(1284));
        QCOMPARE(parameters.value(u"Primary_DNS"_s).toString(), address(1420));
        // Text fields are compared with their fixed slot (512 bytes at 532, or 32 at 1148) read as
        // Latin-1 up to the first zero byte. left() caps the result at the slot size.
        QCOMPARE(parameters.value(u"GSM_Text"_s).toObject().value(u"Text"_s).toString(),
                 QString::fromLatin1(image.sliced(532, 512).toByteArray().constData()).left(512));
        QCOMPARE(parameters.value(u"WiFi_SSID"_s).toString(), QString::fromLatin1(image.sliced(1148, 32).toByteArray().constData()).left(32));
    }

    // The plain listing names each field with its offset after @ and adds notes such as (no
    // gateway), (verified), or the pointer and length of bank2 texts. The leading spaces are part
    // of the expected lines, so indentation is checked too.
    void inspectPrintsNamedFieldsWithOffsets()
    {
        TemporaryProgramFolder program;
        const QString folder = copyFixture(program, u"worked-example"_s);
        QCOMPARE(run({u"compile"_s, folder}).status, 0);
        const CliRun bank1 = run({u"inspect"_s, folder + u"/bin/bank1.bin"_s});
        QCOMPARE(bank1.status, 0);
        for (const QString &line : {u"bank1.bin, 2048 bytes"_s, u"Ethernet_IP @40: 192.168.0.10"_s, u"Baud_Rate @400: 115200"_s,
                                    u"Ethernet_GAT @48: 255.255.255.255 (no gateway)"_s, u"MQTT_Block_Address @1424: 0x00080000"_s,
                                    u"  AUTHTYPE @553: \"0\""_s})
            QVERIFY2(bank1.out.contains(line), qPrintable(line));
        // Only the form of the checksum line is matched, not its number.
        QVERIFY(bank1.out.contains(QRegularExpression(u"Checksum @2044: \\d+ \\(verified\\)"_s)));
        const CliRun bank2 = run({u"inspect"_s, folder + u"/bin/bank2.bin"_s});
        QCOMPARE(bank2.status, 0);
        for (const QString &line : {u"bank2.bin, 361 bytes"_s, u"  ClientID @23: \"dev1\" (pointer 0x000800DE, length 4)"_s,
                                    u"Server_Address @8: \"10.0.0.5\" (pointer 0x000800D5)"_s, u"    Options @335: 2"_s})
            QVERIFY2(bank2.out.contains(line), qPrintable(line));
    }

    // Each row damages one freshly compiled image and gives the offset that inspect must name in
    // its refusal. A patchAt of -1 means no bytes are replaced, and a resize of -1 keeps the
    // length.
    void inspectRefusesDamagedImages_data()
    {
        QTest::addColumn<QString>("image");
        QTest::addColumn<int>("patchAt");
        QTest::addColumn<QByteArray>("patch");
        QTest::addColumn<int>("resize");
        QTest::addColumn<int>("offset");
        const auto row = [](const char *name, const char *image, int patchAt, const char *patch, int resize, int offset) {
            QTest::addRow("%s", name) << QString::fromLatin1(image) << patchAt << QByteArray::fromHex(patch) << resize << offset;
        };
        // bank1: patches after which the checksum is made right again, except the first.
        row("bank1 checksum", "bank1", 100, "FF", -1, 2044);
        row("bank1 block address", "bank1", 1424, "00 00 09 00", -1, 1424);
        row("bank1 reprogram copies differ", "bank1", 10, "FF 05", -1, 10);
        // Truncated to 2047 bytes, bank1 must be refused at offset 0. Its checksum is not
        // recomputed, because the test does that only for 2048-byte images.
        row("bank1 one byte short", "bank1", -1, "", 2047, 0);
        // bank2 of the worked example.
        row("server pointer outside the image", "bank2", 8, "00 00 09 00", -1, 8);
        row("server pointer into the header", "bank2", 8, "10 00 08 00", -1, 8);
        row("client length wrong", "bank2", 27, "05", -1, 27);
        row("client pointers differ", "bank2", 31, "DF", -1, 31);
        row("certificate length without text", "bank2", 133, "01", -1, 133);
        // This is the only patch row whose expected offset (109) differs from the patched offset
        // (97).
        row("subscribe count beyond its rule table", "bank2", 97, "09", -1, 109);
        row("negative publish count", "bank2", 113, "FF FF FF FF", -1, 113);
        row("publish table beyond the end", "bank2", 117, "22 02 08 00", -1, 117);
        row("empty-string byte not zero", "bank2", 212, "01", -1, 212);
        // Growing bank2 from 361 to 362 bytes appends one zero byte, which must be refused at 361,
        // the first offset past the compiled image.
        row("a byte after the last item", "bank2", -1, "", 362, 361);
        // Dropping the last byte must be refused at 315 (written as 290 + 25), not at the cut at
        // 360.
        row("last text cut short", "bank2", -1, "", 360, 290 + 25);
        // Cut to 100 bytes, the image must be refused at 100, exactly where the bytes run out.
        row("header cut short", "bank2", -1, "", 100, 100);
    }

    void inspectRefusesDamagedImages()
    {
        QFETCH(QString, image);
        QFETCH(int, patchAt);
        QFETCH(QByteArray, patch);
        QFETCH(int, resize);
        QFETCH(int, offset);
        TemporaryProgramFolder program;
        const QString folder = copyFixture(program, u"worked-example"_s);
        QCOMPARE(run({u"compile"_s, folder}).status, 0);
        const QString path = folder + u"/bin/"_s + image + u".bin"_s;
        QByteArray bytes = readWholeFile(path);
        // The replaced length equals the patch length, so the patch overwrites bytes in place and
        // the image keeps its size.
        if (patchAt >= 0)
            bytes.replace(patchAt, patch.size(), patch);
        // resize pads with zero bytes when growing and drops the tail when shrinking.
        if (resize >= 0)
            bytes.resize(resize, '\0');
        // For every 2048-byte bank1 except the checksum row (patchAt 100), the checksum is
        // recomputed as the plain byte sum of 0 to 2043, stored little-endian at 2044. Inspect
        // then passes the checksum and must refuse the image for the patched field itself.
        if (image == u"bank1" && patchAt != 100 && bytes.size() == 2048) {
            quint32 sum = 0;
            for (int i = 0; i < 2044; ++i)
                sum += quint8(bytes[i]);
            qToLittleEndian(sum, bytes.data() + 2044);
        }
        writeFile(path, bytes);
        const CliRun inspected = run({u"inspect"_s, path});
        QCOMPARE(inspected.status, 1);
        QCOMPARE(inspected.out, QString());
        // Only the offset prefix of the refusal is checked; the reason after the colon may read
        // anything.
        QVERIFY2(inspected.err.contains(u"refused at offset %1: "_s.arg(offset)), qPrintable(inspected.err));
    }
};

QTEST_GUILESS_MAIN(TestCompilerCommands)
#include "test_compilercommands.moc"
