/*
 * Tests the texts command, which prints the whole text table of a language, and how the tool
 * handles missing or unknown commands, options and arguments. Most cases run the tool in-process
 * through runTool. Only the leading UTF-8 byte order mark is checked by starting the real program
 * with QProcess. The round-trip case writes the printed output back as a language file and reads
 * it over the built-in texts; this must give the same table as loading the language directly.
 */
#include "cli/CliRun.h"
#include "common/TestSupport.h"
#include "core/text/TextTable.h"

#include <QProcess>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
CliRun run(const QStringList &arguments)
{
    return runTool(arguments);
}
}

class TestCliTexts : public QObject {
    Q_OBJECT
private slots:
    void printsALanguageFileThatReadsBack();
    void usage_data();
    void usage();
    void wholeProcessWritesUtf8WithMark();
    void aLanguageNameNeverLeavesTheLanguageFolder_data();
    void aLanguageNameNeverLeavesTheLanguageFolder();
};

void TestCliTexts::printsALanguageFileThatReadsBack()
{
    TemporaryProgramFolder folder;
    // Only three entries are given, yet every entry of the table must still be printed.
    folder.writeFile(u"LANGUAGE/Italiano.lng"_s, "STR0 = Inizio\nSTR9 = \xC2\xB6 Nessuna \xC2\xB6\nSTR1726 = caf\xC3\xA9\n");
    const CliRun result = run({u"texts"_s, u"--program-folder"_s, folder.path(), u"--language"_s, u"Italiano"_s});
    QCOMPARE(result.status, 0);
    QVERIFY(result.err.isEmpty());
    // Lines end in CRLF, with one line for each entry of the table.
    const QStringList lines = result.out.split(u"\r\n"_s, Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), TextTable::Size);
    // STR0 gets the markers added around its text. STR9, whose file text already carries them, is
    // printed as it stands rather than wrapped twice.
    QCOMPARE(lines.at(0), u"STR0 = \u00B6Inizio\u00B6"_s);
    QCOMPARE(lines.at(9), u"STR9 = \u00B6 Nessuna \u00B6"_s);
    // Entry 5299 is absent from the Italian file but is still printed, here as a marker, a space
    // and a marker.
    QCOMPARE(lines.at(5299), u"STR5299 = \u00B6 \u00B6"_s);

    // Read back over the built-in texts, it gives the same table as the language it came from.
    TextTable expected;
    expected.Load_Language(folder.filePath(u"LANGUAGE"_s), u"Italiano"_s);
    // The mark is put back in front, as the whole-process output carries it, before the file is
    // read as a language file.
    const QString path = folder.writeFile(u"roundtrip.lng"_s, QByteArray("\xEF\xBB\xBF") + result.out.toUtf8());
    TextTable readBack;
    // The file is read over the built-in texts, and the result must equal the table loaded from
    // the Italian language.
    readBack.Default_Texts();
    QVERIFY(readBack.Read_Lang_File(path));
    QCOMPARE(readBack.texts(), expected.texts());
    QVERIFY(!QFileInfo::exists(folder.filePath(u"PROJECTS"_s))); // printing changes nothing in the folder
}

void TestCliTexts::usage_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("outContains");
    QTest::addColumn<QString>("errContains");
    QTest::newRow("no command") << QStringList{} << 2 << QString() << u"no command given"_s;
    QTest::newRow("unknown command") << QStringList{u"frobnicate"_s} << 2 << QString() << u"unknown command 'frobnicate'"_s;
    QTest::newRow("help") << QStringList{u"--help"_s} << 0 << u"texts"_s << QString();
    QTest::newRow("command help") << QStringList{u"texts"_s, u"--help"_s} << 0 << u"Usage: qx41058-cli texts [options]"_s << QString();
    QTest::newRow("unknown option") << QStringList{u"texts"_s, u"--colour"_s} << 2 << QString() << u"colour"_s;
    // A positional argument that the texts command does not take is refused as too many arguments.
    QTest::newRow("stray argument") << QStringList{u"texts"_s, u"extra"_s} << 2 << QString() << u"too many arguments"_s;
}

void TestCliTexts::usage()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, outContains);
    QFETCH(QString, errContains);
    const CliRun result = run(arguments);
    QCOMPARE(result.status, status);
    QVERIFY2(result.out.contains(outContains), qPrintable(result.out));
    QVERIFY2(result.err.contains(errContains), qPrintable(result.err));
}

void TestCliTexts::wholeProcessWritesUtf8WithMark()
{
    TemporaryProgramFolder folder;
    QProcess process;
    // Only a real process writes the mark, so the program itself is started. Its folder holds no
    // language file, so the built-in texts are printed.
    process.start(QStringLiteral(QX_CLI_PATH), {u"texts"_s, u"--program-folder"_s, folder.path()});
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitCode(), 0);
    const QByteArray output = process.readAllStandardOutput();
    // The output begins with the mark, then the first entry and its CRLF.
    QVERIFY(output.startsWith("\xEF\xBB\xBFSTR0 = \xC2\xB6" "Begin\xC2\xB6\r\n"));
    QVERIFY(output.contains("STR1726 = \xC2\xB6" "Description for the M-Bus meter (defined in the section \xE2\x80\x9CM-Bus\xE2\x80\x9D)\xC2\xB6"));
}

void TestCliTexts::aLanguageNameNeverLeavesTheLanguageFolder_data()
{
    QTest::addColumn<bool>("fromSettings"); // the name stands in Tessaro.xml, else after --language
    QTest::addColumn<QString>("name");
    // Two names from two sources give four rows.
    for (const bool fromSettings : {false, true}) {
        const char *where = fromSettings ? "settings" : "option";
        QTest::addRow("%s: up and out", where) << fromSettings << u"../outside"_s;
        // <folder> is replaced in the test by the temporary folder's path, which is not yet known
        // here.
        QTest::addRow("%s: absolute path", where) << fromSettings << u"<folder>/outside"_s;
    }
}

// Both the command line and a settings file from someone else name a language, never a file
// elsewhere: such a name loads English, as a language whose file is missing does.
void TestCliTexts::aLanguageNameNeverLeavesTheLanguageFolder()
{
    QFETCH(bool, fromSettings);
    QFETCH(QString, name);
    TemporaryProgramFolder folder;
    // An English file with a text of its own shows which file was loaded; outside.lng would give
    // Outside instead.
    folder.writeFile(u"LANGUAGE/English.lng"_s, "STR0 = Begin (en)\n");
    folder.writeFile(u"outside.lng"_s, "STR0 = Outside\n");
    name.replace(u"<folder>"_s, folder.path());
    QStringList arguments{u"texts"_s, u"--program-folder"_s, folder.path()};
    // The name is escaped for XML because it is written as element text into the settings file.
    if (fromSettings)
        folder.writeFile(u"Tessaro.xml"_s, "<Conf_Settings><lastlang><language>" + name.toHtmlEscaped().toUtf8()
                                                + "</language></lastlang></Conf_Settings>");
    else
        arguments << u"--language"_s << name;
    const CliRun result = run(arguments);
    QCOMPARE(result.status, 0);
    // Either way of naming the language must fall back to the English file.
    QVERIFY2(result.out.startsWith(u"STR0 = \u00B6Begin (en)\u00B6\r\n"_s), qPrintable(result.out.left(40)));
}

QTEST_GUILESS_MAIN(TestCliTexts)
#include "test_cli_texts.moc"
