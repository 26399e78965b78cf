// Step 4 of the main window: the compile and the two images, and every failure told to the
// user - the update window may only follow when both images were written.

#include "common/RecordingBrowser.h"
#include "core/app/AppContext.h"
#include "core/app/ApplicationSettings.h"
#include "core/compiler/CompilerTestSupport.h"
#include "gui/app/TFTessaroneFirmWare.h"
#include "gui/update/TFBoot.h"

#include <QDir>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

// Data-driven tests of step 4: buildDeviceImages called directly, then the same build run through
// the step button.
class TestUpdateDevice : public QObject {
    Q_OBJECT

private slots:
    // Each row copies a fixture into PROJECTS/Conf and may damage it. written is the expected
    // result of buildDeviceImages. textIndex selects the texts entry whose lead-in the one error
    // must start with; 0 skips that check. says is a fragment the error must contain.
    void stepFour_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("damage");
        QTest::addColumn<bool>("written");
        QTest::addColumn<int>("textIndex");
        QTest::addColumn<QString>("says");
        QTest::newRow("worked example") << u"worked-example"_s << QString() << true << 0 << QString();
        QTest::newRow("bin folder deleted") << u"worked-example"_s << u"no bin"_s << true << 0 << QString();
        QTest::newRow("malformed topics") << u"malformed-topics"_s << QString() << false << 0 << u"MQTT_Set_Topic.xml"_s;
        QTest::newRow("row without Mnemonic") << u"topics-no-mnemonic"_s << QString() << false << 0 << u"no attribute Mnemonic"_s;
        QTest::newRow("bin is a file") << u"worked-example"_s << u"bin is a file"_s << false << 74 << u"bin"_s;
        // The fixture name is empty, and ParGen.xml is replaced by one holding a 524289-character
        // will message. The build then needs 524503 bytes, the figure the error must quote.
        QTest::newRow("block too large") << QString() << u"too large"_s << false << 75 << u"Bytes needed: 524503"_s;
    }

    void stepFour()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, damage);
        QFETCH(bool, written);
        QFETCH(int, textIndex);
        QFETCH(QString, says);

        TemporaryProgramFolder program;
        AppContext context = startedProgram(program.path());
        RecordingMessages messages;
        RecordingBrowser browser;
        TFTessaroneFirmWare window(context, GuiServices{messages, browser});
        const QString folder = copyFixture(program, fixture, u"PROJECTS/Conf"_s);
        context.setActiveConfiguration(u"Conf"_s);
        QVERIFY(context.configuration.isActive());
        // A stale bank2.bin is planted so a failed build can be shown to leave the previous image
        // as it was.
        program.writeFile(u"PROJECTS/Conf/bin/bank2.bin"_s, "old");
        if (damage == u"no bin") {
            // With the bin folder gone the build still succeeds, so it must create the folder
            // itself.
            QVERIFY(QDir(folder + u"/bin"_s).removeRecursively());
        } else if (damage == u"bin is a file") {
            // A plain file named bin stands where the folder should be, so the folder cannot be
            // created and text 74 leads the error.
            QVERIFY(QDir(folder + u"/bin"_s).removeRecursively());
            program.writeFile(u"PROJECTS/Conf/bin"_s, "a file");
        } else if (damage == u"too large") {
            program.writeFile(u"PROJECTS/Conf/ParGen.xml"_s, "<Par_Gen><MQTT_Will_Message>" + QByteArray(524289, 'w') + "</MQTT_Will_Message></Par_Gen>");
        }

        QCOMPARE(window.buildDeviceImages(), written);
        if (written) {
            QCOMPARE(messages.texts(), QStringList());
            // Sizes of the images built from the worked-example fixture, 2048 and 361 bytes; the
            // second differs from the planted 3-byte file.
            QCOMPARE(readWholeFile(folder + u"/bin/bank1.bin"_s).size(), 2048);
            QCOMPARE(readWholeFile(folder + u"/bin/bank2.bin"_s).size(), 361);
        } else {
            QCOMPARE(messages.messages.size(), 1);
            QCOMPARE(messages.messages.constFirst().kind, RecordingMessages::Kind::Error);
            const QString text = messages.messages.constFirst().text;
            // The table's text, up to the place its detail fills.
            const QString introduction = context.texts(textIndex).section(u"%1"_s, 0, 0);
            if (textIndex != 0)
                QVERIFY2(text.startsWith(introduction) && !introduction.isEmpty(), qPrintable(text));
            QVERIFY2(text.contains(says), qPrintable(text));
            // When bin is a file, no bank2.bin path exists to compare.
            if (damage != u"bin is a file")
                QCOMPARE(readWholeFile(folder + u"/bin/bank2.bin"_s), QByteArray("old"));
        }

        // The step button runs the same, tells the same, and opens the update window only when
        // both images were written.
        messages.clear();
        bool updateWindowShown = false;
        // The zero-delay shot runs inside the modal update window's event loop, records whether it
        // is visible and rejects it so the click returns. With &window as context, the shot is
        // dropped when the window is destroyed, which covers rows where no window opens and the
        // shot never ran.
        QTimer::singleShot(0, &window, [&] {
            updateWindowShown = window.FBoot->isVisible();
            window.FBoot->reject();
        });
        window.Btn_CreateBin->click();
        QCOMPARE(messages.messages.size(), written ? 0 : 1);
        QCOMPARE(updateWindowShown, written);
    }

    // Under a translated interface a failure is told in that language only: the table's texts
    // with the path and the system's own words in their places, no English fragment among them.
    void failuresSpeakTheLanguageLoaded_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("expected");
        QTest::newRow("row without Mnemonic") << u"topics-no-mnemonic"_s << QString()
            << u"Impossibile leggere <conf>/MQTT_Set_Topic.xml: la riga 1 di MQTT_Publish non ha l'attributo Mnemonic"_s;
        QTest::newRow("bin is a file") << u"worked-example"_s << u"bin is a file"_s
            << u"Errore! Immagini non scritte: impossibile creare la cartella <conf>/bin"_s;
    }

    void failuresSpeakTheLanguageLoaded()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, damage);
        QFETCH(QString, expected);

        TemporaryProgramFolder program;
        // The pilcrows around STR74 keep its trailing space; the expected text shows STR74
        // followed directly by the filled-in STR90.
        program.writeFile(u"LANGUAGE/Italiano.lng"_s,
            "STR74 = \xC2\xB6" "Errore! Immagini non scritte: \xC2\xB6\r\n"
            "STR79 = Impossibile leggere %1: %2\r\n"
            "STR84 = la riga %1 di %2 non ha l'attributo %3\r\n"
            "STR90 = impossibile creare la cartella %1\r\n");
        StoredSettings stored;
        stored.settings.language = u"Italiano"_s;
        // The language is stored before startedProgram so the context loads the Italian texts at
        // start.
        writeSettingsFile(settingsFilePath(program.path()), stored);
        AppContext context = startedProgram(program.path());
        RecordingMessages messages;
        RecordingBrowser browser;
        TFTessaroneFirmWare window(context, GuiServices{messages, browser});
        const QString folder = copyFixture(program, fixture, u"PROJECTS/Conf"_s);
        if (damage == u"bin is a file") {
            QVERIFY(QDir(folder + u"/bin"_s).removeRecursively());
            program.writeFile(u"PROJECTS/Conf/bin"_s, "a file");
        }
        context.setActiveConfiguration(u"Conf"_s);

        QTest::mouseClick(window.Btn_CreateBin, Qt::LeftButton);
        // The <conf>/ placeholder becomes the configuration folder with native separators, so the
        // comparison holds on every platform.
        QCOMPARE(messages.texts(), QStringList{QString(expected).replace(u"<conf>/"_s, QDir::toNativeSeparators(folder + u'/'))});
    }
};

QTEST_MAIN(TestUpdateDevice)
#include "test_updatedevice.moc"
