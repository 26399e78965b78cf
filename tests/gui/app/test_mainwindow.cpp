/*
 * Drives the main configurator window over a temporary program folder. It covers what a first
 * start creates, how the last configuration named in the settings file is restored or dropped, and
 * what closing writes or reports. It also covers how a language file relabels the window, and how
 * the new, open, maker-link and step buttons behave with and without an active configuration.
 * Configurator bundles the recorders, the started AppContext and the window. Modal dialogs are
 * driven from zero-delay timers queued before the click that opens them, because that click
 * returns only once the dialog has closed.
 */
#include "common/RecordingBrowser.h"
#include "common/TestSupport.h"
#include "core/app/AppContext.h"
#include "gui/app/TFNew_Project.h"
#include "gui/app/TFOpenConf.h"
#include "gui/app/TFTessaroneFirmWare.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QTest>
#include <QtTest/qtestspontaneevent.h>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {
// A program folder, its state and a main window over them, as the configurator starts it.
struct Configurator {
    // Members are initialised in declaration order, not the order written here: messages and
    // browser first, then context from startedProgram, then the window, which can therefore take
    // references to all three.
    explicit Configurator(const TemporaryProgramFolder &folder)
        : context(startedProgram(folder.path()))
        , window(context, GuiServices{messages, browser})
    {
    }
    // Joins the two name labels with '|' so one comparison covers both lines, as in
    // noConfiguration.
    QString nameLines() const { return window.L_Name_Conf->text() + u'|' + window.L_Name_Conf_L2->text(); }

    RecordingMessages messages;
    RecordingBrowser browser;
    AppContext context;
    TFTessaroneFirmWare window;
};

// Both name lines shown while no configuration is active; the first line ends in a space before
// the bar.
const QString noConfiguration = u"None Configuration Opened |Use Step1 to open or create new configuration"_s;

// Builds a minimal settings file naming the last project; flags fills enable_internet, while
// enable_update is always 1.
QByteArray settingsNaming(const QByteArray &projectName, const QByteArray &flags = "1")
{
    return "<Conf_Settings><lastproj><projectname>" + projectName + "</projectname></lastproj>"
           "<lastinternet><enable_internet>" + flags + "</enable_internet><enable_update>1</enable_update></lastinternet>"
           "</Conf_Settings>";
}
}

class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void firstStartInAnEmptyFolder();
    void stepsRefuseWithoutConfiguration();
    void restoresTheLastConfiguration_data();
    void restoresTheLastConfiguration();
    void closingWritesTheSettings();
    void closingTellsWhenTheSettingsCannotBeWritten();
    void languageFileAppliesAtStart();
    void newConfiguration();
    void newConfigurationRefusals();
    void openPreselectsAndActivates();
    void openNeverActivatesAMissingFolder();
    void makersPageOpensInTheBrowser();
    void windowsAreBuiltRightAfterTheFirstPaint();
    void restoringAMinimisedDialogKeepsTheTyping();
};

void TestMainWindow::firstStartInAnEmptyFolder()
{
    TemporaryProgramFolder folder;
    Configurator app(folder);
    for (const QString &name : {u"MASTER"_s, u"PROJECTS"_s, u"LANGUAGE"_s})
        QVERIFY(QFileInfo(folder.filePath(name)).isDir());
    // Start-up writes no settings file; it appears only when the window closes.
    QVERIFY(!QFileInfo::exists(folder.filePath(u"Tessaro.xml"_s)));
    QCOMPARE(app.context.settings.language, u"English"_s);
    QVERIFY(!app.context.configuration.isActive());
    QCOMPARE(app.nameLines(), noConfiguration);
    // With no settings file the update timer stays off; with the settings used in
    // restoresTheLastConfiguration it runs every 60000 ms.
    QVERIFY(!app.window.Timer_Update->isActive());
    QCOMPARE(app.window.windowTitle(), u"Velmora - Configurator QX41058 - Serial / MQTT "_s);
    QCOMPARE(app.window.L_SW_Code->text(), u"QX41058"_s);
    QCOMPARE(app.window.Btn_Prm_Gen->text(), u"Set Communication"_s);
    QCOMPARE(app.window.Btn_CreateBin->toolTip(), u"Update the actual Firmware and/or Configuration in the device"_s);
    // The window is built at a fixed size of 694 by 396.
    QCOMPARE(app.window.size(), QSize(694, 396));
    QVERIFY(app.messages.messages.isEmpty());
}

void TestMainWindow::stepsRefuseWithoutConfiguration()
{
    TemporaryProgramFolder folder;
    Configurator app(folder);
    // Each step button, pressed with nothing active, must give exactly one error and no other
    // effect.
    for (QPushButton *step : {app.window.Btn_Prm_Gen, app.window.Btn_MQTT_Set_Topic, app.window.Btn_CreateBin}) {
        // Cleared before each click, so each check sees only that button's message.
        app.messages.clear();
        QTest::mouseClick(step, Qt::LeftButton);
        QCOMPARE(app.messages.texts(), QStringList{u"Error! Project not Valid"_s});
        QCOMPARE(app.messages.messages.first().kind, RecordingMessages::Kind::Error);
    }
    // No step may have created a bin folder directly under PROJECTS while no configuration was
    // active.
    QVERIFY(!QFileInfo::exists(folder.filePath(u"PROJECTS/bin"_s)));
}

void TestMainWindow::restoresTheLastConfiguration_data()
{
    QTest::addColumn<bool>("folderExists");
    QTest::addColumn<QString>("expectedLines");
    // The settings name "Plant"; whether PROJECTS/Plant exists decides if it is restored.
    QTest::newRow("folder still there") << true << u"Opened Configuration of the Converter : |Plant"_s;
    QTest::newRow("folder deleted") << false << noConfiguration;
}

void TestMainWindow::restoresTheLastConfiguration()
{
    QFETCH(bool, folderExists);
    QFETCH(QString, expectedLines);
    TemporaryProgramFolder folder;
    folder.writeFile(u"Tessaro.xml"_s, settingsNaming("Plant"));
    if (folderExists)
        folder.makeFolder(u"PROJECTS/Plant"_s);
    {
        Configurator app(folder);
        QCOMPARE(app.nameLines(), expectedLines);
        QCOMPARE(app.context.configuration.isActive(), folderExists);
        QVERIFY(app.window.Timer_Update->isActive());
        QCOMPARE(app.window.Timer_Update->interval(), 60000);
        app.window.close();
    }
    // A restored configuration is written back by name; a dropped one leaves the stored project
    // name empty.
    QCOMPARE(readSettingsFile(folder.filePath(u"Tessaro.xml"_s)).projectname, folderExists ? u"Plant"_s : QString());
}

void TestMainWindow::closingWritesTheSettings()
{
    TemporaryProgramFolder folder;
    folder.makeFolder(u"PROJECTS/Line 2"_s);
    {
        Configurator app(folder);
        app.context.setActiveConfiguration(u"Line 2"_s);
        app.context.settings.ipaddress = u"127.0.0.7"_s;
        app.window.show();
        // Closing succeeds and writes the active configuration and the changed IP address to the
        // settings file.
        QVERIFY(app.window.close()); // the window's own close box takes this road too
    }
    const StoredSettings stored = readSettingsFile(folder.filePath(u"Tessaro.xml"_s));
    QCOMPARE(stored.projectname, u"Line 2"_s);
    QCOMPARE(stored.settings.ipaddress, u"127.0.0.7"_s);

    Configurator again(folder);
    QCOMPARE(again.nameLines(), u"Opened Configuration of the Converter : |Line 2"_s);
}

void TestMainWindow::closingTellsWhenTheSettingsCannotBeWritten()
{
    TemporaryProgramFolder folder;
    // Internet is disabled here, with an empty project name.
    folder.writeFile(u"Tessaro.xml"_s, settingsNaming("", "0"));
    // The file's bytes before closing, to show a failed save leaves them untouched.
    const QByteArray before = readWholeFile(folder.filePath(u"Tessaro.xml"_s));
    Configurator app(folder);
    app.window.show();
    bool closed = false;
    {
        // While this limit is in force the settings cannot be written in full; where the system
        // cannot set it the test is skipped instead of passing without testing anything.
        FileSizeLimit fullDisk(8);
        if (!fullDisk.isActive())
            QSKIP("The file size limit cannot be set on this system");
        closed = app.window.close();
    }
    // A failed save must not stop the window from closing.
    QVERIFY(closed);
    QCOMPARE(app.messages.messages.size(), 1);
    QVERIFY(app.messages.messages.first().text.startsWith(u"Error! The settings could not be saved: "_s));
    // The old settings file survives the failed write byte for byte.
    QCOMPARE(readWholeFile(folder.filePath(u"Tessaro.xml"_s)), before);
}

void TestMainWindow::languageFileAppliesAtStart()
{
    TemporaryProgramFolder folder;
    folder.writeFile(u"Tessaro.xml"_s, "<Conf_Settings><lastlang><language>Italiano</language></lastlang></Conf_Settings>");
    // Only STR0 and STR9 are translated; STR9 is wrapped in markers around its text.
    folder.writeFile(u"LANGUAGE/Italiano.lng"_s, "STR0 = Inizio\r\nSTR9 = \xC2\xB6Nessuna configurazione \xC2\xB6\r\n");
    Configurator app(folder);
    QCOMPARE(app.context.settings.language, u"Italiano"_s);
    QCOMPARE(app.window.L_Begin->text(), u"Inizio"_s);
    // The label gets the text between the markers, trailing space kept.
    QCOMPARE(app.window.L_Name_Conf->text(), u"Nessuna configurazione "_s);
}

void TestMainWindow::newConfiguration()
{
    TemporaryProgramFolder folder;
    Configurator app(folder);
    // Fills in the name and confirms while the new-configuration dialog runs modally inside the
    // click below.
    QTimer::singleShot(0, &app.window, [&] {
        TFNew_Project *dialog = app.window.FNew_Project;
        QVERIFY(dialog->isVisible());
        QVERIFY(dialog->E_New_Proj->text().isEmpty());
        QTest::keyClicks(dialog->E_New_Proj, u"Boiler room"_s);
        QTest::keyClick(dialog->E_New_Proj, Qt::Key_Return); // Enter acts as OK
    });
    QTest::mouseClick(app.window.Btn_New, Qt::LeftButton);
    // A valid new name raises no message.
    QVERIFY(app.messages.messages.isEmpty());
    QCOMPARE(app.nameLines(), u"Opened Configuration of the Converter : |Boiler room"_s);
    // Creating a configuration makes its folder with a bin subfolder under PROJECTS and activates
    // it.
    QVERIFY(QFileInfo(folder.filePath(u"PROJECTS/Boiler room/bin"_s)).isDir());
    // The parameter file path of the new configuration is its folder plus "/ParGen.xml".
    QCOMPARE(app.context.configuration.parGenPath(), app.context.configuration.folder + u"/ParGen.xml"_s);
}

void TestMainWindow::newConfigurationRefusals()
{
    TemporaryProgramFolder folder;
    folder.makeFolder(u"PROJECTS/Existing"_s);
    Configurator app(folder);
    QStringList shown;
    QTimer::singleShot(0, &app.window, [&] {
        TFNew_Project *dialog = app.window.FNew_Project;
        // Three refused names: empty, one whose folder already exists, and one that climbs out of
        // PROJECTS with "..".
        for (const QString &name : {QString(), u"Existing"_s, u"../up"_s}) {
            dialog->E_New_Proj->setText(name);
            QTest::mouseClick(dialog->Btn_OK, Qt::LeftButton);
            QVERIFY(dialog->isVisible()); // stays open so the name can be corrected
        }
        // The messages are captured while the dialog is still open, before Cancel closes it.
        shown = app.messages.texts();
        QTest::mouseClick(dialog->Btn_Cancel, Qt::LeftButton);
    });
    QTest::mouseClick(app.window.Btn_New, Qt::LeftButton);
    QCOMPARE(shown, (QStringList{u"Error! Name Project is not valid"_s,
                                 u"Error! Name project is not valid because directory already exists"_s,
                                 u"Error! Name project is not valid"_s}));
    // After three refusals and Cancel nothing becomes active.
    QCOMPARE(app.nameLines(), noConfiguration);
    // The "../up" name must not have made a folder beside PROJECTS.
    QVERIFY(!QFileInfo::exists(folder.filePath(u"up"_s)));
}

void TestMainWindow::openPreselectsAndActivates()
{
    TemporaryProgramFolder folder;
    folder.makeFolder(u"PROJECTS/alpha"_s);
    folder.makeFolder(u"PROJECTS/Beta"_s);
    Configurator app(folder);
    app.context.setActiveConfiguration(u"Beta"_s);
    app.context.configuration.name = u"BETA"_s; // the name as typed may differ from the folder in case

    QString preselected;
    QTimer::singleShot(0, &app.window, [&] {
        TFOpenConf *dialog = app.window.FOpenConf;
        // The dialog preselects the active configuration's folder, "Beta", not the typed name
        // "BETA".
        preselected = dialog->ListBox1->currentItem()->text();
        // The row is looked up through SL instead of assuming where "alpha" sorts relative to
        // "Beta".
        dialog->ListBox1->setCurrentRow(dialog->SL.indexOf(u"alpha"_s));
        QTest::mouseClick(dialog->Btn_Cancel, Qt::LeftButton);
    });
    QTest::mouseClick(app.window.Btn_Open, Qt::LeftButton);
    QCOMPARE(preselected, u"Beta"_s);
    QCOMPARE(app.context.configuration.name, u"BETA"_s); // Cancel changes nothing

    QTimer::singleShot(0, &app.window, [&] {
        TFOpenConf *dialog = app.window.FOpenConf;
        // This time OK is pressed with "alpha" selected, so it becomes active.
        dialog->ListBox1->setCurrentRow(dialog->SL.indexOf(u"alpha"_s));
        QTest::mouseClick(dialog->Btn_OK, Qt::LeftButton);
    });
    QTest::mouseClick(app.window.Btn_Open, Qt::LeftButton);
    QCOMPARE(app.nameLines(), u"Opened Configuration of the Converter : |alpha"_s);

    // From the keyboard: a key down the list, then Enter opens the chosen one.
    QTimer::singleShot(0, &app.window, [&] {
        TFOpenConf *dialog = app.window.FOpenConf;
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        dialog->ListBox1->setFocus();
        // Starting at row 0, one Down selects row 1, so the expected name below is SL.at(1).
        dialog->ListBox1->setCurrentRow(0);
        QTest::keyClick(dialog->ListBox1, Qt::Key_Down);
        QTest::keyClick(dialog->ListBox1, Qt::Key_Return);
        if (dialog->isVisible()) // Enter did nothing: do not leave the test waiting in a modal loop
            dialog->reject();
    });
    QTest::mouseClick(app.window.Btn_Open, Qt::LeftButton);
    // Enter on the list must have opened the row reached with Down.
    QCOMPARE(app.nameLines(), u"Opened Configuration of the Converter : |"_s + app.window.FOpenConf->SL.at(1));
}

void TestMainWindow::openNeverActivatesAMissingFolder()
{
    TemporaryProgramFolder folder;
    folder.makeFolder(u"PROJECTS/Old"_s);
    Configurator app(folder);
    // Queues a press of OK, then opens the open dialog, whose modal run receives that press.
    const auto pressOk = [&] {
        QTimer::singleShot(0, &app.window, [&] { QTest::mouseClick(app.window.FOpenConf->Btn_OK, Qt::LeftButton); });
        QTest::mouseClick(app.window.Btn_Open, Qt::LeftButton);
    };
    // With "Old" the only folder, OK opens it.
    pressOk();
    QCOMPARE(app.context.configuration.name, u"Old"_s);

    // The dialog remembers "Old"; with the folder gone and the list empty, OK must not make it active.
    app.context.clearActiveConfiguration();
    QDir(folder.filePath(u"PROJECTS/Old"_s)).removeRecursively();
    pressOk();
    QVERIFY(!app.context.configuration.isActive());
    QCOMPARE(app.nameLines(), noConfiguration);
    // OK over the remembered but missing folder gives exactly one error.
    QCOMPARE(app.messages.texts(), QStringList{u"Error! Project not Valid"_s});
}

void TestMainWindow::makersPageOpensInTheBrowser()
{
    TemporaryProgramFolder folder;
    Configurator app(folder);
    app.window.show();
    // Clicking the maker's label opens its home page, checked by path and query instead of the
    // whole URL.
    QTest::mouseClick(app.window.L_Velmora, Qt::LeftButton);
    QCOMPARE(app.browser.opened.size(), 1);
    QCOMPARE(app.browser.opened.first().path(), u"/HOME/default.asp"_s);
    QCOMPARE(app.browser.opened.first().query(), u"frompg=QX41058"_s);
}

void TestMainWindow::windowsAreBuiltRightAfterTheFirstPaint()
{
    TemporaryProgramFolder folder;
    RecordingMessages messages;
    RecordingBrowser browser;
    AppContext context = startedProgram(folder.path());
    {
        // With AfterFirstPaint the child windows are not built by the constructor, which the null
        // FParGen below confirms.
        TFTessaroneFirmWare window(context, GuiServices{messages, browser}, nullptr,
                                   TFTessaroneFirmWare::WindowCreation::AfterFirstPaint);
        QVERIFY(!window.FParGen);
        window.show();
        // QTRY_VERIFY keeps the event loop running until all four child windows exist after the
        // first show.
        QTRY_VERIFY(window.FParGen && window.FBoot && window.FTopicTemplate && window.FSoftOptions);
    }
    {
        // A step pressed before the first paint finds its window all the same.
        TFTessaroneFirmWare window(context, GuiServices{messages, browser}, nullptr,
                                   TFTessaroneFirmWare::WindowCreation::AfterFirstPaint);
        // A step pressed before any show or paint must build its window on demand and then refuse
        // as usual.
        QTest::mouseClick(window.Btn_Prm_Gen, Qt::LeftButton);
        QVERIFY(window.FParGen);
        // The recorder is shared by both windows; the first one gave no message, so this is the
        // only one.
        QCOMPARE(messages.texts(), QStringList{u"Error! Project not Valid"_s});
    }
}

void TestMainWindow::restoringAMinimisedDialogKeepsTheTyping()
{
    TemporaryProgramFolder folder;
    Configurator app(folder);
    QString afterRestore;
    QTimer::singleShot(0, &app.window, [&] {
        TFNew_Project *dialog = app.window.FNew_Project;
        QTest::keyClicks(dialog->E_New_Proj, u"Half typed"_s);
        // A show event marked spontaneous is what the window system sends when a minimised dialog
        // is restored.
        QShowEvent restored;
        QSpontaneKeyEvent::setSpontaneous(&restored);
        QCoreApplication::instance()->notify(dialog, &restored); // sendEvent would clear the mark
        // The field was empty when the dialog opened in newConfiguration; a spontaneous show must
        // not clear what was already typed.
        afterRestore = dialog->E_New_Proj->text();
        dialog->reject();
    });
    QTest::mouseClick(app.window.Btn_New, Qt::LeftButton);
    QCOMPARE(afterRestore, u"Half typed"_s);
}

QTEST_MAIN(TestMainWindow)
#include "test_mainwindow.moc"
