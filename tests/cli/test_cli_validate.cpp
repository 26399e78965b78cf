/*
 * Runs the validate command as a separate tool process against a throwaway program folder that
 * holds one project, and checks the first fault it reports. The data function lists the parameters
 * and topics files to write (an empty byte array means that file is left out), an optional
 * language, the expected exit status and a fragment of the expected error. The test function
 * writes those files, runs the tool and compares the status and standard error, and it requires
 * standard output to stay empty in every row.
 */
#include "cli/CliRun.h"
#include "common/TestSupport.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Parameters that pass. A poll time of zero lies inside the 0 to 10000000 range that the error
// rows quote.
const QByteArray validParameters = "<Par_Gen><NTP_Poll_Time>0</NTP_Poll_Time></Par_Gen><!--SW_VERSION = 1.006-->";

// Builds a topics file with two publish rows from one row text. Row 1 always gets the template
// $VALUE$ and row 2 gets templateText, so a fault in templateText is reported as row 2, which is
// what the template rows expect.
QByteArray topicsWithPublishTemplate(const QByteArray &templateText)
{
    const QByteArray row = "<row Topic=\"t/%1\" Retained=\"N\" QoS=\"1\" DataType=\"\" Dimension=\"\" Position=\"\" "
                           "IPAddress=\"\" FormatHex=\"N\" InputTemplate=\"$VALUE$\" Template=\"%2\" OnChange=\"N\" "
                           "OnCMD=\"N\" OnTimer=\"N\" Time=\"\" Mnemonic=\"m\"/>";
    // Separate copies are needed because QByteArray::replace changes the array it is called on.
    // Replacing in row itself would leave no %1 or %2 for the second row.
    QByteArray first = row;
    QByteArray second = row;
    return "<MQTT_Set_Topic><MQTT_Publish>" + first.replace("%1", "1").replace("%2", "$VALUE$")
           + second.replace("%1", "2").replace("%2", templateText)
           + "</MQTT_Publish><MQTT_Subscribe/></MQTT_Set_Topic>";
}
}

class TestCliValidate : public QObject {
    Q_OBJECT
private slots:
    void firstFaultAsTheWindowShowsIt_data();
    void firstFaultAsTheWindowShowsIt();
};

void TestCliValidate::firstFaultAsTheWindowShowsIt_data()
{
    QTest::addColumn<QByteArray>("parameters"); // empty: no file
    QTest::addColumn<QByteArray>("topics");     // empty: no file
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");

    QTest::newRow("valid, no topics file") << validParameters << QByteArray() << QString() << 0 << QString();
    QTest::newRow("valid with rules") << validParameters << topicsWithPublishTemplate("{$VALUE$}") << QString() << 0 << QString();
    // With neither file written, the expected fault is the poll-time range. An empty Par_Gen gives
    // the same fault in a later row.
    QTest::newRow("no files: a new configuration has no poll time")
        << QByteArray() << QByteArray() << QString() << 1 << u"Error NTP!! Poll Time must be between 0 and 10000000 seconds"_s;
    QTest::newRow("cable address byte")
        << QByteArray("<Par_Gen><NTP_Poll_Time>0</NTP_Poll_Time><Ethernet_IP2>256</Ethernet_IP2></Par_Gen>") << QByteArray()
        << QString() << 1 << u"Error Ethernet!! IP Address 2 must be between 0 and 255"_s;
    // These topics hold the faulty $VALUE template, yet the expected message is the parameters'
    // poll-time fault. So parameters must be checked before topics, and the tool must stop at the
    // first fault.
    QTest::newRow("parameters are checked before topics")
        << QByteArray("<Par_Gen/>") << topicsWithPublishTemplate("$VALUE") << QString() << 1
        << u"Error NTP!! Poll Time must be between 0 and 10000000 seconds"_s;
    QTest::newRow("template with an odd dollar sign")
        << validParameters << topicsWithPublishTemplate("$VALUE") << QString() << 1
        << u"Error row 2!! [MQTT Publish] Template not Correct, Check the Keywords"_s;
    QTest::newRow("in the chosen language")
        << validParameters << topicsWithPublishTemplate("$VALUE") << u"Italiano"_s << 1
        << u"Errore riga 2!! [MQTT Publish] Template not Correct, Check the Keywords"_s;
    // The closing tag on the second line does not match its opening tag. Only the fragment naming
    // that line is checked, not the parser's wording.
    QTest::newRow("parameters not well-formed")
        << QByteArray("<Par_Gen>\n<Ethernet_IP1>1</Ethernet_IP2>") << QByteArray() << QString() << 1 << u"line 2"_s;
    QTest::newRow("topics without their sections")
        << validParameters << QByteArray("<MQTT_Set_Topic/>") << QString() << 1 << u"MQTT_Publish"_s;
    // A million unclosed <a> elements must be refused with the nesting limit of 1000 in the
    // message, not just with some other fault.
    QTest::newRow("topics nested a million deep")
        << validParameters << "<MQTT_Set_Topic>" + QByteArray("<a>").repeated(1000000) << QString() << 1
        << u"nested more than 1000 deep"_s;
}

void TestCliValidate::firstFaultAsTheWindowShowsIt()
{
    QFETCH(QByteArray, parameters);
    QFETCH(QByteArray, topics);
    QFETCH(QString, language);
    QFETCH(int, status);
    QFETCH(QString, message);

    TemporaryProgramFolder program;
    // This is the only language file. Key STR751 supplies the translated row prefix that the
    // Italiano row expects, while the rest of that message stays in English.
    program.writeFile(u"LANGUAGE/Italiano.lng"_s, "STR751 = \xC2\xB6" "Errore riga \xC2\xB6\r\n");
    const QString folder = program.makeFolder(u"PROJECTS/Plant"_s);
    if (!parameters.isEmpty())
        program.writeFile(u"PROJECTS/Plant/ParGen.xml"_s, parameters);
    if (!topics.isEmpty())
        program.writeFile(u"PROJECTS/Plant/MQTT_Set_Topic.xml"_s, topics);

    // The program folder is passed explicitly so the tool reads its language files from the
    // temporary folder.
    QStringList arguments{u"validate"_s, folder, u"--program-folder"_s, program.path()};
    if (!language.isEmpty())
        arguments << u"--language"_s << language;
    const CliRun result = runTool(arguments);
    QCOMPARE(result.status, status);
    // A pass must leave standard error empty. A failure only has to contain the expected fragment,
    // so the full wording may carry more detail.
    QVERIFY(result.out.isEmpty());
    if (status == 0)
        QVERIFY2(result.err.isEmpty(), qPrintable(result.err));
    else
        QVERIFY2(result.err.contains(message), qPrintable(result.err));
}

QTEST_GUILESS_MAIN(TestCliValidate)
#include "test_cli_validate.moc"
