#include "core/base/QuotedText.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestQuotedText : public QObject {
    Q_OBJECT
private slots:
    void quoting_data();
    void quoting();
};

void TestQuotedText::quoting_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("quoted");
    QTest::newRow("empty") << QString() << u"\"\""_s;
    QTest::newRow("plain") << u"plant/line2/temp"_s << u"\"plant/line2/temp\""_s;
    // Escapes at the very start and end: the stretches copied whole must not lose or repeat a character.
    QTest::newRow("escapes at both ends") << u"\"a\\b\""_s << u"\"\\\"a\\\\b\\\"\""_s;
    QTest::newRow("line breaks and tab") << u"a\r\nb\tc"_s << u"\"a\\r\\nb\\tc\""_s;
    QTest::newRow("other control characters") << u"\x01z\x1f\x7f"_s << u"\"\\x01z\\x1f\\x7f\""_s;
    QTest::newRow("only escapes") << u"\n\n"_s << u"\"\\n\\n\""_s;
    // Everything from the blank on is shown as it is, beyond Latin-1 and beyond 16 bits.
    QTest::newRow("non-ASCII") << u"Grüße ° 温度 🌡"_s << u"\"Grüße ° 温度 🌡\""_s;
}

void TestQuotedText::quoting()
{
    QFETCH(QString, text);
    QFETCH(QString, quoted);
    QCOMPARE(quotedOnOneLine(text), quoted);
}

QTEST_APPLESS_MAIN(TestQuotedText)
#include "test_quotedtext.moc"
