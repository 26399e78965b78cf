// The parameter block (bank1.bin): its reset image, every field read from ParGen.xml with its
// conversion and default, the GSM text and the checksum.

#include "core/compiler/CompilerTestSupport.h"
#include "core/compiler/ConfigurationCompiler.h"
#include "core/compiler/ParameterBlock.h"

#include <QTest>
#include <QtEndian>

using namespace Qt::StringLiterals;

namespace {
// Compiles the folder's ParGen.xml and MQTT_Set_Topic.xml and returns the 2048-byte parameter
// image. A failed compile only logs a warning and the image is still returned, so an empty folder
// yields the reset image.
QByteArray compileParameters(const QString &folder)
{
    ConfigurationCompiler compiler;
    const CompileOutcome outcome = compiler.Compile_Configuration(folder + u"/ParGen.xml"_s, folder + u"/MQTT_Set_Topic.xml"_s);
    if (!outcome.ok())
        qWarning() << inEnglish(outcome.failure);
    return compiler.parameterImage().toByteArray();
}

QByteArray hex(const char *text)
{
    // QByteArray::fromHex skips characters that are not hex digits, so the spaced byte lists in
    // the rows parse as written.
    return QByteArray::fromHex(text);
}

QByteArray zeros(int count)
{
    return QByteArray(count, '\0');
}
}

class TestParameterBlock : public QObject {
    Q_OBJECT

private slots:
    // An empty program folder shows what the block holds before any ParGen value is applied.
    void resetImageWithoutParGen()
    {
        TemporaryProgramFolder folder;
        const QByteArray image = compileParameters(folder.path());
        QCOMPARE(image.size(), 2048);

        // The expected image starts all zero and only the listed ranges are overwritten. Any stray
        // nonzero byte elsewhere fails the comparison, and firstDifference reports where the
        // images part.
        QByteArray expected(2048, '\0');
        const auto put = [&expected](int offset, const QByteArray &bytes) { expected.replace(offset, bytes.size(), bytes); };
        put(0, hex("90 D0 03 00 90 D0 03 00"));   // 250000, 250000
        put(12, hex("80 25 00 00"));              // 9600
        put(40, hex("C0 A8 02 CD FF FF FF 00 FF FF FF FF"));
        put(52, hex("10 27 11 27 11 27"));        // 10000, 10001, 10001
        put(436, hex("08 08 08 08 08 08 08 08")); // data bits and the seven fixed eights
        put(1424, hex("00 00 08 00"));            // the MQTT block address
        put(2044, hex("8A 0D 00 00"));            // checksum 3466
        QVERIFY2(image == expected, firstDifference(image, expected).constData());
    }

    // Each row compiles one fixture and compares only the bytes at its offset, for the length of
    // its expected value. A row therefore pins one field without depending on its neighbours.
    void fieldsFromParGen_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QByteArray>("expected");

        const auto row = [](const char *name, const char *fixture, int offset, const QByteArray &expected) {
            QTest::addRow("%s", name) << QString::fromLatin1(fixture) << offset << expected;
        };
        // Addresses and gateways.
        row("ethernet address", "parameters-a", 40, hex("C0 A8 01 32"));
        row("ethernet mask", "parameters-a", 44, hex("FF FF 00 00"));
        row("gateway used when enabled", "parameters-a", 48, hex("0A 00 00 01"));
        row("gateway none when disabled", "parameters-b", 48, hex("FF FF FF FF"));
        row("gateway none when the switch is missing", "parameters-empty", 48, hex("FF FF FF FF"));
        row("missing address takes the file default, not the reset image", "parameters-empty", 40, hex("C0 A8 00 0A"));
        row("empty, non-numeric, hex and too large octets", "parameters-b", 40, hex("C0 A8 10 2C"));
        row("element with children counts as missing", "parameters-b", 44, hex("FF FF FF 00"));
        row("wifi gateway used when enabled", "parameters-b", 1284, hex("0A 00 00 FE"));
        row("wifi gateway none when switch missing", "parameters-a", 1284, hex("FF FF FF FF"));
        row("wifi address default", "parameters-a", 1276, hex("C0 A8 00 64 FF FF FF 00"));
        row("second wifi block always zero", "parameters-a", 1288, zeros(12));
        // DNS.
        row("primary dns when enabled", "parameters-a", 1420, hex("01 01 01 01"));
        row("secondary dns default when enabled", "parameters-a", 1340, hex("08 08 04 04"));
        row("primary dns zero when disabled", "parameters-b", 1420, zeros(4));
        row("secondary dns zero when disabled", "parameters-b", 1340, zeros(4));
        row("dhcp flags both", "parameters-a", 1256, hex("03 00"));
        row("dhcp flags none", "parameters-b", 1256, hex("00 00"));
        // Serial line.
        row("RS232 when SERIAL_SERIAL is 0", "parameters-a", 97, hex("01"));
        row("RS485 when SERIAL_SERIAL is 1", "parameters-b", 97, hex("00"));
        row("RS485 when SERIAL_SERIAL is missing", "parameters-empty", 97, hex("00"));
        row("baud index 3", "parameters-a", 400, hex("80 25 00 00"));
        // Indices outside the list (8 and -1) give the same bytes as index 3. A non-numeric or
        // missing baud value gives a different value.
        row("baud index 8 beyond the list", "parameters-b", 400, hex("80 25 00 00"));
        row("baud index -1", "parameters-c", 400, hex("80 25 00 00"));
        row("baud not a number", "parameters-d", 400, hex("00 C2 01 00"));
        row("baud missing", "parameters-empty", 400, hex("00 C2 01 00"));
        row("parity", "parameters-a", 424, hex("02"));
        row("first of two same elements wins", "parameters-b", 424, hex("01"));
        row("stop bits 1 stored as 2", "parameters-a", 430, hex("02"));
        row("stop bits 0", "parameters-c", 430, hex("00"));
        row("data bits 0 means 7", "parameters-a", 436, hex("07"));
        row("data bits 1 means 8", "parameters-b", 436, hex("08"));
        row("data bits not 0 means 8", "parameters-c", 436, hex("08"));
        row("fixed eights untouched", "parameters-a", 437, hex("08 08 08 08 08 08 08"));
        // Texts in fixed fields.
        row("device name cut to 31 characters", "parameters-a", 1300, QByteArray("ABCDEFGHIJKLMNOPQRSTUVWXYZ01234") + zeros(1));
        row("device name 8-bit, low byte above U+00FF", "parameters-b", 1300, hex("47 61 74 65 20 E9 20 A9 20 AC 00"));
        // The 51 bytes read from 1148 run into the password field at 1180. A full 32-byte SSID
        // gets no terminator, and the password's bytes follow it directly.
        row("SSID cut to its 32 bytes", "parameters-a", 1148, QByteArray("SSID-OF-FORTY-CHARACTERS-0123456password-of-seventy"));
        // The password fills all 64 bytes, and the zero byte right after them, at 1244, is checked
        // as well.
        row("password cut to its 64 bytes", "parameters-a", 1180,
            QByteArray("password-of-seventy-characters-0123456789-0123456789-0123456789-") + zeros(1));
        // Remote reprogramming.
        row("reprogram position both copies", "parameters-a", 8, hex("FF 05 FF 05"));
        row("reprogram switch only on exact 1", "parameters-b", 8, zeros(4));
        row("reprogram value", "parameters-a", 131, hex("C8"));
        // Wi-Fi access point.
        row("access point fields", "parameters-a", 1258, hex("01 02 0A 01 02 03 FF FF FF 00 80 51 01 00 05 00 00 01"));
        row("access point defaults", "parameters-empty", 1258, hex("00 00 C0 A8 00 C8 FF FF FF 00 80 51 01 00 0A 00 01 00"));
        // In station mode only byte 1273 of the 18 bytes that follow 1258 is nonzero.
        row("station keeps access point fields zero", "parameters-b", 1258, zeros(15) + hex("01 00 00"));
        row("channel 5 is not automatic", "parameters-d", 1274, hex("05 00"));
        // The GSM text.
        row("GSM text of empty elements", "parameters-a", 532,
            QByteArray("PIN=\r\nAPN=\r\nAUTHTYPE=0\r\nUSERNAME=\r\nPASSWORD=\r\n", 46) + zeros(512 - 46) + zeros(1));
        row("GSM text of missing elements", "parameters-empty", 532,
            QByteArray("PIN=\r\nAPN=\r\nAUTHTYPE=0\r\nUSERNAME=\r\nPASSWORD=\r\n", 46) + zeros(512 - 46));
        row("GSM text with values", "parameters-b", 532,
            QByteArray("PIN=1234\r\nAPN=internet\r\nAUTHTYPE=3\r\nUSERNAME=u\r\nPASSWORD=p\r\n") + zeros(1));
        // The 10 label bytes plus 502 digits fill all 512 bytes. The APN is cut mid-value with no
        // line break after it, and the byte past the text is zero.
        row("GSM text cut at 512 without terminator", "parameters-c", 532,
            QByteArray("PIN=\r\nAPN=") + QByteArray("0123456789").repeated(60).left(502) + zeros(1));
        row("block address", "parameters-a", 1424, hex("00 00 08 00"));
    }

    // Checks the size first, then compares hex strings so that a mismatch prints both byte runs
    // readably.
    void fieldsFromParGen()
    {
        QFETCH(QString, fixture);
        QFETCH(int, offset);
        QFETCH(QByteArray, expected);
        const QByteArray image = compileParameters(compilerFixture(fixture));
        QCOMPARE(image.size(), 2048);
        QCOMPARE(hexOf(image.mid(offset, expected.size())), hexOf(expected));
    }

    void checksumIsTheSumOfTheOtherBytes_data()
    {
        QTest::addColumn<QString>("fixture");
        for (const char *fixture : {"parameters-a", "parameters-b", "parameters-c", "parameters-d", "worked-example"})
            QTest::addRow("%s", fixture) << QString::fromLatin1(fixture);
    }

    // The checksum must be the plain sum of bytes 0 to 2043 taken as unsigned values. It is stored
    // little-endian in the last four bytes, and this holds for every listed fixture.
    void checksumIsTheSumOfTheOtherBytes()
    {
        QFETCH(QString, fixture);
        const QByteArray image = compileParameters(compilerFixture(fixture));
        // A quint32 cannot overflow here: 2044 bytes of at most 255 each sum to at most 521220.
        quint32 sum = 0;
        for (int i = 0; i < 2044; ++i)
            sum += static_cast<unsigned char>(image[i]);
        QByteArray expected(4, '\0');
        qToLittleEndian(sum, expected.data());
        QCOMPARE(hexOf(image.mid(2044, 4)), hexOf(expected));
    }

    // Names match regardless of case but are not trimmed. Any other name, including an empty one,
    // yields "0".
    void authCode_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("digit");
        QTest::newRow("None") << u"None"_s << u"0"_s;
        QTest::newRow("PAP") << u"PAP"_s << u"1"_s;
        QTest::newRow("chap lower case") << u"chap"_s << u"2"_s;
        QTest::newRow("PAP or CHAP") << u"PAP or CHAP"_s << u"3"_s;
        QTest::newRow("pAp Or cHaP") << u"pAp Or cHaP"_s << u"3"_s;
        QTest::newRow("unknown name") << u"MSCHAPv2"_s << u"0"_s;
        QTest::newRow("blank around a name") << u" PAP"_s << u"0"_s;
        QTest::newRow("empty") << QString() << u"0"_s;
    }

    void authCode()
    {
        QFETCH(QString, name);
        QFETCH(QString, digit);
        QCOMPARE(ParameterBlock::Auth_Code(name), digit);
    }

    // A write needs 2048 bytes from the offset. 952 + 2048 = 3000 fills the buffer exactly and
    // returns the end position 3000, while 953 would need 3001 bytes and returns nullopt.
    void writeNeedsRoomForTheWholeBlock()
    {
        ParameterBlock block;
        QByteArray buffer(3000, '\x5A');
        QCOMPARE(block.Write_Parameter_Block(buffer, 952), std::optional<qint64>(3000));
        // Bytes before the offset are left as they were.
        QCOMPARE(buffer.left(952), QByteArray(952, '\x5A'));
        // The reset image's block address bytes add 8 to its sum. A bare block lacks them, so its
        // checksum reads 0D82 instead of 0D8A.
        QCOMPARE(hexOf(buffer.mid(952 + 2044, 4)), hexOf(hex("82 0D 00 00"))); // 3466 less the block address, not set here

        QByteArray small(3000, '\x5A');
        QCOMPARE(block.Write_Parameter_Block(small, 953), std::nullopt);
        // A refused write leaves the whole buffer unchanged, and a negative offset is refused too.
        QCOMPARE(small, QByteArray(3000, '\x5A'));
        QCOMPARE(block.Write_Parameter_Block(small, -1), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TestParameterBlock)
#include "test_parameterblock.moc"
