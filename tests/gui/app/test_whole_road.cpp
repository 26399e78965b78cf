// The road a new user takes, through the real windows by key and mouse clicks only: a new
// configuration, its parameters, its rules, step 4 and an update against a stand-in updater on
// 127.0.0.1. What the files and the images hold at the end is exactly what was typed. The road is
// walked twice: in English, and in a language whose texts are twice as long, where the main,
// options and update windows must still show every caption whole.

#include "common/RecordingBrowser.h"
#include "common/TestSupport.h"
#include "common/UserInput.h"
#include "common/WindowFit.h"
#include "core/app/ApplicationSettings.h"
#include "core/base/XmlTree.h"
#include "core/compiler/ImageDecoder.h"
#include "core/topics/TopicTable.h"
#include "core/update/IcmpPinger.h"
#include "core/update/StartProgram.h"
#include "core/update/UpdateJob.h"
#include "gui/app/TFNew_Project.h"
#include "gui/app/TFSoftOptions.h"
#include "gui/app/TFTessaroneFirmWare.h"
#include "gui/params/TFParGen.h"
#include "gui/topics/TFMQTT_Set_Topic.h"
#include "gui/update/TFBoot.h"
#include "gui/widgets/GridView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Clicks a cell of a grid and types over it, as a user does. A click on the cell that is already
// current opens its editor only once no double-click can follow; the user types after that.
void typeIntoCell(GridView *grid, int row, int column, const QString &text)
{
    const QModelIndex index = grid->model()->index(row, column);
    if (grid->currentIndex() != index || !grid->hasFocus()) {
        const bool current = grid->currentIndex() == index;
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
        // A click on the current cell opens its editor once no double-click can follow.
        if (current)
            QTRY_VERIFY(grid->indexWidget(index));
    }
    typeWhereTheFocusIs(text);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
}

// The focus on a control, the way a user puts it there: a click.
void clickInto(QWidget *window, const QString &name)
{
    auto *widget = window->findChild<QWidget *>(name);
    QVERIFY2(widget, qPrintable(name));
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(4, widget->height() / 2));
    QTRY_VERIFY2(widget->hasFocus(), qPrintable(name));
}

// Every text and number an image holds, as the decoder reads them.
QStringList decoded(const QString &path)
{
    const ImageInspection inspection = ImageDecoder::inspect(readWholeFile(path));
    if (!inspection.ok())
        return {u"refused: "_s + inspection.error};
    QStringList values;
    const std::function<void(const QJsonValue &)> collect = [&](const QJsonValue &value) {
        if (value.isString())
            values.append(value.toString());
        else if (value.isDouble())
            values.append(QString::number(value.toDouble()));
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            collect(it.value());
        for (const QJsonValue &element : value.toArray())
            collect(element);
    };
    collect(inspection.toJson());
    return values;
}

// What the window shows cut, each line named after the window.
QString cutCaptions(const QWidget *window, const QString &where)
{
    QStringList faults = WindowFit::faults(window);
    if (!WindowFit::hasFixedSize(window))
        faults.append(u"can be maximised or resized"_s);
    for (QString &fault : faults)
        fault.prepend(where + u": "_s);
    return faults.join(u'\n');
}
}

class TestWholeRoad : public QObject {
    Q_OBJECT
private slots:
    void newConfigurationToAnUpdate_data();
    void newConfigurationToAnUpdate();
};

void TestWholeRoad::newConfigurationToAnUpdate_data()
{
    QTest::addColumn<bool>("longTexts");
    QTest::newRow("English") << false;
    QTest::newRow("texts twice as long") << true;
}

void TestWholeRoad::newConfigurationToAnUpdate()
{
    QFETCH(bool, longTexts);
#ifndef Q_OS_UNIX
    QSKIP("the stand-in updater is a shell script");
#endif
    {
        IcmpPinger probe;
        if (const UserText reason = probe.send(0x7F000001, 0, "probe"); !reason.isEmpty())
            QSKIP(qPrintable(u"ICMP echo cannot be sent here: "_s + inEnglish(reason)));
    }
    TemporaryProgramFolder program;
    const QString updater = program.writeFile(u"Ethernet_Update"_s,
        "#!/bin/sh\necho ran > \"$(dirname \"$0\")/updater-ran\"\nexit 0\n");
    QFile::setPermissions(updater, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (longTexts) {
        program.writeFile(u"LANGUAGE/Doubled.lng"_s, WindowFit::doubledLanguage());
        program.writeFile(u"Tessaro.xml"_s, "<Conf_Settings><lastlang><language>Doubled</language></lastlang></Conf_Settings>");
    }

    AppContext context = startedProgram(program.path());
    RecordingMessages messages;
    RecordingBrowser browser;
    TFTessaroneFirmWare window(context, GuiServices{messages, browser});
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.ensureWindows();

    // Step 1: a new configuration, its name typed and confirmed with Enter.
    whenModalShows(window.FNew_Project, [&] {
        QVERIFY(QTest::qWaitForWindowActive(window.FNew_Project));
        typeWhereTheFocusIs(u"Boiler room"_s);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    QTest::mouseClick(window.Btn_New, Qt::LeftButton);
    QCOMPARE(context.configuration.name, u"Boiler room"_s);
    QCOMPARE(window.Btn_New->text(), longTexts ? u"New Configuration New Configuration"_s : u"New Configuration"_s);
    QTRY_COMPARE(cutCaptions(&window, u"main"_s), QString());

    // A look at the options, every page, left with Cancel.
    QString optionsCut;
    whenModalShows(window.FSoftOptions, [&] {
        TFSoftOptions *options = window.FSoftOptions;
        QVERIFY(QTest::qWaitForWindowActive(options));
        QTabBar *tabs = options->PC_Options->tabBar();
        for (int page = 0; page < tabs->count(); ++page) {
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(page).center());
            optionsCut += cutCaptions(options, u"options "_s + options->PC_Options->currentWidget()->objectName());
        }
        QTest::mouseClick(options->Btn_Cancel, Qt::LeftButton);
        if (options->isVisible())
            options->reject();
    });
    QTest::mouseClick(window.Btn_Opz, Qt::LeftButton);
    QCOMPARE(optionsCut, QString());

    // Step 2: the parameters, addresses typed with their full stops.
    whenModalShows(window.FParGen, [&] {
        TFParGen *parameters = window.FParGen;
        QVERIFY(QTest::qWaitForWindowActive(parameters));
        clickInto(parameters, u"E_EthConn_Device_Name"_s);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        typeWhereTheFocusIs(u"boiler-gw"_s);
        // The gateway's bytes take typing once the gateway is switched on.
        QTest::mouseClick(parameters->CB_Ethernet_En_GAT, Qt::LeftButton, {}, QPoint(6, parameters->CB_Ethernet_En_GAT->height() / 2));
        QVERIFY(parameters->CB_Ethernet_En_GAT->isChecked());
        clickInto(parameters, u"E_Ethernet_IP1"_s);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        typeWhereTheFocusIs(u"10.20.0.15.255.255.0.0.10.20.0.1"_s);
        clickInto(parameters, u"E_MQTT_Server"_s);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        typeWhereTheFocusIs(u"broker.plant.local"_s);
        clickInto(parameters, u"E_MQTT_Client_ID"_s);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        typeWhereTheFocusIs(u"boiler-1"_s);
        // A new configuration has no poll time, and OK wants one.
        clickInto(parameters, u"E_NTP_Poll_Time"_s);
        typeWhereTheFocusIs(u"3600"_s);
        QTest::mouseClick(parameters->Btn_OK, Qt::LeftButton);
        if (parameters->isVisible()) // refused: the message says why, and the test must not hang
            parameters->reject();
    });
    QTest::mouseClick(window.Btn_Prm_Gen, Qt::LeftButton);
    QCOMPARE(messages.texts().join(u'\n'), QString());

    // Step 3: a publish rule with a template typed into its Template cell, a subscribe rule.
    whenModalShows(window.FMQTT_Set_Topic, [&] {
        TFMQTT_Set_Topic *topics = window.FMQTT_Set_Topic;
        QVERIFY(QTest::qWaitForWindowActive(topics));
        const TopicTable &publish = *topics->publishTable();
        typeIntoCell(topics->ACG_Pub, 0, publish.columnOf(u"Topic"), u"plant/line2/temperature"_s);
        typeIntoCell(topics->ACG_Pub, 0, publish.columnOf(u"QoS"), u"1"_s);
        typeIntoCell(topics->ACG_Pub, 0, publish.templateColumn(), u"{\"t\":$VALUE$}"_s);
        typeIntoCell(topics->ACG_Pub, 0, publish.columnOf(u"Mnemonic"), u"Flow temperature"_s);
        QTest::mouseClick(topics->PageControl1->tabBar(), Qt::LeftButton, {},
            topics->PageControl1->tabBar()->tabRect(1).center());
        const TopicTable &subscribe = *topics->subscribeTable();
        typeIntoCell(topics->ACG_Sub, 0, subscribe.columnOf(u"Topic"), u"plant/line2/setpoint"_s);
        typeIntoCell(topics->ACG_Sub, 0, subscribe.columnOf(u"QoS"), u"2"_s);
        typeIntoCell(topics->ACG_Sub, 0, subscribe.columnOf(u"Mnemonic"), u"Set point"_s);
        QTest::mouseClick(topics->Btn_OK, Qt::LeftButton);
        if (topics->isVisible())
            topics->reject();
    });
    QTest::mouseClick(window.Btn_MQTT_Set_Topic, Qt::LeftButton);
    QCOMPARE(messages.texts().join(u'\n'), QString());

    // Step 4: the images, then the update window preset with the default address; a device
    // address typed over it, the configuration alone chosen, Execute, then Cancel.
    bool updaterRanInside = false;
    QString updateCut;
    whenModalShows(window.FBoot, [&] {
        TFBoot *update = window.FBoot;
        QVERIFY(QTest::qWaitForWindowActive(update));
        updateCut = cutCaptions(update, u"update"_s);
        QCOMPARE(update->E_IP1->text(), u"192"_s);
        QTRY_VERIFY(update->E_IP1->hasFocus());
        typeWhereTheFocusIs(u"127.0.0.1"_s);
        // Echo requests may only ever go to loopback: anything else ends the test here.
        const QString typed = QStringList({update->E_IP1->text(), update->E_IP2->text(), update->E_IP3->text(),
                                           update->E_IP4->text()}).join(u'.');
        if (typed != u"127.0.0.1") {
            update->reject();
            QFAIL(qPrintable(u"the typed address reads "_s + typed));
        }
        QTest::mouseClick(update->CB_Update_Options, Qt::LeftButton);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::mouseClick(update->Btn_Update, Qt::LeftButton);
        updaterRanInside = QFile::exists(program.filePath(u"updater-ran"_s));
        QTest::mouseClick(update->Btn_Cancel, Qt::LeftButton);
    });
    QTest::mouseClick(window.Btn_CreateBin, Qt::LeftButton);
    QCOMPARE(messages.texts().join(u'\n'), QString());
    QCOMPARE(updateCut, QString());
    QVERIFY(updaterRanInside);
    window.close();

    // The job names the typed device and the configuration's images only.
    const XmlReadResult job = readXmlFile(UpdateJob::filePath(program.path()));
    QVERIFY2(job.ok(), qPrintable(inEnglish(job.error)));
    const QString jobText = QString::fromUtf8(readWholeFile(UpdateJob::filePath(program.path())));
    QVERIFY2(jobText.contains(u"127.0.0.1"_s), qPrintable(jobText));
    QVERIFY2(jobText.contains(u"bank1.bin"_s) && jobText.contains(u"bank2.bin"_s), qPrintable(jobText));
    QVERIFY2(!jobText.contains(u"Sim41058.sim"_s), qPrintable(jobText));

    // The settings remember the configuration and the device.
    const StoredSettings stored = readSettingsFile(settingsFilePath(program.path()));
    QCOMPARE(stored.projectname, u"Boiler room"_s);
    QCOMPARE(stored.settings.ipaddress, u"127.0.0.1"_s);

    // The images hold what was typed.
    const QString folder = program.filePath(u"PROJECTS/Boiler room/bin/"_s);
    const QStringList bank1 = decoded(folder + u"bank1.bin"_s);
    for (const QString &typed : {u"boiler-gw"_s, u"10.20.0.15"_s, u"255.255.0.0"_s, u"10.20.0.1"_s})
        QVERIFY2(bank1.contains(typed), qPrintable(typed + u" not in "_s + bank1.join(u", "_s)));
    const QStringList bank2 = decoded(folder + u"bank2.bin"_s);
    for (const QString &typed : {u"broker.plant.local"_s, u"boiler-1"_s, u"3600"_s, u"plant/line2/temperature"_s,
             u"{\"t\":$VALUE$}"_s, u"Flow temperature"_s, u"plant/line2/setpoint"_s})
        QVERIFY2(bank2.contains(typed), qPrintable(typed + u" not in "_s + bank2.join(u", "_s)));
}

QTEST_MAIN(TestWholeRoad)
#include "test_whole_road.moc"
