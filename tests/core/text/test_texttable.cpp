/*
 * Checks TextTable, the indexed list of user-visible texts. The tests cover its built-in English
 * defaults, the parsing of "STRn = text" lines from language files, and reading such files in
 * several encodings and line ends. They also cover falling back to English when a language cannot
 * be loaded, and wording UserText sentences with the texts loaded. Language files are written into
 * a TemporaryProgramFolder, then either read with Read_Lang_File or loaded by name with
 * Load_Language. Tests that compare against built-in texts call Default_Texts first.
 */
#include "common/TestSupport.h"
#include "core/text/BuiltInTexts.h"
#include "core/text/TextTable.h"

#include <QStringDecoder>
#include <QTest>

using namespace Qt::StringLiterals;

class TestTextTable : public QObject {
    Q_OBJECT
private slots:
    void defaultTexts();
    void languageLines_data();
    void languageLines();
    void encodingsAndLineEnds_data();
    void encodingsAndLineEnds();
    void laterLineWinsAndLimitHolds();
    void loadLanguageFallsBack_data();
    void loadLanguageFallsBack();
    void switchingBackRestoresEveryText();
    void sentencesAreWordedInTheLanguageLoaded_data();
    void sentencesAreWordedInTheLanguageLoaded();
};

void TestTextTable::defaultTexts()
{
    TextTable table;
    // A new table holds no texts until Default_Texts fills it.
    QVERIFY(table.isEmpty());
    table.Default_Texts();
    QCOMPARE(table.texts().size(), TextTable::Size);
    QCOMPARE(table(0), u"Begin"_s);
    QCOMPARE(table(9), u"None Configuration Opened "_s);
    QCOMPARE(table(18), u"Error! Project not Valid"_s);
    // The spot checks span the whole range, including leading and trailing blanks that must
    // survive.
    QCOMPARE(table(306), u" / "_s);
    QCOMPARE(table(1726), u"Description for the M-Bus meter (defined in the section \u201cM-Bus\u201d)"_s);
    QCOMPARE(table(5219), u"Error WiFi - IP Address 1 !! Gateway 4 must be between 0 and 255"_s);
    // Unused indices hold a single blank; outside the table there is nothing.
    QCOMPARE(table(99), u" "_s);
    // 5299 still yields a blank while 5300 yields an empty string, so 5300 lies past the last
    // entry.
    QCOMPARE(table(5299), u" "_s);
    QCOMPARE(table(5300), QString());
    QCOMPARE(table(-1), QString());
}

void TestTextTable::languageLines_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("index"); // -1: the line sets nothing
    QTest::addColumn<QString>("text");

    // These rows pin down the rules. Only upper-case STR is recognised, and blanks may stand
    // between STR and the digits. The first equals sign ends the index, and blanks and controls
    // around the text are trimmed. A pair of pilcrows keeps the blanks between them and cuts off
    // what follows. "/#/" starts a remark, which is removed together with the blanks before it.
    QTest::newRow("plain") << u"STR12 = Hello"_s << 12 << u"Hello"_s;
    QTest::newRow("index touching the equals sign") << u"STR12=Hello"_s << 12 << u"Hello"_s;
    QTest::newRow("blanks between STR and index") << u"STR  7 = Seven"_s << 7 << u"Seven"_s;
    QTest::newRow("blanks and controls around the line") << u" \t STR3 = Three \t"_s << 3 << u"Three"_s;
    QTest::newRow("pilcrows keep blanks") << u"STR9 = \u00B6  word  \u00B6"_s << 9 << u"  word  "_s;
    // A lone pilcrow still sets the index, to an empty text. An empty value, or a value that is
    // only a remark, sets nothing.
    QTest::newRow("single pilcrow gives empty text") << u"STR9 = \u00B6"_s << 9 << QString();
    QTest::newRow("text after the closing pilcrow is cut") << u"STR9 = \u00B6a\u00B6b"_s << 9 << u"a"_s;
    QTest::newRow("remark is cut with its blanks") << u"STR5 = Value   /#/ remark"_s << 5 << u"Value"_s;
    QTest::newRow("remark after pilcrow text") << u"STR5 = \u00B6 V \u00B6 /#/ r"_s << 5 << u" V "_s;
    QTest::newRow("equals sign inside the text") << u"STR5 = a = b"_s << 5 << u"a = b"_s;
    // The limit passed in accepts 5099 and rejects 5100, although the table itself reaches 5299.
    QTest::newRow("highest overridable index") << u"STR5099 = x"_s << 5099 << u"x"_s;
    QTest::newRow("index zero") << u"STR0 = Start"_s << 0 << u"Start"_s;

    QTest::newRow("small letters") << u"str12 = Hello"_s << -1 << QString();
    QTest::newRow("no equals sign") << u"STR12 Hello"_s << -1 << QString();
    QTest::newRow("no index") << u"STR = Hello"_s << -1 << QString();
    QTest::newRow("index not a number") << u"STR1a = Hello"_s << -1 << QString();
    QTest::newRow("negative index") << u"STR-1 = Hello"_s << -1 << QString();
    QTest::newRow("index beyond the limit") << u"STR5100 = Hello"_s << -1 << QString();
    // An index too large for an int must be rejected, not wrapped round into range.
    QTest::newRow("huge index") << u"STR99999999999 = Hello"_s << -1 << QString();
    QTest::newRow("empty value") << u"STR12 =   "_s << -1 << QString();
    QTest::newRow("value only a remark") << u"STR12 = /#/ todo"_s << -1 << QString();
    QTest::newRow("heading") << u"[Main window]"_s << -1 << QString();
    QTest::newRow("blank line") << QString() << -1 << QString();
}

void TestTextTable::languageLines()
{
    QFETCH(QString, line);
    QFETCH(int, index);
    QFETCH(QString, text);
    const std::optional<LanguageLine> parsed = parseLanguageLine(line, TextTable::OverrideLimit);
    // A line must yield a value exactly when the data row gives an index of 0 or more.
    QCOMPARE(parsed.has_value(), index >= 0);
    if (parsed) {
        QCOMPARE(parsed->index, index);
        QCOMPARE(parsed->text, text);
    }
}

void TestTextTable::encodingsAndLineEnds_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // The content mixes CRLF, LF and a lone CR, and starts with a ";" line that must set nothing.
    // The accented letter and the euro sign only come out right when the bytes are decoded in the
    // encoding they were written in.
    const QString content = u"; Italiano\r\nSTR0 = Inizio\nSTR1 = Passo \u00E8\rSTR2 = \u20AC uro"_s;
    QStringEncoder le(QStringEncoder::Utf16LE);
    QStringEncoder be(QStringEncoder::Utf16BE);
    QTest::newRow("UTF-8 with BOM") << (QByteArray("\xEF\xBB\xBF") + content.toUtf8());
    QTest::newRow("UTF-8 without BOM") << content.toUtf8();
    QTest::newRow("UTF-16 LE") << (QByteArray("\xFF\xFE") + QByteArray(le.encode(content)));
    QTest::newRow("UTF-16 BE") << (QByteArray("\xFE\xFF") + QByteArray(be.encode(content)));
    // The ANSI row holds the same text in a single-byte code page with no byte order mark, and the
    // same three texts are expected from it.
    QTest::newRow("ANSI") << QByteArray("; Italiano\r\nSTR0 = Inizio\nSTR1 = Passo \xE8\rSTR2 = \x80 uro");
}

void TestTextTable::encodingsAndLineEnds()
{
    QFETCH(QByteArray, bytes);
    TemporaryProgramFolder folder;
    const QString path = folder.writeFile(u"LANGUAGE/Italiano.lng"_s, bytes);
    TextTable table;
    table.Default_Texts();
    QVERIFY(table.Read_Lang_File(path));
    QCOMPARE(table(0), u"Inizio"_s);
    QCOMPARE(table(1), u"Passo \u00E8"_s);
    QCOMPARE(table(2), u"\u20AC uro"_s);
    // Index 3 is not in the file, so it keeps its default text.
    QCOMPARE(table(3), u"Step 3"_s);
}

void TestTextTable::laterLineWinsAndLimitHolds()
{
    TemporaryProgramFolder folder;
    // The file holds the same index twice, then one index at the limit and one further above it.
    const QString path = folder.writeFile(u"x.lng"_s, "STR12 = First\r\nSTR12 = Second\r\nSTR5100 = no\r\nSTR5299 = no\r\n");
    TextTable table;
    table.Default_Texts();
    QVERIFY(table.Read_Lang_File(path));
    // The later of two lines for one index wins.
    QCOMPARE(table(12), u"Second"_s);
    // Lines at 5100 and above are ignored, so those entries keep their built-in values and the
    // table does not grow.
    QCOMPARE(table(5100), builtInTexts().at(5100));
    QCOMPARE(table(5299), u" "_s);
    QCOMPARE(table.texts().size(), TextTable::Size);
    // A missing file returns false and leaves the texts already loaded in place.
    QVERIFY(!table.Read_Lang_File(folder.filePath(u"missing.lng"_s)));
    QCOMPARE(table(12), u"Second"_s);
}

void TestTextTable::loadLanguageFallsBack_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("withEnglishFile");
    QTest::addColumn<QString>("expectedLanguage");
    QTest::addColumn<QString>("expectedText0");

    // Load_Language returns the name of the language it ended up with. A missing file falls back
    // to English.lng if that exists, otherwise to the built-in texts.
    QTest::newRow("chosen file") << u"Italiano"_s << true << u"Italiano"_s << u"Inizio"_s;
    QTest::newRow("missing file, English file") << u"Deutsch"_s << true << u"English"_s << u"Begin (en)"_s;
    QTest::newRow("missing file, no English file") << u"Deutsch"_s << false << u"English"_s << u"Begin"_s;
    QTest::newRow("empty name") << QString() << true << u"English"_s << u"Begin (en)"_s;
}

void TestTextTable::loadLanguageFallsBack()
{
    QFETCH(QString, language);
    QFETCH(bool, withEnglishFile);
    QFETCH(QString, expectedLanguage);
    QFETCH(QString, expectedText0);

    TemporaryProgramFolder folder;
    folder.writeFile(u"LANGUAGE/Italiano.lng"_s, "STR0 = Inizio\n");
    // A file named just ".lng" is present, and the empty name must still end up at English rather
    // than at that file.
    folder.writeFile(u"LANGUAGE/.lng"_s, "STR0 = not a language\n");
    if (withEnglishFile)
        folder.writeFile(u"LANGUAGE/English.lng"_s, "STR0 = Begin (en)\n");
    TextTable table;
    QCOMPARE(table.Load_Language(folder.filePath(u"LANGUAGE"_s), language), expectedLanguage);
    QCOMPARE(table(0), expectedText0);
    // Whatever is loaded, the table keeps TextTable::Size entries.
    QCOMPARE(table.texts().size(), TextTable::Size);
}

void TestTextTable::switchingBackRestoresEveryText()
{
    TemporaryProgramFolder folder;
    folder.writeFile(u"LANGUAGE/First.lng"_s, "STR0 = Uno\n");
    folder.writeFile(u"LANGUAGE/Second.lng"_s, "STR0 = Due\nSTR18 = Errore\n");
    const QString languages = folder.filePath(u"LANGUAGE"_s);

    TextTable table;
    table.Load_Language(languages, u"First"_s);
    const QStringList first = table.texts();
    // Second sets index 18, which First does not mention.
    table.Load_Language(languages, u"Second"_s);
    QCOMPARE(table(18), u"Errore"_s);
    table.Load_Language(languages, u"First"_s);
    // Loading First again must give exactly the texts of its first load. Index 18 must go back to
    // the built-in text instead of keeping Second's wording, as if each load started from the
    // defaults.
    QCOMPARE(table.texts(), first);
    QCOMPARE(table(18), u"Error! Project not Valid"_s);
}

void TestTextTable::sentencesAreWordedInTheLanguageLoaded_data()
{
    QTest::addColumn<UserText>("sentence");
    QTest::addColumn<QString>("worded");

    // Texts 76 and 77 as a translator wrote them, the places in another order.
    const QString path = u"C:\\Plant %1\\ParGen.xml"_s;
    // An empty UserText words to an empty string, and words() passes its text through as it is.
    QTest::newRow("nothing") << UserText() << QString();
    QTest::newRow("plain words") << UserText::words(u"Permission denied"_s) << u"Permission denied"_s;
    // Places are filled by number, not by their position in the text: text 76 puts %2 before %1.
    // The path itself contains "%1", to check that a value already put in is not searched for
    // places again.
    QTest::newRow("places in the translator's order, a path with a per cent sign")
        << UserText(76).arg(path).arg(u"Permission denied"_s)
        << u"Permission denied: impossibile scrivere C:\\Plant %1\\ParGen.xml"_s;
    // A nested UserText is worded in the same language before it fills its place.
    QTest::newRow("a sentence inside a sentence")
        << UserText(76).arg(u"bank1.bin"_s).arg(UserText(77).arg(10).arg(2048))
        << u"scritti 10 di 2048 byte: impossibile scrivere bank1.bin"_s;
    // A place with no value keeps its "%2" marker.
    QTest::newRow("a place without a value stays") << UserText(76).arg(u"x"_s) << u"%2: impossibile scrivere x"_s;
}

void TestTextTable::sentencesAreWordedInTheLanguageLoaded()
{
    QFETCH(UserText, sentence);
    QFETCH(QString, worded);
    TemporaryProgramFolder folder;
    folder.writeFile(u"LANGUAGE/Italiano.lng"_s,
        "STR76 = %2: impossibile scrivere %1\r\nSTR77 = scritti %1 di %2 byte\r\n");
    TextTable table;
    table.Load_Language(folder.filePath(u"LANGUAGE"_s), u"Italiano"_s);
    // Every data row loads the same file, so each expectation is worded from texts 76 and 77 as
    // given there.
    QCOMPARE(table.format(sentence), worded);
}

QTEST_APPLESS_MAIN(TestTextTable)
#include "test_texttable.moc"
