/*
 * Tests the start of the program. ProgramFolder::choose must pick the executable's folder only
 * when a portable marker sits there, and otherwise the data folder. startProgram with working
 * folders turned off must only read. The language reported after start must be the one actually
 * loaded. Each test builds a throwaway program folder and, where needed, writes the settings file
 * there before starting.
 */
#include "common/TestSupport.h"
#include "core/app/AppContext.h"
#include "core/app/ApplicationSettings.h"
#include "core/app/ProgramFolder.h"
#include "core/app/Startup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace Qt::StringLiterals;

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void programFolderIsChosenNeverGuessed_data();
    void programFolderIsChosenNeverGuessed();
    void commandsStartWithoutTouchingTheFolder();
    void languageComesBackAsLoaded_data();
    void languageComesBackAsLoaded();
};

// marker: a portable marker file sits beside the executable. writable: whether the executable's
// folder can be written. portable: whether that folder, rather than the data folder, is expected
// to be chosen.
void TestStartup::programFolderIsChosenNeverGuessed_data()
{
    QTest::addColumn<bool>("marker");
    QTest::addColumn<bool>("writable");
    QTest::addColumn<bool>("portable");

    QTest::newRow("marker beside the executable") << true << true << true;
    QTest::newRow("marker in a read-only folder") << true << false << true;
    // An installed copy run by root: its folder is writable, yet nothing may be made there.
    QTest::newRow("writable folder, no marker") << false << true << false;
    QTest::newRow("read-only folder, no marker") << false << false << false;
}

void TestStartup::programFolderIsChosenNeverGuessed()
{
    QFETCH(bool, marker);
    QFETCH(bool, writable);
    QFETCH(bool, portable);

    TemporaryProgramFolder folder;
    const QString executableFolder = folder.makeFolder(u"bin"_s);
    // The data folder is not created here; choose only has to return its path.
    const QString dataFolder = folder.filePath(u"home/.local/share/Velmora/QX41058"_s);
    if (marker)
        folder.writeFile(u"bin/"_s + QString::fromUtf16(ProgramFolder::portableMarker), {});
    if (!writable)
        QFile::setPermissions(executableFolder, QFile::ReadOwner | QFile::ExeOwner);
    const QString chosen = ProgramFolder::choose(executableFolder, dataFolder);
    QFile::setPermissions(executableFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
#ifdef Q_OS_WIN
    portable = true;
#endif
    QCOMPARE(chosen, portable ? executableFolder : dataFolder);
    // The executable's folder holds only the marker, if there was one: choosing creates nothing
    // there, not even in a writable folder.
    QCOMPARE(QDir(executableFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), marker ? 1 : 0);
}

void TestStartup::commandsStartWithoutTouchingTheFolder()
{
    TemporaryProgramFolder folder;
    folder.writeFile(u"LANGUAGE/Italiano.lng"_s, "STR0 = Inizio\r\n");
    folder.makeFolder(u"PROJECTS/Plant/bin"_s);
    StoredSettings stored;
    stored.projectname = u"Plant"_s;
    stored.settings.language = u"Deutsch"_s;
    // The stored language has no file in LANGUAGE, while the override names one that has, so the
    // text checked below shows which one was loaded.
    writeSettingsFile(settingsFilePath(folder.path()), stored);

    AppContext context(folder.path());
    // With working folders turned off the start must leave the folder as it is; the missing MASTER
    // folder below shows it did.
    startProgram(context, StartupChoices{.createWorkingFolders = false, .languageOverride = u"Italiano"_s});
    QCOMPARE(context.texts(0), u"Inizio"_s);
    QCOMPARE(context.settings.language, u"Italiano"_s);
    // The stored project name becomes the active configuration, since PROJECTS/Plant exists.
    QCOMPARE(context.configuration.name, u"Plant"_s);
    QVERIFY(!QFileInfo::exists(folder.filePath(u"MASTER"_s)));

    // The configurator's start makes the working folders, also in a data folder not there yet.
    AppContext fresh(folder.filePath(u"data/QX41058"_s));
    // With the default choices the working folders are made, even though the data folder did not
    // exist. No configuration is active because none is stored.
    startProgram(fresh);
    for (const QString &name : {u"MASTER"_s, u"PROJECTS"_s, u"LANGUAGE"_s})
        QVERIFY2(QFileInfo(QDir(fresh.programFolder()).filePath(name)).isDir(), qPrintable(name));
    QVERIFY(!fresh.configuration.isActive());
}

void TestStartup::languageComesBackAsLoaded_data()
{
    // stored: the language written in the settings file. inUse: the language the context reports
    // after start. text0: the first text it shows. "<folder>" is replaced with the temporary
    // folder's path.
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("inUse");
    QTest::addColumn<QString>("text0");

    QTest::newRow("file present") << u"Italiano"_s << u"Italiano"_s << u"Inizio"_s;
    QTest::newRow("file missing") << u"Klingon"_s << u"English"_s << u"Begin"_s;
    // A settings file from someone else must not make the start read outside LANGUAGE.
    QTest::newRow("a path out of the language folder") << u"../outside"_s << u"English"_s << u"Begin"_s;
    QTest::newRow("an absolute path") << u"<folder>/outside"_s << u"English"_s << u"Begin"_s;
}

void TestStartup::languageComesBackAsLoaded()
{
    QFETCH(QString, stored);
    QFETCH(QString, inUse);
    QFETCH(QString, text0);

    TemporaryProgramFolder folder;
    folder.writeFile(u"LANGUAGE/Italiano.lng"_s, "STR0 = Inizio\r\n");
    // outside.lng sits beside LANGUAGE, where "../outside" or the absolute path would reach it;
    // its text "Outside" would show that it had been read.
    folder.writeFile(u"outside.lng"_s, "STR0 = Outside\r\n");
    StoredSettings settings;
    settings.settings.language = QString(stored).replace(u"<folder>"_s, folder.path());
    writeSettingsFile(settingsFilePath(folder.path()), settings);
    AppContext context = startedProgram(folder.path());
    // When the stored language cannot be loaded from LANGUAGE, the reported language falls back to
    // English along with its built-in text, so the setting and the texts shown agree.
    QCOMPARE(context.settings.language, inUse);
    QCOMPARE(context.texts(0), text0);
}

QTEST_GUILESS_MAIN(TestStartup)
#include "test_startup.moc"
