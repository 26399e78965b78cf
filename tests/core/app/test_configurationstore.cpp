/*
 * Tests ConfigurationStore against throwaway program folders. It covers making a configuration
 * folder under a projects folder, listing and searching the existing ones, activating one, and the
 * fixed list of file paths that belongs to a configuration. Each test builds its own
 * TemporaryProgramFolder, so nothing carries over between rows or slots. The creation rows pair a
 * name with the number createConfiguration must return: 0 means the folder was made, and every
 * refused name must leave the whole folder tree as it was.
 */
#include "common/TestSupport.h"
#include "core/app/ConfigurationStore.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

using namespace Qt::StringLiterals;

class TestConfigurationStore : public QObject {
    Q_OBJECT
private slots:
    void creating_data();
    void creating();
    void listingAndSearching();
    void activating();
    void fileSet();
};

// The refusal numbers are only compared, never interpreted. One of them is shared by every name
// that is a path rather than a single folder name: separators, "." and "..", absolute paths,
// control characters and line breaks.
void TestConfigurationStore::creating_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("refusal");

    QTest::newRow("new name") << u"Plant A"_s << 0;
    // The store must not trim the name: the success check in creating() looks for the folder under
    // the exact name, blanks included.
    QTest::newRow("blanks are kept") << u" spaced "_s << 0;
    QTest::newRow("non-ASCII") << u"Caf\u00e9"_s << 0;
    QTest::newRow("empty") << QString() << 107;
    // creating() makes PROJECTS/Existing before every row, so this row is the duplicate case.
    QTest::newRow("existing") << u"Existing"_s << 106;
    QTest::newRow("slash") << u"a/b"_s << 105;
    QTest::newRow("backslash") << u"a\\b"_s << 105;
    QTest::newRow("dot") << u"."_s << 105;
    QTest::newRow("dot dot") << u".."_s << 105;
    QTest::newRow("climbing out") << u"../outside"_s << 105;
    QTest::newRow("absolute") << u"/tmp/x"_s << 105;
    QTest::newRow("control character") << u"Plant\u0001"_s << 105;
    QTest::newRow("line break") << u"Plant\nB"_s << 105;
}

void TestConfigurationStore::creating()
{
    QFETCH(QString, name);
    QFETCH(int, refusal);
    TemporaryProgramFolder folder;
    const QString projects = folder.makeFolder(u"PROJECTS"_s);
    folder.makeFolder(u"PROJECTS/Existing"_s);
    // The listing of the whole program folder lets a refused name be checked for having made
    // nothing anywhere, not only inside PROJECTS. "../outside" would otherwise land beside
    // PROJECTS.
    const QStringList before = QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    QCOMPARE(ConfigurationStore::createConfiguration(projects, name), refusal);
    if (refusal == 0) {
        // A new configuration holds exactly one entry, its bin folder; anything else created there
        // fails the comparison below.
        QVERIFY(QFileInfo(projects + u'/' + name + u"/bin"_s).isDir());
        QCOMPARE(QDir(projects + u'/' + name).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{u"bin"_s});
    } else {
        // On a refusal PROJECTS still holds only the folder made before the call, and the program
        // folder is unchanged.
        QCOMPARE(QDir(projects).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{u"Existing"_s});
        QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    }
}

void TestConfigurationStore::listingAndSearching()
{
    TemporaryProgramFolder folder;
    const QString projects = folder.makeFolder(u"PROJECTS"_s);
    folder.makeFolder(u"PROJECTS/Alpha"_s);
    folder.makeFolder(u"PROJECTS/beta"_s);
    folder.makeFolder(u"PROJECTS/.hidden"_s);
    folder.writeFile(u"PROJECTS/file.xml"_s, "x");

    // Only folders count, and those whose name starts with a dot are left out, as the absence of
    // file.xml and .hidden shows. The order is not part of what is checked, hence the sort.
    QStringList names = ConfigurationStore::Load_Existing_Configuration(projects);
    names.sort();
    QCOMPARE(names, (QStringList{u"Alpha"_s, u"beta"_s}));
    // A projects folder that does not exist gives an empty list rather than a failure.
    QVERIFY(ConfigurationStore::Load_Existing_Configuration(folder.filePath(u"missing"_s)).isEmpty());

    const QStringList list = {u"Alpha"_s, u"beta"_s, u"\u00c9t\u00e9"_s};
    // The index in the list of the entry equal to the name when ASCII case is ignored, or -1. A
    // prefix ("Alph") or an empty name finds nothing.
    QCOMPARE(ConfigurationStore::Search_Open_Conf(list, u"BETA"_s), 1);
    QCOMPARE(ConfigurationStore::Search_Open_Conf(list, u"alpha"_s), 0);
    QCOMPARE(ConfigurationStore::Search_Open_Conf(list, u"\u00e9t\u00e9"_s), -1); // only ASCII letters fold
    QCOMPARE(ConfigurationStore::Search_Open_Conf(list, u"Alph"_s), -1);
    QCOMPARE(ConfigurationStore::Search_Open_Conf(list, QString()), -1);
}

void TestConfigurationStore::activating()
{
    TemporaryProgramFolder folder;
    const QString projects = folder.makeFolder(u"PROJECTS"_s);
    folder.makeFolder(u"PROJECTS/Plant"_s);
    folder.makeFolder(u"outside"_s);

    // The configuration's ParGen.xml path lies directly inside its own folder under PROJECTS.
    const ActiveConfiguration plant = ConfigurationStore::activate(projects, u"Plant"_s);
    QVERIFY(plant.isActive());
    QCOMPARE(plant.name, u"Plant"_s);
    QCOMPARE(QFileInfo(plant.parGenPath()).fileName(), u"ParGen.xml"_s);
    QCOMPARE(QFileInfo(plant.parGenPath()).absolutePath(), QFileInfo(projects + u"/Plant"_s).absoluteFilePath());

    // A missing folder, an empty name and a name that climbs out of PROJECTS all give an inactive
    // configuration with no name. Its file list still holds 25 entries, the same count Set_Files
    // returns.
    for (const QString &name : {u"Gone"_s, QString(), u"../outside"_s}) {
        const ActiveConfiguration none = ConfigurationStore::activate(projects, name);
        QVERIFY(!none.isActive());
        QVERIFY(none.name.isEmpty());
        QCOMPARE(none.files.size(), 25);
    }
}

void TestConfigurationStore::fileSet()
{
    // Set_Files only builds paths, so no folder needs to exist: each entry is the given folder
    // joined with a fixed file name. The count, the first two entries and the last are pinned, so
    // an insertion or a reordering shows.
    const QStringList files = ConfigurationStore::Set_Files(u"/p/C"_s);
    QCOMPARE(files.size(), 25);
    QCOMPARE(files.first(), u"/p/C/ParGen.xml"_s);
    QCOMPARE(files.at(1), u"/p/C/MQTT_Set_Topic.xml"_s);
    QCOMPARE(files.last(), u"/p/C/BACnet_Master_Access.xml"_s);
}

QTEST_APPLESS_MAIN(TestConfigurationStore)
#include "test_configurationstore.moc"
