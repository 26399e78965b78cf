/*
 * Tests the XML file layer: finding the root element, round-tripping texts, reporting parse
 * errors, and saving. readXml reads a QIODevice or a path into an XmlReadResult with a root tree,
 * an error and a position. Texts written by serializeXml must read back unchanged.
 * saveFileAtomically must leave the old file untouched when a write fails, and writeAllTo must
 * pass on a device's failure reason.
 */
#include "common/TestSupport.h"
#include "core/base/FileSaving.h"
#include "core/base/XmlTree.h"

#include <QBuffer>
#include <QDomDocument>
#include <QDir>
#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

class TestXmlFiles : public QObject {
    Q_OBJECT
private slots:
    void rootIsTheDocumentElement_data();
    void rootIsTheDocumentElement();
    void textsSurviveWritingAndReading();
    void parseErrorsTellWhere();
    void failedWriteKeepsTheOldFile();
    void failingDeviceReportsTheReason();
};

void TestXmlFiles::rootIsTheDocumentElement_data()
{
    QTest::addColumn<QByteArray>("content");
    // Each row holds Par_Gen as the document element, with different things before or after it
    // that readXml must skip.
    QTest::newRow("bare") << QByteArray("<Par_Gen><A>1</A></Par_Gen>");
    QTest::newRow("declaration") << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Par_Gen><A>1</A></Par_Gen>");
    QTest::newRow("comment first") << QByteArray("<!-- saved by hand --><Par_Gen><A>1</A></Par_Gen>");
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF<Par_Gen><A>1</A></Par_Gen>");
    QTest::newRow("comment after") << QByteArray("<Par_Gen><A>1</A></Par_Gen><!--SW_VERSION = 1.006-->");
}

void TestXmlFiles::rootIsTheDocumentElement()
{
    QFETCH(QByteArray, content);
    QBuffer buffer(&content);
    buffer.open(QIODevice::ReadOnly);
    const XmlReadResult result = readXml(buffer);
    // On failure the reader's message is shown in English, so a failing row says why it was
    // refused.
    QVERIFY2(result.ok(), qPrintable(inEnglish(result.error)));
    QCOMPARE(result.root->name, u"Par_Gen"_s);
    QCOMPARE(result.root->childText(u"A"), std::optional<QString>(u"1"_s));
}

void TestXmlFiles::textsSurviveWritingAndReading()
{
    // Each text is used both as an element's text and as attribute a. Leading and trailing blanks,
    // lone carriage returns, markup characters, characters beyond 16 bits and the empty string
    // must all come back unchanged in both places.
    const QStringList texts = {
        u"  blanks around  "_s, u"   "_s, u"line\r\nbreaks\r\n"_s, u"lone\rcarriage\nfeed"_s,
        u"tab\there"_s, u"<markup> & \"quotes\" 'apostrophes'"_s, u"\u00e9\u20ac\U0001F600"_s, QString(),
    };
    QDomDocument document;
    QDomElement root = document.createElement(u"Root"_s);
    document.appendChild(root);
    for (const QString &text : texts) {
        QDomElement element = document.createElement(u"T"_s);
        element.appendChild(document.createTextNode(text));
        element.setAttribute(u"a"_s, text);
        root.appendChild(element);
    }
    QByteArray bytes = serializeXml(document);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const XmlReadResult result = readXml(buffer);
    QVERIFY2(result.ok(), qPrintable(inEnglish(result.error)));
    // One child per text, in the same order, so the i-th child is checked against the i-th text.
    QCOMPARE(result.root->children.size(), texts.size());
    for (int i = 0; i < texts.size(); ++i) {
        QCOMPARE(result.root->children.at(i).text, texts.at(i));
        QCOMPARE(result.root->children.at(i).attribute(u"a"), std::optional<QString>(texts.at(i)));
    }
}

void TestXmlFiles::parseErrorsTellWhere()
{
    QByteArray bytes("<Root>\n  <A>1</B>\n</Root>");
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const XmlReadResult result = readXml(buffer);
    QVERIFY(!result.ok());
    QVERIFY(!result.root);
    QCOMPARE(result.line, 2);
    QVERIFY(inEnglish(result.describeError()).contains(u"line 2"_s));

    // A path that cannot be opened must give a failed result rather than read as a document.
    const XmlReadResult empty = readXmlFile(u"/nonexistent/file.xml"_s);
    QVERIFY(!empty.ok());
}

void TestXmlFiles::failedWriteKeepsTheOldFile()
{
    TemporaryProgramFolder folder;
    const QString path = folder.writeFile(u"ParGen.xml"_s, "old content");
    QString failure;
    {
        // Limits the size of files written within this block to 16 bytes, so writing 4096 bytes
        // fails. Some systems cannot set the limit, and the test is skipped there; the limit ends
        // with the block, before the checks run.
        FileSizeLimit fullDisk(16);
        if (!fullDisk.isActive())
            QSKIP("The file size limit cannot be set on this system");
        failure = inEnglish(saveFileAtomically(path, QByteArray(4096, 'x')));
    }
    // The message names the file. Afterwards the folder holds only ParGen.xml with its old bytes,
    // so the failed save left no partly written or extra file.
    QVERIFY(failure.contains(u"ParGen.xml"_s));
    QCOMPARE(readWholeFile(path), QByteArray("old content"));
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{u"ParGen.xml"_s});

    // Saving into a folder that does not exist must also return a non-empty message.
    const UserText missingFolder = saveFileAtomically(folder.filePath(u"gone/ParGen.xml"_s), "x");
    QVERIFY(!missingFolder.isEmpty());
}

void TestXmlFiles::failingDeviceReportsTheReason()
{
    // The device takes 4 bytes and then fails. writeAllTo must return the device's reason as
    // words, and the first 4 bytes must stay written.
    FailingDevice device(4);
    QCOMPARE(writeAllTo(device, "0123456789"), UserText::words(u"No space left on device"_s));
    QCOMPARE(device.written, QByteArray("0123"));
}

QTEST_APPLESS_MAIN(TestXmlFiles)
#include "test_xmlfiles.moc"
