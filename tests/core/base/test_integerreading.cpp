/*
 * Checks readInteger and readIntegerOr against one table of texts. Each row gives a text, whether
 * it reads as a 32-bit integer, and the value it should give. Accepted texts are decimal with
 * leading spaces and a sign, or hex after a $, x, X, 0x or 0X prefix. Rejected texts are blanks,
 * other characters, or values past 32 bits.
 */
#include "core/base/IntegerReading.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestIntegerReading : public QObject {
    Q_OBJECT
private slots:
    void reading_data();
    void reading();
};

void TestIntegerReading::reading_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isNumber");
    QTest::addColumn<int>("value");

    QTest::newRow("decimal") << u"255"_s << true << 255;
    QTest::newRow("leading zeros") << u"007"_s << true << 7;
    QTest::newRow("leading blanks") << u"  42"_s << true << 42;
    QTest::newRow("plus sign") << u"+5"_s << true << 5;
    QTest::newRow("minus sign") << u"-1"_s << true << -1;
    QTest::newRow("dollar hex") << u"$FF"_s << true << 255;
    QTest::newRow("x hex") << u"x1f"_s << true << 31;
    QTest::newRow("X hex") << u"X10"_s << true << 16;
    QTest::newRow("0x hex") << u"0x7FFFFFFF"_s << true << 2147483647;
    QTest::newRow("0X hex") << u"0X0a"_s << true << 10;
    QTest::newRow("signed hex") << u"-$10"_s << true << -16;
    // Hex is read as the 32-bit pattern rather than as a magnitude, so all bits set gives -1,
    // while decimal 2147483648 is refused below.
    QTest::newRow("hex spells the 32 bits") << u"$FFFFFFFF"_s << true << -1;
    QTest::newRow("largest") << u"2147483647"_s << true << 2147483647;
    // Written as -2147483647 - 1 so the expression stays within int instead of negating a literal
    // too large for int.
    QTest::newRow("smallest") << u"-2147483648"_s << true << int(-2147483647 - 1);
    QTest::newRow("zero") << u"0"_s << true << 0;

    // Rejected rows carry 0 as value only to fill the column; reading() never compares it when
    // isNumber is false.
    QTest::newRow("empty") << QString() << false << 0;
    QTest::newRow("blanks only") << u"   "_s << false << 0;
    QTest::newRow("trailing blank") << u"12 "_s << false << 0;
    QTest::newRow("decimal point") << u"1.5"_s << false << 0;
    QTest::newRow("letter") << u"12a"_s << false << 0;
    QTest::newRow("sign only") << u"-"_s << false << 0;
    QTest::newRow("prefix only") << u"$"_s << false << 0;
    QTest::newRow("0x only") << u"0x"_s << false << 0;
    QTest::newRow("hex digit without prefix") << u"FF"_s << false << 0;
    QTest::newRow("blank after sign") << u"- 1"_s << false << 0;
    QTest::newRow("beyond 32 bits") << u"2147483648"_s << false << 0;
    QTest::newRow("below 32 bits") << u"-2147483649"_s << false << 0;
    QTest::newRow("hex beyond 32 bits") << u"$100000000"_s << false << 0;
    // Only spaces count as leading blanks, so a tab before the digits makes the text no number.
    QTest::newRow("tab is not a blank") << u"\t1"_s << false << 0;
}

void TestIntegerReading::reading()
{
    QFETCH(QString, text);
    QFETCH(bool, isNumber);
    QFETCH(int, value);

    const std::optional<qint32> result = readInteger(text);
    QCOMPARE(result.has_value(), isNumber);
    if (isNumber)
        QCOMPARE(*result, value);
    // 1000 is the value of no row, so a refused text that readIntegerOr still turned into a number
    // would fail here.
    QCOMPARE(readIntegerOr(text, 1000), isNumber ? value : 1000);
}

QTEST_APPLESS_MAIN(TestIntegerReading)
#include "test_integerreading.moc"
