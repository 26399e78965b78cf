// The image decoder on blocks that no compile writes: pointers that share one long text must
// not make the decoding grow with the square of the image.

#include "common/SharedTextImage.h"
#include "core/compiler/ImageDecoder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
struct Decoded {
    ImageInspection inspection;
    QString text;
    QByteArray json;
};

Decoded decode(const QByteArray &image)
{
    Decoded decoded;
    decoded.inspection = ImageDecoder::inspect(image);
    decoded.text = decoded.inspection.toText();
    decoded.json = QJsonDocument(decoded.inspection.toJson().toObject()).toJson(QJsonDocument::Compact);
    return decoded;
}

// The layout of the 64 KiB image: 759 rules, their records from 12357 on, the text from 32850
// to the last byte.
constexpr qint64 imageSize = 64 * 1024;
constexpr qint64 records = 213 + 759 * 16;
constexpr qint64 textOffset = 213 + 759 * 43;
}

class TestImageDecoder : public QObject {
    Q_OBJECT
private slots:
    void sharedTextsAreShownOnce_data();
    void sharedTextsAreShownOnce();
};

void TestImageDecoder::sharedTextsAreShownOnce_data()
{
    QTest::addColumn<qsizetype>("stride");
    QTest::addColumn<qint64>("shownAt"); // where the text shown in full begins
    QTest::addColumn<QString>("firstOutput"); // how rule 0's output template is shown: the second pointer met
    QTest::addColumn<QString>("secondInput"); // and rule 1's input template
    QTest::newRow("every template at the text's start") << qsizetype(0) << textOffset
        << u"(the text at offset 32850, shown above)"_s << u"(the text at offset 32850, shown above)"_s;
    QTest::newRow("templates walking into the text") << qsizetype(1) << textOffset
        << u"(the 31927 bytes at offset 33608, which end the text at offset 32850 shown above)"_s
        << u"(the 32684 bytes at offset 32851, which end the text at offset 32850 shown above)"_s;
    QTest::newRow("the first template leading furthest in") << qsizetype(-1) << textOffset + 758
        << u"(the 32685 bytes at offset 32850, which end with the text at offset 33608 shown above)"_s
        << u"(the 31928 bytes at offset 33607, which end with the text at offset 33608 shown above)"_s;
}

void TestImageDecoder::sharedTextsAreShownOnce()
{
    QFETCH(qsizetype, stride);
    QFETCH(qint64, shownAt);
    QFETCH(QString, firstOutput);
    QFETCH(QString, secondInput);

    const QByteArray image = sharedTextImage(imageSize, stride);
    const Decoded decoded = decode(image);
    QVERIFY2(decoded.inspection.ok(), qPrintable(decoded.inspection.error));
    const QJsonArray rules = decoded.inspection.toJson()[u"fields"_s][u"Subscribe"_s].toArray();
    QCOMPARE(rules.size(), 759);

    // The text is shown in full once, where the first pointer leads into it; the others name it.
    const QString shown = QString::fromLatin1(image.sliced(shownAt, imageSize - 1 - shownAt));
    QCOMPARE(decoded.text.count(shown), 1);
    QCOMPARE(rules.at(0)[u"Input_Template"_s][u"text"_s].toString(), shown);
    QVERIFY(decoded.text.contains(u"Input_Template @%1: \"%2\" (pointer"_s.arg(records + 12).arg(shown)));
    QVERIFY(decoded.text.contains(u"Output_Template @%1: %2 (pointer"_s.arg(records + 16).arg(firstOutput)));
    QVERIFY(decoded.text.contains(u"Input_Template @%1: %2 (pointer"_s.arg(records + 27 + 12).arg(secondInput)));
    const QJsonObject shared = rules.at(1)[u"Input_Template"_s].toObject();
    QVERIFY(!shared.contains(u"text"_s));
    QCOMPARE(shared[u"sharedWith"_s].toInteger(), shownAt);
    QCOMPARE(shared[u"textLength"_s].toInteger(), imageSize - 1 - (shared[u"pointer"_s].toInteger() - 0x80000));

    // Twice the image, about twice the output: it grows in proportion, not with the square.
    const Decoded twice = decode(sharedTextImage(2 * imageSize, stride));
    QVERIFY(twice.inspection.ok());
    const std::pair<qsizetype, qsizetype> sizes[] = {{decoded.text.size(), twice.text.size()}, {decoded.json.size(), twice.json.size()}};
    for (const auto &[small, large] : sizes) {
        QVERIFY2(large < 2.2 * small, qPrintable(u"%1 then %2"_s.arg(small).arg(large)));
        QVERIFY2(small < 16 * imageSize, qPrintable(u"%1 for an image of %2 bytes"_s.arg(small).arg(imageSize)));
    }
}

QTEST_APPLESS_MAIN(TestImageDecoder)
#include "test_imagedecoder.moc"
