/*
 * Checks that readXml shows exactly what QXmlStreamReader alone shows, through
 * readXmlWithStreamReader, and which documents FastXmlReader takes itself rather than decline. It
 * covers the files the system writes, unusual but valid XML, faults with their messages and
 * positions, and thousands of seeded random variants. It also tests the XmlMaximumDepth limit, the
 * partial trees kept by readXmlUpToFault, and tearing down very deep XmlElement trees. dump
 * flattens a whole result into one string, so a single comparison covers both tree and error.
 */
#include "common/TestSupport.h"
#include "common/XmlTreeDump.h"
#include "core/base/FastXmlReader.h"
#include "core/base/FileSaving.h"
#include "core/base/XmlTree.h"

#include <QBuffer>
#include <QDomDocument>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTest>
#include <QXmlStreamWriter>
#include <random>
#include <vector>

using namespace Qt::StringLiterals;

namespace {
// Everything a reader can see of a result.
QString dump(const XmlReadResult &result)
{
    // An error shows its message and position, and notes whether a tree came with it. A result
    // holding both an error and a tree therefore differs from one holding only the error.
    if (!result.ok())
        return u"error \""_s + inEnglish(result.error) + u"\" at %1:%2"_s.arg(result.line).arg(result.column)
            + (result.root ? u" with a tree"_s : QString());
    // A successful result without a root shows as "no root", distinct from any tree.
    return result.root ? xmlTreeShown(*result.root) : u"no root"_s;
}

QByteArray encoded(QStringConverter::Encoding encoding, const QString &text)
{
    // WriteBom puts a byte-order mark before the text, so the reader can tell the UTF-16 byte
    // order from the first bytes.
    QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
    return encoder.encode(text);
}

// The files the system writes: ParGen.xml and the settings through QDomDocument, the topics
// through QXmlStreamWriter - both with every kind of text a user can type.
QByteArray writtenWithDom()
{
    QDomDocument document;
    QDomElement root = document.createElement(u"Par_Gen"_s);
    document.appendChild(root);
    // A comment after the root element, so readers must accept non-element content following the
    // root.
    document.appendChild(document.createComment(u"SW_VERSION = 1.006"_s));
    const QStringList texts = {u"1"_s, u""_s, u"  blanks  "_s, u"-----BEGIN-----\r\nMIIF\r\n-----END-----"_s,
                               u"lone\rcr\nlf\ttab"_s, u"<&>\"'"_s, u"\u00b0C \u20ac \U0001F600"_s};
    for (qsizetype i = 0; i < texts.size(); ++i) {
        QDomElement element = document.createElement(u"Value_%1"_s.arg(i));
        // The empty text gets no text node at all, so Value_1 has no content and its expected dump
        // shows no braces.
        if (!texts.at(i).isEmpty())
            element.appendChild(document.createTextNode(texts.at(i)));
        root.appendChild(element);
    }
    return serializeXml(document);
}

QByteArray writtenWithStreamWriter()
{
    QByteArray bytes;
    QXmlStreamWriter writer(&bytes);
    writer.writeStartDocument();
    writer.writeStartElement(u"MQTT_Set_Topic"_s);
    writer.writeStartElement(u"MQTT_Publish"_s);
    // Each value goes into Topic, and with an é appended into Template. Attribute values are thus
    // checked with line breaks, tabs, blanks only, markup characters and the empty string. The
    // expected dump keeps their carriage returns and line feeds as written.
    for (const QString &value : {u"{\"t\":$VALUE$}"_s, u"a\r\nb\tc\rd\ne"_s, QString(), u"  "_s, u"<&>"_s}) {
        writer.writeEmptyElement(u"row"_s);
        writer.writeAttribute(u"Topic"_s, value);
        writer.writeAttribute(u"Retained"_s, u"Y"_s);
        writer.writeAttribute(u"Template"_s, value + u"\u00e9"_s);
    }
    writer.writeEndElement();
    writer.writeEmptyElement(u"MQTT_Subscribe"_s);
    writer.writeEndElement();
    writer.writeComment(u"SW_VERSION = 1.006"_s);
    writer.writeEndDocument();
    return bytes;
}
}

class TestXmlReading : public QObject {
    Q_OBJECT
private slots:
    void documentsReadAsWritten_data();
    void documentsReadAsWritten();
    void faultsAreReportedWhere_data();
    void faultsAreReportedWhere();
    void deepNestingIsRefused();
    void aMillionUnclosedElementsStopAtTheLimit();
    void deepTreesAreTornDownWithoutRecursion();
    void fastReaderAgreesWithStreamReader();
};

void TestXmlReading::documentsReadAsWritten_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("expected");
    // Whether the fast reader takes the document itself rather than leave it to QXmlStreamReader:
    // the files the system writes must not fall back to the slow reader.
    QTest::addColumn<bool>("fast");

    QTest::newRow("written with QDomDocument") << writtenWithDom()
        << u"Par_Gen(Value_0{1} Value_1 Value_2{  blanks  } "
           "Value_3{-----BEGIN-----\\u000d\\u000aMIIF\\u000d\\u000a-----END-----} "
           "Value_4{lone\\u000dcr\\u000alf\\u0009tab} Value_5{<&>\"'} "
           "Value_6{\\u00b0C \\u20ac \\ud83d\\ude00})"_s
        << true;
    QTest::newRow("written with QXmlStreamWriter") << writtenWithStreamWriter()
        << u"MQTT_Set_Topic(MQTT_Publish("
           "row[Topic=\"{\"t\":$VALUE$}\" Retained=\"Y\" Template=\"{\"t\":$VALUE$}\\u00e9\"] "
           "row[Topic=\"a\\u000d\\u000ab\\u0009c\\u000dd\\u000ae\" Retained=\"Y\" Template=\"a\\u000d\\u000ab\\u0009c\\u000dd\\u000ae\\u00e9\"] "
           "row[Topic=\"\" Retained=\"Y\" Template=\"\\u00e9\"] "
           "row[Topic=\"  \" Retained=\"Y\" Template=\"  \\u00e9\"] "
           "row[Topic=\"<&>\" Retained=\"Y\" Template=\"<&>\\u00e9\"]) MQTT_Subscribe)"_s
        << true;
    // The byte-order mark, the declaration with single quotes and standalone, and the comments and
    // line ends around the root leave only R.
    QTest::newRow("declaration, comments and blanks around the root")
        << QByteArray("\xEF\xBB\xBF<?xml version='1.0' encoding='utf-8' standalone='yes' ?>\r\n<!-- a -->\n<R/>\n<!---->\n")
        << u"R"_s << true;
    // Line ends in text are normalised: each CR LF and each lone CR becomes one LF. So \r\r\n
    // gives two line feeds, one from the lone CR and one from the pair.
    QTest::newRow("line breaks in text") << QByteArray("<R>a\r\nb\rc\nd\r\r\ne</R>")
        << u"R{a\\u000ab\\u000ac\\u000ad\\u000a\\u000ae}"_s << true;
    // Referenced carriage returns are not normalised, and each reference gives its character. The
    // reference beyond 16 bits gives a surrogate pair, and leading zeros in a reference are
    // allowed.
    QTest::newRow("character references in text") << QByteArray("<R>&#xD;&#xd;&#13;&#x9;&#x20;&#65;&#x1F600;&#x0041;</R>")
        << u"R{\\u000d\\u000d\\u000d\\u0009 A\\ud83d\\ude00A}"_s << true;
    // Whitespace-only text is kept, also between children. The root's text is the pieces around A
    // and B joined together.
    QTest::newRow("blank text kept, around children too") << QByteArray("<R>\n  <A> </A>\n  <B>\t</B>\n</R>")
        << u"R{\\u000a  \\u000a  \\u000a}(A{ } B{\\u0009})"_s << true;
    // Comments drop out and CDATA is taken literally, joining the text around it into one string.
    // Inside CDATA the line end is still normalised, and &amp; stays undecoded.
    QTest::newRow("CDATA and comments inside text") << QByteArray("<R>a<!-- c -->b<![CDATA[<x>&amp;\r\n]]]>c</R>")
        << u"R{ab<x>&amp;\\u000a]c}"_s << true;
    // Literal tabs and line ends in an attribute become one space each, with CR LF counting as
    // one. Referenced ones are kept as they are, and each kind of quote may appear inside the
    // other.
    QTest::newRow("attribute value normalisation")
        << QByteArray("<R a=\"x\ty\nz\r\nw\rv\" b=\"&#xA;&#x9;&#xD;&#10;\" c='&lt;&gt;&amp;&quot;&apos;' d=\"'\" e='\"'/>")
        << u"R[a=\"x y z w v\" b=\"\\u000a\\u0009\\u000d\\u000a\" c=\"<>&\"'\" d=\"'\" e=\"\"\"]"_s << true;
    // Attributes keep their file order rather than being sorted, spaces around '=' are allowed,
    // and an empty value is still an attribute.
    QTest::newRow("attributes in file order, empty ones kept")
        << QByteArray("<R z=\"1\" a=\"\" m = '3' />") << u"R[z=\"1\" a=\"\" m=\"3\"]"_s << true;
    // '>' and ']]>' are legal inside an attribute value, and in text ']]' followed by an escaped
    // '>' is legal too.
    QTest::newRow("markup characters allowed in values") << QByteArray("<R a=\"]]>\">]]&gt;></R>")
        << u"R[a=\"]]>\"]{]]>>}"_s << true;

    // Read by QXmlStreamReader, as before.
    QTest::newRow("UTF-16 LE with byte-order mark")
        << encoded(QStringConverter::Utf16LE, u"<?xml version=\"1.0\" encoding=\"UTF-16\"?><R a=\"\u00e9\">\u20ac</R>"_s)
        << u"R[a=\"\\u00e9\"]{\\u20ac}"_s << false;
    QTest::newRow("UTF-16 BE with byte-order mark") << encoded(QStringConverter::Utf16BE, u"<R>\u00e9</R>"_s)
        << u"R{\\u00e9}"_s << false;
    QTest::newRow("declared ISO-8859-1") << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><R>\xE9</R>")
        << u"R{\\u00e9}"_s << false;
    // A document type declaring an entity; its reference must still be expanded, which the fast
    // reader leaves to QXmlStreamReader.
    QTest::newRow("document type with an entity") << QByteArray("<!DOCTYPE R [<!ENTITY e \"v\">]><R>&e;</R>")
        << u"R{v}"_s << false;
    QTest::newRow("processing instructions") << QByteArray("<?style x?><R>a<?pi?>b</R>") << u"R{ab}"_s << false;
    // Namespace declarations are not shown as attributes, prefixed element names show only their
    // local part, and prefixed attributes keep their prefix.
    QTest::newRow("namespaces") << QByteArray("<R xmlns=\"u\" xmlns:p=\"v\" p:a=\"1\"><p:C/></R>")
        << u"R[p:a=\"1\"](C)"_s << false;
    QTest::newRow("non-ASCII names") << QByteArray("<R \xC3\xA9=\"1\"><\xC3\xA9/></R>")
        << u"R[\\u00e9=\"1\"](\\u00e9)"_s << false;
    // A C1 control character is allowed in XML 1.0, but the fast reader declines it.
    QTest::newRow("C1 control character") << QByteArray("<R>\xC2\x85</R>") << u"R{\\u0085}"_s << false;
}

void TestXmlReading::documentsReadAsWritten()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, expected);
    QFETCH(bool, fast);
    QBuffer buffer(&content);
    buffer.open(QIODevice::ReadOnly);
    // Each row is read three ways: readXml from a device, readXmlWithStreamReader from the bytes,
    // and FastXmlReader alone. FastXmlReader is judged only by whether it took the document.
    QCOMPARE(dump(readXml(buffer)), expected);
    QCOMPARE(dump(readXmlWithStreamReader(content)), expected);
    QCOMPARE(FastXmlReader::read(content).has_value(), fast);
}

void TestXmlReading::faultsAreReportedWhere_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");

    // Positions are those QXmlStreamReader reports. The line counts from 1, and the column counts
    // characters on that line up to where reading stopped. An empty file is therefore at column 0,
    // and "  <A>1</B>" ends at column 10.
    QTest::newRow("mismatched tags") << QByteArray("<R>\n  <A>1</B>\n</R>") << u"Opening and ending tag mismatch."_s << 2 << 10;
    QTest::newRow("unclosed element") << QByteArray("<R><A>1</A>") << u"Premature end of document."_s << 1 << 11;
    QTest::newRow("garbage after the root") << QByteArray("<R/>trailing") << u"Extra content at end of document."_s << 1 << 5;
    QTest::newRow("second root element") << QByteArray("<R/>\n<S/>") << u"Extra content at end of document."_s << 2 << 4;
    QTest::newRow("text before the root") << QByteArray("text<R/>") << u"Start tag expected."_s << 1 << 1;
    QTest::newRow("empty file") << QByteArray() << u"Premature end of document."_s << 1 << 0;
    QTest::newRow("only a comment") << QByteArray("<!-- c -->") << u"Premature end of document."_s << 1 << 10;
    QTest::newRow("duplicate attribute") << QByteArray("<R>\n<A x=\"1\" y=\"2\" x=\"3\"/></R>")
                                         << u"Attribute 'x' redefined."_s << 2 << 22;
    QTest::newRow("control character") << QByteArray("<R>a\x01" "b</R>") << u"Unexpected ''."_s << 1 << 5;
    QTest::newRow("U+FFFE") << QByteArray("<R>\xEF\xBF\xBE</R>") << u"Unexpected ''."_s << 1 << 4;
    QTest::newRow("invalid UTF-8") << QByteArray("<R>\xC3\x28</R>") << u"Encountered incorrectly encoded content."_s << 1 << 2;
    QTest::newRow("undefined entity") << QByteArray("<R>&nbsp;</R>") << u"Entity 'nbsp' not declared."_s << 1 << 9;
    QTest::newRow("reference to a control character") << QByteArray("<R>&#0;</R>") << u"Invalid character reference."_s << 1 << 7;
    QTest::newRow("reference past U+10FFFF") << QByteArray("<R>&#x110000;</R>") << u"Invalid character reference."_s << 1 << 13;
    QTest::newRow("deep invalid reference") << QByteArray("<R>\n  <A>\n    <B>&#xFFFE;</B>\n  </A>\n</R>")
                                            << u"Invalid character reference."_s << 3 << 15;
    QTest::newRow("'<' in a value") << QByteArray("<R a=\"<\"/>") << u"Unexpected '<'."_s << 1 << 7;
    QTest::newRow("attributes not apart") << QByteArray("<R a=\"1\"b=\"2\"/>")
                                          << u"Expected '>' or '/', but got '[a-zA-Z]'."_s << 1 << 9;
    QTest::newRow("unquoted value") << QByteArray("<R a=1/>") << u"Expected ''' or '\"', but got '[0-9]'."_s << 1 << 6;
    QTest::newRow("']]>' in text") << QByteArray("<R>]]></R>") << u"Sequence ']]>' not allowed in content."_s << 1 << 6;
    QTest::newRow("'--' in a comment") << QByteArray("<R><!-- a--b --></R>") << u"Expected '>', but got '[a-zA-Z]'."_s << 1 << 12;
    QTest::newRow("unclosed comment") << QByteArray("<R><!-- open</R>") << u"Premature end of document."_s << 1 << 16;
    QTest::newRow("undeclared prefix") << QByteArray("<p:R/>") << u"Namespace prefix 'p' not declared"_s << 1 << 6;
    QTest::newRow("XML 1.1") << QByteArray("<?xml version=\"1.1\"?><R/>") << u"Unsupported XML version."_s << 1 << 21;
    QTest::newRow("fault in a saved file")
        << QByteArray("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<R>\r\n <A>1</A>\r\n <A>2</A x>\r\n</R>")
        << u"Expected '>', but got '[a-zA-Z]'."_s << 4 << 10;
}

void TestXmlReading::faultsAreReportedWhere()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, error);
    QFETCH(int, line);
    QFETCH(int, column);
    QBuffer buffer(&content);
    buffer.open(QIODevice::ReadOnly);
    const XmlReadResult result = readXml(buffer);
    QCOMPARE(result.error, UserText::words(error));
    // A fault never comes with a tree. FastXmlReader declines every row here as well, so these
    // messages and positions come from the stream reader.
    QVERIFY(!result.root);
    QCOMPARE(result.line, line);
    QCOMPARE(result.column, column);
    // describeError appends the position to the message as "(line L, column C)".
    QCOMPARE(inEnglish(result.describeError()), u"%1 (line %2, column %3)"_s.arg(error).arg(line).arg(column));
    QVERIFY(!FastXmlReader::read(content));
}

void TestXmlReading::deepNestingIsRefused()
{
    // Builds depth nested <a> elements after the prolog, all opened first and then closed. Each
    // opening tag is 3 bytes.
    const auto nested = [](int depth, const QByteArray &prolog) -> QByteArray {
        return prolog + QByteArray("<a>").repeated(depth) + QByteArray("</a>").repeated(depth);
    };
    for (const QByteArray &prolog : {QByteArray(), QByteArray("<?pi?>")}) {
        // Exactly XmlMaximumDepth levels must still be read, both with a bare root and after a
        // processing instruction, which the fast reader leaves to QXmlStreamReader.
        const XmlReadResult deepest = readXml(nested(XmlMaximumDepth, prolog));
        QVERIFY2(deepest.ok(), qPrintable(inEnglish(deepest.error)));
        // Deep enough to exhaust the stack of a recursive reader or of the tree's teardown.
        const XmlReadResult tooDeep = readXml(nested(100000, prolog));
        QCOMPARE(inEnglish(tooDeep.error), u"elements are nested more than %1 deep"_s.arg(XmlMaximumDepth));
        // The error points just past the first opening tag that is one level too deep: the prolog
        // plus 3 bytes for each of XmlMaximumDepth + 1 tags. For example, with the 6-byte <?pi?>
        // and a limit of 100, that is 6 + 303 = 309.
        QCOMPARE(tooDeep.column, qint64(prolog.size() + 3 * (XmlMaximumDepth + 1)));
        QVERIFY(!tooDeep.root);
    }
}

// What is kept of a damaged document before its fault is as deep as any reader goes, and no
// deeper: the elements past the limit are neither kept nor even held while reading.
void TestXmlReading::aMillionUnclosedElementsStopAtTheLimit()
{
    // A root, one closed child, then a million unclosed levels. Reading must stop at the limit
    // rather than hold a million elements.
    const QByteArray unclosed = "<R><A x=\"1\"/>" + QByteArray("<a>").repeated(1000000);
    const XmlReadResult read = readXml(unclosed);
    QCOMPARE(inEnglish(read.error), u"elements are nested more than %1 deep"_s.arg(XmlMaximumDepth));
    const std::optional<XmlElement> kept = readXmlUpToFault(unclosed);
    QVERIFY(kept);
    QCOMPARE(kept->children.size(), 2);
    QCOMPARE(kept->children.first().attribute(u"x"), u"1"_s);
    int depth = 2; // the root and its last child, then one for each level below
    // Follows the first child down the unclosed chain until an element has no children.
    for (const XmlElement *element = &kept->children.last(); !element->children.isEmpty(); element = &element->children.first())
        ++depth;
    // The kept tree ends exactly at the deepest level a reader accepts, no shallower and no
    // deeper.
    QCOMPARE(depth, XmlMaximumDepth);
    // Closed elements before a fault keep their children; the fault itself ends the reading.
    const std::optional<XmlElement> cut = readXmlUpToFault("<R><S><A/><B>t</B><C");
    QVERIFY(cut);
    QCOMPARE(xmlTreeShown(*cut), u"R(S(A B{t}))"_s);
    // Text without any element leaves nothing to keep, so no tree is returned.
    QVERIFY(!readXmlUpToFault("no element"));
}

// However a tree came to be - read, built, copied - taking it down needs no stack in proportion
// to its depth. A million levels would exhaust any stack taken down recursively.
void TestXmlReading::deepTreesAreTornDownWithoutRecursion()
{
    XmlElement chain;
    // Builds a chain a million levels deep by moving the chain into a fresh parent at each step,
    // so building copies nothing.
    for (int level = 0; level < 1000000; ++level) {
        XmlElement parent;
        parent.name = u"a"_s;
        parent.children.append(std::move(chain));
        chain = std::move(parent);
    }
    {
        const XmlElement copy = chain; // shares its lists with the original
        // Moving out of chain while copy still owns the same chain must leave one child under the
        // moved element, and the chain can be assigned back.
        XmlElement moved = std::move(chain);
        QCOMPARE(moved.children.size(), 1);
        chain = copy;
    }
    chain = XmlElement(); // the last owner lets go of the whole chain
    QVERIFY(chain.children.isEmpty());
}

// Whatever the bytes, readXml shows exactly what QXmlStreamReader alone shows: the same tree,
// or the same error at the same place. Damaged and unusual variants of the documents above,
// made by a seeded generator, probe the edges of what the fast reader takes.
void TestXmlReading::fastReaderAgreesWithStreamReader()
{
    // The seeds are the two written files, a short document with each construct the fast reader
    // handles, and UTF-8 text beside a referenced character beyond 16 bits.
    const QList<QByteArray> seeds = {
        writtenWithDom(),
        writtenWithStreamWriter(),
        QByteArray("<?xml version=\"1.0\"?>\n<R a=\"x&#9;y\" b='&amp;'>t&#xD;<![CDATA[c]]><!-- c --><A/>\r\n<B x=\"1\">&lt;</B></R>"),
        QByteArray("<R>\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80&#x1F600;</R>"),
    };
    // Pieces inserted or written over a byte: single markup characters, blanks and line ends,
    // control and non-ASCII byte sequences, references, entity and CDATA markers, comments,
    // declarations, tags, attributes and name characters.
    const QList<QByteArray> pieces = {
        "<", ">", "&", ";", "#", "x", "\"", "'", "=", "/", "!", "?", "-", "[", "]", " ", "\t", "\r", "\n",
        QByteArray(1, '\0'), "\x01", "\x7F", "\x80", "\xC3", "\xC3\xA9", "\xC2\x85", "\xEF\xBF\xBE", "\xEF\xBB\xBF",
        "\xED\xA0\x80", "\xF0\x9F\x98\x80", "\xF4\x90\x80\x80", "&amp;", "&quot;", "&#x41;", "&#65;", "&#0;",
        "&#xD800;", "&#x10FFFF;", "&e;", "<![CDATA[", "]]>", "<!--", "-->", "<?xml version=\"1.0\"?>", "<?pi?>",
        "<a>", "</a>", "<a/>", "<b x='1'/>", " xmlns=\"u\"", "p:", " x=\"1\"", " x='2'", "<!DOCTYPE R>", "1", "_", ".",
    };
    // A fixed seed makes every run try the same variants, so a failing variant can be reproduced.
    std::mt19937 random(41058);
    const auto below = [&random](qsizetype bound) {
        // qMax keeps the range from being empty: a bound of 0 still yields 0, instead of building
        // a distribution from 0 to -1.
        return static_cast<qsizetype>(std::uniform_int_distribution<qsizetype>(0, qMax<qsizetype>(bound, 1) - 1)(random));
    };
    int taken = 0;
    int declined = 0;
    for (const QByteArray &seed : seeds) {
        for (int variant = 0; variant < 3000; ++variant) {
            QByteArray bytes = seed;
            // Every fourth variant (variant % 4 == 3) gets three changes, and the others get one.
            for (int change = variant % 4 == 3 ? 3 : 1; change > 0; --change) {
                // at may equal the size, so an insertion can append and a truncation can keep the
                // whole document.
                const qsizetype at = below(bytes.size() + 1);
                switch (below(5)) {
                case 0:
                    bytes.insert(at, pieces.at(below(pieces.size())));
                    break;
                case 1:
                    // Removes 1 to 3 bytes; QByteArray::remove stops at the end when at is near or
                    // at the size.
                    bytes.remove(at, 1 + below(3));
                    break;
                case 2:
                    bytes.replace(at, 1, pieces.at(below(pieces.size())));
                    break;
                case 3:
                    // Copies a slice of up to 12 bytes from elsewhere in the document into it, for
                    // example repeating part of a tag or a reference.
                    bytes.insert(at, bytes.mid(below(bytes.size()), 1 + below(12)));
                    break;
                default:
                    bytes.truncate(at);
                    break;
                }
            }
            // The stream reader's dump is the standard. Any difference fails with the bytes
            // percent-encoded, so the variant can be rebuilt exactly.
            const QString expected = dump(readXmlWithStreamReader(bytes));
            const QString actual = dump(readXml(bytes));
            if (actual != expected)
                QFAIL(qPrintable(u"%1\nread as    %2\nbut Qt saw %3"_s.arg(QString::fromLatin1(bytes.toPercentEncoding()), actual, expected)));
            // In a buffer of its exact size, so that a read past the end shows under the sanitizer.
            const std::vector<char> exact(bytes.begin(), bytes.end());
            // Counts whether the fast reader took or declined the variant. Its tree is not
            // compared here, since readXml's whole result already matched above.
            ++(FastXmlReader::read(QByteArrayView(exact.data(), bytes.size())) ? taken : declined);
        }
    }
    // Both sides of the fast reader's border were crossed.
    QVERIFY(taken > 1000);
    // With 4 seeds of 3000 variants each, 12000 in all, more than 1000 on each side shows that the
    // mutations reach both documents the fast reader takes and documents it declines.
    QVERIFY(declined > 1000);
}

QTEST_APPLESS_MAIN(TestXmlReading)
#include "test_xmlreading.moc"
