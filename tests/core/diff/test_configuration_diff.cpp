// The comparison of configurations and images, as a table of pairs with the lines a person reads.

#include "common/TestSupport.h"

#include "core/compiler/ConfigurationCompiler.h"
#include "core/diff/ConfigurationDiff.h"
#include "core/diff/DiffInput.h"
#include "core/params/ParGenFile.h"
#include "core/params/ParameterCaptions.h"
#include "core/text/TextTable.h"
#include "core/topics/TopicFile.h"
#include "core/topics/TopicTable.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <functional>

using namespace Qt::StringLiterals;

namespace {
// A configuration as the windows would save it.
struct Configuration {
    // Sets up the baseline every test changes: a server URL, a password that the diff treats as a
    // secret, a certificate with CR LF line breaks, and the publish rules t/1, t/2 and t/3.
    Configuration()
    {
        parameters.setText(u"MQTT_Server_URL", u"broker.a"_s);
        parameters.setText(u"MQTT_Password", u"first secret"_s);
        parameters.setText(u"TLS_Server_Auth_Certificate", certificate(u"\r\n"_s));
        for (const QString &topic : { u"t/1"_s, u"t/2"_s, u"t/3"_s })
            publish.append(rule(topic));
    }

    // The line break is a parameter, so a test can change only the breaks and keep every visible
    // character.
    static QString certificate(const QString &lineBreak)
    {
        return u"-----BEGIN CERTIFICATE-----"_s + lineBreak + QString(64, u'A') + lineBreak + u"-----END CERTIFICATE-----"_s;
    }

    // Builds a publish row with one cell per publish-table field, all empty except cells 0, 1, 2,
    // 8, 9 and 14. Cell 9 is the one the diff lines call Template.
    static QStringList rule(const QString &topic)
    {
        QStringList cells(TopicTable::fieldsOf(TopicTableKind::Publish).size());
        cells[0] = topic;
        cells[1] = u"N"_s;
        cells[2] = u"1"_s;
        cells[8] = u"$VALUE$"_s;
        cells[9] = u"$VALUE$"_s;
        cells[14] = topic + u" reading"_s;
        return cells;
    }

    // Saves both source files into a new subfolder. qFatal ends the whole test run if either file
    // cannot be written, because no comparison could follow.
    QString write(const TemporaryProgramFolder &program, const QString &name) const
    {
        const QString folder = program.makeFolder(name);
        if (const UserText failure = ParGenFile::write(parameters, QDir(folder).filePath(u"ParGen.xml"_s)); !failure.isEmpty())
            qFatal("%s", qPrintable(inEnglish(failure)));
        TopicTable publishTable(TopicTableKind::Publish);
        TopicTable subscribeTable(TopicTableKind::Subscribe);
        for (int row = 0; row < publish.size(); ++row)
            publishTable.setRowCells(row + 1, publish.at(row));
        if (const UserText failure = TopicFile::save(QDir(folder).filePath(u"MQTT_Set_Topic.xml"_s), publishTable, subscribeTable);
            !failure.isEmpty())
            qFatal("%s", qPrintable(inEnglish(failure)));
        return folder;
    }

    // Writes the configuration and its two images; returns the folder.
    QString compile(const TemporaryProgramFolder &program, const QString &name) const
    {
        const QString folder = write(program, name);
        ConfigurationCompiler compiler;
        const CompileOutcome outcome = compiler.Compile_Configuration(
            QDir(folder).filePath(u"ParGen.xml"_s), QDir(folder).filePath(u"MQTT_Set_Topic.xml"_s));
        // A successful compile writes the bank images, under bin/ in the folder. DiffInput::load
        // of the folder and the image tests then read those images.
        if (!outcome.ok() || !compiler.Write_Bank_Files(folder).isEmpty())
            qFatal("cannot compile the test configuration");
        return folder;
    }

    // Each configuration starts from the set a new configuration gets. It then differs from that
    // set only by what the constructor and a row's change add.
    ParameterSet parameters = ParameterSet::newConfiguration();
    QList<QStringList> publish;
};

using Change = std::function<void(Configuration &)>;

// Default_Texts supplies the English captions that the expected lines are written in.
TextTable englishTexts()
{
    TextTable texts;
    texts.Default_Texts();
    return texts;
}
}

// Registers the std::function alias so that QTest can carry one change per data row.
Q_DECLARE_METATYPE(Change)

class TestConfigurationDiff : public QObject {
    Q_OBJECT
private slots:
    void configurations_data();
    void configurations();
    void imagesOfDifferentSizes();
    void inputsThatCannotBeCompared_data();
    void inputsThatCannotBeCompared();
    void captionsCoverEveryValue();
};

// Each row holds a change applied to a copy of the baseline, whether secrets are shown, and the
// exact source lines expected. Those lines are a section heading, then one indented line per
// difference, and the list is empty when nothing differs.
void TestConfigurationDiff::configurations_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<bool>("showSecrets");
    QTest::addColumn<QStringList>("lines");

    const QString parameters = u"Set Communication"_s;
    const QString publish = u"MQTT Publish"_s;
    QTest::newRow("same") << Change([](Configuration &) { }) << false << QStringList();
    QTest::newRow("one parameter changed")
        << Change([](Configuration &c) { c.parameters.setText(u"MQTT_Server_URL", u"broker.b"_s); }) << false
        << QStringList { parameters, u"  ~ MQTT > Server URL: \"broker.a\" -> \"broker.b\""_s };
    // The lambda sets the baud rate before TLS, yet the lines list Ethernet, TLS and then Serial.
    // Output follows the comparison's field order, not the order of the edits.
    QTest::newRow("an address byte, a list, a check box")
        << Change([](Configuration &c) {
               c.parameters.setText(u"Ethernet_IP4", u"11"_s);
               c.parameters.setIndex(u"SERIAL_BAUDRATE", 3);
               c.parameters.setFlag(u"TLS_Enable", true);
           })
        << false
        << QStringList { parameters, u"  ~ Ethernet > IP Address: 192.168.0.10 -> 192.168.0.11"_s,
               u"  ~ TLS (Transport Layer Security) > Enable TLS: off -> on"_s,
               u"  ~ Serial > Baudrate: 115200 -> 9600"_s };
    // In the lines, + marks an added row, - a removed row, > a moved row with its old and new
    // positions, and ~ a changed value.
    QTest::newRow("rule added") << Change([](Configuration &c) { c.publish.insert(1, Configuration::rule(u"t/new"_s)); })
                                << false << QStringList { publish, u"  + row 2: \"t/new\""_s };
    QTest::newRow("rule removed") << Change([](Configuration &c) { c.publish.removeAt(1); }) << false
                                  << QStringList { publish, u"  - row 2: \"t/2\""_s };
    // Moving row 1 to position 3 shows as a single move of "t/1"; the two rows that shift up are
    // not listed.
    QTest::newRow("rule moved") << Change([](Configuration &c) { c.publish.move(0, 2); }) << false
                                << QStringList { publish, u"  > row 1 -> row 3: \"t/1\""_s };
    // Quotes inside the new value appear escaped with a backslash in the line.
    QTest::newRow("rule field changed") << Change([](Configuration &c) { c.publish[2][9] = u"{\"v\":$VALUE$}"_s; })
                                        << false
                                        << QStringList { publish, u"  ~ row 3, Template: \"$VALUE$\" -> \"{\\\"v\\\":$VALUE$}\""_s };
    QTest::newRow("text's line breaks changed")
        << Change([](Configuration &c) {
               c.parameters.setText(u"TLS_Server_Auth_Certificate", Configuration::certificate(u"\n"_s));
           })
        << false
        // Long texts show the stretch around their first difference.
        << QStringList { parameters,
               u"  ~ TLS (Transport Layer Security) > Server Certificate: …\"CERTIFICATE-----\\r\\n"_s + QString(30, u'A')
                   + u"\"… -> …\"CERTIFICATE-----\\n"_s + QString(31, u'A') + u"\"…"_s };
    // Without showSecrets, a changed secret is reported only as changed, with neither its old nor
    // its new value.
    QTest::newRow("secret changed") << Change([](Configuration &c) { c.parameters.setText(u"MQTT_Password", u"second"_s); })
                                    << false << QStringList { parameters, u"  ~ MQTT > Password: changed (secret)"_s };
    QTest::newRow("secret shown") << Change([](Configuration &c) { c.parameters.setText(u"MQTT_Password", u"second"_s); })
                                  << true
                                  << QStringList { parameters, u"  ~ MQTT > Password: \"first secret\" -> \"second\""_s };
}

// Compares twice. The sources alone must give exactly the expected lines. The run that includes
// the images must agree on whether anything differs and, unless secrets are shown, must reveal
// neither password.
void TestConfigurationDiff::configurations()
{
    QFETCH(Change, change);
    QFETCH(bool, showSecrets);
    QFETCH(QStringList, lines);

    TemporaryProgramFolder program;
    const TextTable texts = englishTexts();
    Configuration before;
    Configuration after = before;
    change(after);
    // Compiled, so the images are compared too; the lines above are only the sources' part.
    const DiffInput older = DiffInput::load(before.compile(program, u"A"_s), texts);
    const DiffInput newer = DiffInput::load(after.compile(program, u"B"_s), texts);
    QVERIFY2(older.ok() && newer.ok(), qPrintable(inEnglish(older.error) + inEnglish(newer.error)));

    const ConfigurationDiff sources = ConfigurationDiff::compare(older, newer, { showSecrets, false });
    QVERIFY(sources.ok());
    QCOMPARE(sources.lines(texts), lines);
    QCOMPARE(sources.same(), lines.isEmpty());

    // The images tell the same story field by field; a secret never shows there either.
    const ConfigurationDiff whole = ConfigurationDiff::compare(older, newer, { showSecrets, true });
    QCOMPARE(whole.same(), lines.isEmpty());
    const QString all = whole.lines(texts).join(u'\n');
    if (!showSecrets) {
        QVERIFY2(!all.contains(u"first secret"_s), qPrintable(all));
        QVERIFY(!all.contains(u"second"_s));
    }
    // Only the "secret changed" row also checks the image side. The field holding the password,
    // named with its offset, must be reported as changed (secret).
    if (qstrcmp(QTest::currentDataTag(), "secret changed") == 0)
        QVERIFY2(all.contains(u"  ~ Connect_Data.Password @"_s) && all.contains(u": changed (secret)"_s), qPrintable(all));
}

// A fourth publish rule makes bank2.bin longer. The comparison must still line the fields up,
// report the count going from 3 to 4 and the new entry Publish[3], and describe the texts behind
// it as moved rather than removed.
void TestConfigurationDiff::imagesOfDifferentSizes()
{
    TemporaryProgramFolder program;
    const TextTable texts = englishTexts();
    Configuration before;
    Configuration after = before;
    after.publish.append(Configuration::rule(u"t/4"_s));
    const QString a = before.compile(program, u"A"_s);
    const QString b = after.compile(program, u"B"_s);
    const DiffInput older = DiffInput::load(QDir(a).filePath(u"bin/bank2.bin"_s), texts);
    const DiffInput newer = DiffInput::load(QDir(b).filePath(u"bin/bank2.bin"_s), texts);
    QVERIFY2(older.ok() && newer.ok(), qPrintable(inEnglish(older.error) + inEnglish(newer.error)));
    QVERIFY(older.mqttImage.size() < newer.mqttImage.size());

    const ConfigurationDiff diff = ConfigurationDiff::compare(older, newer);
    QVERIFY(diff.ok());
    const QStringList lines = diff.lines(texts);
    QCOMPARE(lines.first(), u"bank2.bin"_s);
    // The count, the new table entry with its offset, and the texts that only moved behind it.
    const auto count = std::find_if(older.mqttFields.fields.begin(), older.mqttFields.fields.end(),
        [](const InspectedValue &field) { return field.name == u"Publish_Topic_Count"; });
    QVERIFY(count != older.mqttFields.fields.end());
    QVERIFY2(lines.contains(u"  ~ Publish_Topic_Count @%1: 3 -> 4"_s.arg(count->offset)), qPrintable(lines.join(u'\n')));
    const auto added = std::find_if(lines.begin(), lines.end(), [](const QString &line) { return line.startsWith(u"  + Publish[3] @"_s); });
    QVERIFY2(added != lines.end(), qPrintable(lines.join(u'\n')));
    QVERIFY(lines.last().endsWith(u"texts only moved; their pointers changed"_s));
    // No entry may be of kind Removed, since nothing was taken away.
    for (const DiffEntry &entry : diff.entries)
        QVERIFY2(entry.kind != DiffEntry::Kind::Removed, qPrintable(entry.field));

    // An image compares with the same image of a configuration folder.
    const DiffInput folder = DiffInput::load(b, texts);
    QVERIFY(ConfigurationDiff::compare(newer, folder).same());
}

// Each row names a kind of bad input and a piece of the error expected for it.
void TestConfigurationDiff::inputsThatCannotBeCompared_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("reason");

    QTest::newRow("damaged image") << u"damaged image"_s << u"the checksum is"_s;
    QTest::newRow("foreign file") << u"foreign file"_s << u"neither a parameter block"_s;
    QTest::newRow("foreign folder") << u"foreign folder"_s << u"neither a configuration folder"_s;
    QTest::newRow("missing") << u"missing"_s << u"no such file or folder"_s;
    QTest::newRow("ParGen.xml not well-formed") << u"bad ParGen"_s << u"ParGen.xml: "_s;
    QTest::newRow("images of two kinds") << u"two kinds"_s << u"only images of the same kind can be compared"_s;
}

void TestConfigurationDiff::inputsThatCannotBeCompared()
{
    QFETCH(QString, what);
    QFETCH(QString, reason);

    TemporaryProgramFolder program;
    const TextTable texts = englishTexts();
    QString good = Configuration().compile(program, u"good"_s);
    QString bad;
    if (what == u"damaged image") {
        QByteArray image = readWholeFile(QDir(good).filePath(u"bin/bank1.bin"_s));
        // Flipping one bit of byte 100 changes the sum of the bytes, so the stored checksum no
        // longer matches.
        image[100] = char(image[100] ^ 0x01);
        bad = program.writeFile(u"damaged.bin"_s, image);
    } else if (what == u"foreign file") {
        bad = program.writeFile(u"notes.txt"_s, "not an image");
    } else if (what == u"foreign folder") {
        bad = program.makeFolder(u"photos"_s);
    } else if (what == u"missing") {
        bad = program.filePath(u"gone"_s);
    } else if (what == u"bad ParGen") {
        bad = program.makeFolder(u"bad"_s);
        // The MQTT_Server_URL element is never closed, so the file is not well-formed XML.
        program.writeFile(u"bad/ParGen.xml"_s, "<Par_Gen><MQTT_Server_URL>x</Par_Gen>");
    } else {
        // A parameter block and an MQTT image of the same configuration both load, but they cannot
        // be compared with each other.
        bad = QDir(good).filePath(u"bin/bank1.bin"_s);
        good = QDir(good).filePath(u"bin/bank2.bin"_s);
    }
    const DiffInput older = DiffInput::load(bad, texts);
    const DiffInput newer = DiffInput::load(good, texts);
    // The error comes from loading the bad input if that fails. Otherwise it comes from the
    // comparison, as in the two-kinds case where both inputs load.
    const QString error = inEnglish(!older.ok() ? older.error : ConfigurationDiff::compare(older, newer).error);
    QVERIFY2(error.contains(reason), qPrintable(error));
    // Named with the file at fault.
    QVERIFY2(error.contains(QDir::toNativeSeparators(bad)), qPrintable(error));
}

void TestConfigurationDiff::captionsCoverEveryValue()
{
    // Every value of ParGen.xml is compared exactly once, in the file's order.
    QStringList covered;
    for (const ParameterCaption &caption : ParameterCaptions::all())
        covered += caption.elements;
    QStringList tags;
    for (const ParameterDefinition &definition : ParameterSet::definitions())
        tags.append(definition.tag);
    // Comparing the whole lists catches any tag that is listed twice, left out or out of place.
    QCOMPARE(covered, tags);
}

QTEST_GUILESS_MAIN(TestConfigurationDiff)
#include "test_configuration_diff.moc"
