/*
 * Tests reading and writing the settings file through readSettingsFile, writeSettingsFile and
 * settingsFileContent. Reading falls back to the StoredSettings defaults field by field, for
 * whatever is absent or unreadable. A written file must read back equal to what was stored, and
 * the layout test pins the exact bytes written. The last test checks that a write stopped by a
 * file size limit reports a failure and leaves the previous file untouched.
 */
#include "common/TestSupport.h"
#include "core/app/ApplicationSettings.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestSettings : public QObject {
    Q_OBJECT
private slots:
    void reading_data();
    void reading();
    void writtenSettingsReadBack_data();
    void writtenSettingsReadBack();
    void writtenFileLayout();
    void failedWriteKeepsTheOldFile();
};

namespace {
// A default-constructed StoredSettings: the value reading must give for every field it does not
// find.
StoredSettings defaults()
{
    return StoredSettings{};
}

// Starts from the defaults and applies one change, so a row states only how it differs from them.
StoredSettings with(const std::function<void(StoredSettings &)> &change)
{
    StoredSettings stored;
    change(stored);
    return stored;
}
}

void TestSettings::reading_data()
{
    // An empty QByteArray means reading() writes no file at all, so the "no file" row reads a path
    // that does not exist.
    QTest::addColumn<QByteArray>("content"); // empty: no file
    QTest::addColumn<StoredSettings>("expected");

    QTest::newRow("no file") << QByteArray() << defaults();
    // Broken XML does not fail the read; every field keeps its default.
    QTest::newRow("not XML") << QByteArray("this is not xml <") << defaults();
    QTest::newRow("everything") << QByteArray(
        "<Conf_Settings><lastproj><projectname>Plant A</projectname></lastproj>"
        "<lastipadd><ipaddress>127.0.0.5</ipaddress></lastipadd><lastlang><language>Italiano</language></lastlang>"
        "<lastinternet><enable_internet>1</enable_internet><enable_update>1</enable_update>"
        "<enable_jump_field_tables>1</enable_jump_field_tables><Double_Click_Auto_Size>1</Double_Click_Auto_Size>"
        "</lastinternet></Conf_Settings>")
                                << with([](StoredSettings &s) {
                                       s.projectname = u"Plant A"_s;
                                       s.settings.ipaddress = u"127.0.0.5"_s;
                                       s.settings.language = u"Italiano"_s;
                                       s.settings.enable_internet = s.settings.enable_update = true;
                                       s.settings.enable_jump_field_tables = s.settings.Double_Click_Auto_Size = true;
                                   });
    QTest::newRow("declaration and comment before the root") << QByteArray(
        "<?xml version=\"1.0\"?><!-- kept --><Conf_Settings><lastlang><language>Italiano</language></lastlang></Conf_Settings>")
                                                             << with([](StoredSettings &s) { s.settings.language = u"Italiano"_s; });
    QTest::newRow("without lastinternet") << QByteArray(
        "<Conf_Settings><lastipadd><ipaddress>127.0.0.9</ipaddress></lastipadd></Conf_Settings>")
                                          << with([](StoredSettings &s) { s.settings.ipaddress = u"127.0.0.9"_s; });
    // A flag becomes true only for the exact text "1". "0", "true" and " 1" with a leading blank
    // all leave it at its default false, so only enable_update ends up set.
    QTest::newRow("flags read one by one") << QByteArray(
        "<Conf_Settings><lastinternet><enable_internet>0</enable_internet><enable_update>1</enable_update>"
        "<enable_jump_field_tables>true</enable_jump_field_tables><Double_Click_Auto_Size> 1</Double_Click_Auto_Size>"
        "</lastinternet></Conf_Settings>")
                                           << with([](StoredSettings &s) { s.settings.enable_update = true; });
    // An element that is present but empty gives an empty string, not the default address or
    // language.
    QTest::newRow("empty elements stay empty") << QByteArray(
        "<Conf_Settings><lastipadd><ipaddress/></lastipadd><lastlang><language></language></lastlang></Conf_Settings>")
                                               << with([](StoredSettings &s) {
                                                      s.settings.ipaddress.clear();
                                                      s.settings.language.clear();
                                                  });
    // A group element without its leaf keeps the default, unlike the empty leaf of the row above.
    QTest::newRow("group without its leaf") << QByteArray("<Conf_Settings><lastlang/><lastproj/></Conf_Settings>") << defaults();
    // The reader goes by the child element names only; the root may have any name.
    QTest::newRow("root name not examined") << QByteArray(
        "<Other><lastproj><projectname>P</projectname></lastproj></Other>")
                                            << with([](StoredSettings &s) { s.projectname = u"P"_s; });
}

void TestSettings::reading()
{
    QFETCH(QByteArray, content);
    QFETCH(StoredSettings, expected);
    TemporaryProgramFolder folder;
    // The file must land where settingsFilePath(folder.path()) points, or every row would read the
    // defaults.
    if (!content.isEmpty())
        folder.writeFile(u"Tessaro.xml"_s, content);
    QCOMPARE(readSettingsFile(settingsFilePath(folder.path())), expected);
}

void TestSettings::writtenSettingsReadBack_data()
{
    QTest::addColumn<StoredSettings>("stored");
    QTest::newRow("defaults, no configuration") << defaults();
    // XML special characters, blanks at both ends and a non-ASCII letter must all survive the
    // round trip. An empty address must stay empty rather than come back as the default.
    QTest::newRow("all set") << with([](StoredSettings &s) {
        s.projectname = u" Plant & <B> "_s;
        s.settings.ipaddress = QString();
        s.settings.language = u"Fran\u00e7ais"_s;
        s.settings.enable_internet = true;
        s.settings.Double_Click_Auto_Size = true;
    });
}

void TestSettings::writtenSettingsReadBack()
{
    QFETCH(StoredSettings, stored);
    TemporaryProgramFolder folder;
    const QString path = settingsFilePath(folder.path());
    // An empty UserText means the write succeeded.
    QCOMPARE(writeSettingsFile(path, stored), UserText());
    QCOMPARE(readSettingsFile(path), stored);
}

void TestSettings::writtenFileLayout()
{
    // Only enable_update differs from the defaults, so the expected bytes also pin the default
    // address and language. They show flags written as 0 or 1, an empty project name as a
    // self-closing element, and no declaration or line breaks.
    StoredSettings stored;
    stored.settings.enable_update = true;
    QCOMPARE(settingsFileContent(stored),
             QByteArray("<Conf_Settings><lastproj><projectname/></lastproj><lastipadd><ipaddress>192.168.2.205</ipaddress>"
                        "</lastipadd><lastlang><language>English</language></lastlang><lastinternet>"
                        "<enable_internet>0</enable_internet><enable_update>1</enable_update>"
                        "<enable_jump_field_tables>0</enable_jump_field_tables><Double_Click_Auto_Size>0</Double_Click_Auto_Size>"
                        "</lastinternet></Conf_Settings>"));
}

void TestSettings::failedWriteKeepsTheOldFile()
{
    TemporaryProgramFolder folder;
    const QString path = folder.writeFile(u"Tessaro.xml"_s, "<Conf_Settings/>");
    QString failure;
    {
        // While fullDisk lives, a file size limit is in force, so the write cannot complete. The
        // limit ends with this block, before the checks below run.
        FileSizeLimit fullDisk(8);
        if (!fullDisk.isActive())
            QSKIP("The file size limit cannot be set on this system");
        // The failure is kept as English text; an empty text would mean the write reported
        // success.
        failure = inEnglish(writeSettingsFile(path, defaults()));
    }
    QVERIFY(!failure.isEmpty());
    // The old content is still there byte for byte: a failed write must leave the existing file
    // neither truncated nor half written.
    QCOMPARE(readWholeFile(path), QByteArray("<Conf_Settings/>"));
}

QTEST_APPLESS_MAIN(TestSettings)
#include "test_settings.moc"
