// Writes the seed corpus of every harness into <folder>/<harness>/: documents and images made
// by the program's own writers and compiler, the test fixtures, and the few hand-made inputs
// that stand at the edges the harnesses probe (a nesting past the limit, a UTF-16 language file
// with a lone surrogate, a block whose pointers share one text).

#include "MaximalConfiguration.h"
#include "common/SharedTextImage.h"
#include "core/app/ApplicationSettings.h"
#include "core/base/FileSaving.h"
#include "core/base/XmlTree.h"
#include "core/compiler/ConfigurationCompiler.h"
#include "core/params/ParGenFile.h"
#include "core/records/UpdateRecord.h"
#include "core/text/TextTable.h"
#include "core/topics/TopicFile.h"
#include "core/topics/TopicTable.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QDomDocument>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {
const QByteArray compileSeparator = "\n--- MQTT_Set_Topic.xml ---\n";

class Seeds {
public:
    explicit Seeds(const QString &folder)
        : m_folder(folder)
    {
    }

    // Files are named by their content, so a seed made twice is one file.
    void add(const char *harness, const QByteArray &bytes)
    {
        const QString folder = QDir(m_folder).filePath(QString::fromLatin1(harness));
        QDir().mkpath(folder);
        const QString name = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
        QFile file(QDir(folder).filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
            m_failed = true;
        }
    }

    bool failed() const { return m_failed; }

private:
    QString m_folder;
    bool m_failed = false;
};

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray utf16(const QString &text, QStringConverter::Encoding encoding)
{
    QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
    return encoder.encode(text);
}

// Two rules per table with the texts users type: line breaks, markup characters, blanks.
void fillTopicTables(TopicTable &publish, TopicTable &subscribe)
{
    const QStringList texts = {u"plant/boiler/1"_s, u"{\"t\":$VALUE$}"_s, u"a\r\nb\tc"_s, u"<&>\"'"_s, u"  "_s, QString()};
    for (TopicTable *table : {&publish, &subscribe}) {
        for (int row = 1; row <= 2; ++row) {
            QStringList cells;
            for (qsizetype field = 0; field < table->fields().size(); ++field)
                cells.append(texts.at((row + field) % texts.size()));
            cells[0] = u"plant/%1/%2"_s.arg(table->sectionName()).arg(row);
            table->setRowCells(row, cells);
        }
    }
}

// The images a compile of these files gives, if it succeeds.
QList<QByteArray> compiledImages(const QString &parGen, const QString &topics)
{
    ConfigurationCompiler compiler;
    if (!compiler.Compile_Configuration(parGen, topics).ok())
        return {};
    return {compiler.parameterImage().toByteArray(), compiler.mqttImage().toByteArray()};
}

void addConfiguration(Seeds &seeds, const QString &folder)
{
    const QString parGen = QDir(folder).filePath(u"ParGen.xml"_s);
    const QString topics = QDir(folder).filePath(u"MQTT_Set_Topic.xml"_s);
    const bool hasParGen = QFileInfo::exists(parGen);
    const bool hasTopics = QFileInfo::exists(topics);
    QByteArray joined = hasParGen ? readFile(parGen) : QByteArray();
    if (hasTopics)
        joined += compileSeparator + readFile(topics);
    seeds.add("fuzz_compile", joined);
    seeds.add("fuzz_broker_values", joined);
    for (const QByteArray &image : compiledImages(parGen, topics))
        seeds.add("fuzz_image_decoder", image);
}
}

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    if (argc != 2) {
        std::fputs("usage: make_fuzz_seeds <folder>\n", stderr);
        return 2;
    }
    Seeds seeds(QString::fromLocal8Bit(argv[1]));
    const QString fixtures = QStringLiteral(QX_FIXTURES_DIR);

    // The XML files of the fixtures, for the reader and for the reader of each kind.
    for (QDirIterator it(fixtures, {u"*.xml"_s}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString path = it.next();
        const QByteArray content = readFile(path);
        seeds.add("fuzz_xml_reader", content);
        if (it.fileName().startsWith(u"ParGen"_s))
            seeds.add("fuzz_pargen", content);
        if (it.fileName().startsWith(u"MQTT_Set_Topic"_s) || path.contains(u"/topics/"_s))
            seeds.add("fuzz_topic_file", content);
    }
    for (QDirIterator it(fixtures + u"/compiler"_s, QDir::Dirs | QDir::NoDotAndDotDot); it.hasNext();)
        addConfiguration(seeds, it.next());

    // The program's own writers.
    for (const ParameterSet &values : {ParameterSet(), ParameterSet::newConfiguration()}) {
        const QByteArray parGen = serializeXml(ParGenFile::toXml(values));
        seeds.add("fuzz_pargen", parGen);
        seeds.add("fuzz_xml_reader", parGen);
        seeds.add("fuzz_compile", parGen);
        seeds.add("fuzz_broker_values", parGen);
    }
    StoredSettings settings;
    seeds.add("fuzz_settings", settingsFileContent(settings));
    settings.projectname = u"Boiler room"_s;
    settings.settings.ipaddress = u"10.20.0.15"_s;
    settings.settings.language = u"Italiano"_s;
    settings.settings.enable_internet = settings.settings.enable_update = true;
    settings.settings.enable_jump_field_tables = settings.settings.Double_Click_Auto_Size = true;
    seeds.add("fuzz_settings", settingsFileContent(settings));
    seeds.add("fuzz_xml_reader", settingsFileContent(settings));
    settings.settings.language = u"../../outside"_s;
    settings.projectname = u"  line\r\nbreak <&> "_s;
    seeds.add("fuzz_settings", settingsFileContent(settings));

    TopicTable publish(TopicTableKind::Publish);
    TopicTable subscribe(TopicTableKind::Subscribe);
    seeds.add("fuzz_topic_file", TopicFile::content(publish, subscribe));
    fillTopicTables(publish, subscribe);
    const QByteArray topics = TopicFile::content(publish, subscribe);
    seeds.add("fuzz_topic_file", topics);
    seeds.add("fuzz_topic_file", topics.left(topics.size() / 2));
    seeds.add("fuzz_xml_reader", topics);
    seeds.add("fuzz_compile", serializeXml(ParGenFile::toXml(ParameterSet::newConfiguration())) + compileSeparator + topics);
    seeds.add("fuzz_broker_values", serializeXml(ParGenFile::toXml(ParameterSet::newConfiguration())) + compileSeparator + topics);
    // Past the nesting limit, in the middle of the rules.
    const QByteArray deep = topics.left(topics.indexOf("</MQTT_Publish>")) + QByteArray("<a>").repeated(XmlMaximumDepth + 100);
    seeds.add("fuzz_topic_file", deep);
    seeds.add("fuzz_xml_reader", deep);

    // The largest configuration a user can make, and its images.
    QTemporaryDir work;
    const QString maximal = work.filePath(u"maximal"_s);
    if (const QString failure = writeMaximalConfiguration(maximal); !failure.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(failure));
        return 1;
    }
    addConfiguration(seeds, maximal);
    seeds.add("fuzz_pargen", readFile(QDir(maximal).filePath(u"ParGen.xml"_s)));

    // Documents that only QXmlStreamReader reads.
    seeds.add("fuzz_xml_reader", utf16(u"<?xml version=\"1.0\" encoding=\"UTF-16\"?><R a=\"\u00e9\">\u20ac</R>"_s, QStringConverter::Utf16LE));
    seeds.add("fuzz_xml_reader", "<!DOCTYPE R [<!ENTITY e \"v\">]><R>&e;</R>");
    seeds.add("fuzz_xml_reader", "<?pi x?><R xmlns:p=\"u\" p:a=\"1\"><p:C/><![CDATA[<x>]]>&#x1F600;</R>");

    // Language files in every encoding the reader knows.
    const QString language = u"; Italiano\r\nSTR0 = Inizio\r\nSTR9 = \u00B6 Nessuna \u00B6   /#/ remark\nSTR12=x\rSTR5100 = no\n"
                             "str1 = lower\nSTR  7 = Passo \u00E8 \u20AC\n"_s;
    seeds.add("fuzz_language_file", language.toUtf8());
    seeds.add("fuzz_language_file", "\xEF\xBB\xBF" + language.toUtf8());
    seeds.add("fuzz_language_file", utf16(language, QStringConverter::Utf16LE));
    seeds.add("fuzz_language_file", utf16(language, QStringConverter::Utf16BE));
    seeds.add("fuzz_language_file", "STR0 = Passo \xE8\r\nSTR1 = \x80 uro\r\n");
    seeds.add("fuzz_language_file", QByteArray("\xFF\xFES\0T\0R\0" "7\0=\0a\0\x3D\xD8" "b\0", 18));
    seeds.add("fuzz_language_file", "../outside\nSTR0 = x\n");
    seeds.add("fuzz_language_file", "C:\\LANGUAGE\\x\nSTR0 = x\n");
    TextTable texts;
    texts.Default_Texts();
    QString printed;
    for (int index = 0; index < 300; ++index)
        printed += TextTable::languageFileLine(index, texts(index)) + u"\r\n"_s;
    seeds.add("fuzz_language_file", "\xEF\xBB\xBF" + printed.toUtf8());

    // Update records as an update writes them: every file, the firmware only named, one missing.
    UpdateRecord record;
    record.time = QDateTime(QDate(2026, 12, 12), QTime(14, 30, 5, 250), Qt::UTC);
    record.deviceAddress = u"10.20.0.15"_s;
    record.programVersion = u"1.006"_s;
    record.configuration = u"Boiler room"_s;
    const QByteArray digest = QByteArray(64, 'a');
    record.files = {
        {RecordedFile::Role::Firmware, u"Sim41058.sim"_s, u"C:\\QX41058\\MASTER\\Sim41058.sim"_s, digest, 131072, false, false},
        {RecordedFile::Role::ParameterImage, u"bank1.bin"_s, u"/p/PROJECTS/Boiler room/bin/bank1.bin"_s, digest, 2048, true, false},
        {RecordedFile::Role::MqttImage, u"bank2.bin"_s, u"/p/bin/bank2.bin"_s, digest, 361, true, false},
        {RecordedFile::Role::Topics, u"MQTT_Set_Topic.xml"_s, u"/p/MQTT_Set_Topic.xml"_s, {}, -1, false, true},
    };
    record.updater = {true, true, 0, QString(), 1234, 150000};
    seeds.add("fuzz_update_record", record.toJson());
    record.option = UpdateOption::Firmware;
    record.updater = {false, false, -1, u"The program was not found"_s, 0, 150000};
    seeds.add("fuzz_update_record", record.toJson());

    // Blocks whose pointers share one long text.
    for (const qsizetype stride : {0, 1, -1})
        seeds.add("fuzz_image_decoder", sharedTextImage(stride == 0 ? 64 * 1024 : 4096, stride));

    for (const char *answer : {"VER. 1.007", "VER. 1.006", "ver. 0.000", "1.005", "", "VER. 9.999\r\n", "<html>VER. 2.000</html>"})
        seeds.add("fuzz_version_answer", answer);
    for (const char *number : {"123", "-2147483648", "2147483648", "$FFFFFFFF", "-0x80000000", " +12", "x1F", "0X", "12 "})
        seeds.add("fuzz_integer_reading", number);
    for (const char *address : {"192.168.2.205", " 10 . 0 . 0 . 1 ", "1.2.3.4.5", "$FF.0x1.x2.1", "255.255.255.256", "001.02.3.4"})
        seeds.add("fuzz_ip_address", address);
    return seeds.failed() ? 1 : 0;
}
