/*
 * Runs the broker check dialog, opened from the parameters window, against a real local broker and
 * against a server that never answers. initTestCase starts both once for the whole run: the broker
 * with a plain listener and a device user, and a QTcpServer that only listens. init builds a fresh
 * program folder, context and parameters window for each test, and cleanup destroys them in
 * reverse order. Each test types values into the window's edits, presses the check button and
 * reads the dialog's step tree, status label, report and buttons.
 */
#include "common/MosquittoBroker.h"
#include "common/TestSupport.h"
#include "core/app/AppContext.h"
#include "gui/params/BrokerCheckDialog.h"
#include "gui/params/TFParGen.h"
#include "gui/widgets/MultiLineTextEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTcpServer>
#include <QTreeWidget>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestBrokerDialog : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        m_broker.addListener(u"plain"_s);
        // The broker's own error text is printed if it fails to start, so a missing broker shows
        // why the whole run stopped.
        QVERIFY2(m_broker.start(), qPrintable(m_broker.error()));
        QVERIFY2(m_broker.addDeviceUser(u"device-pw"_s), qPrintable(m_broker.error()));
        // Port 0 lets the system choose a free port, read back later with serverPort(). The test
        // never reads from or writes to this server, so a check pointed at it waits for an answer
        // that never comes.
        QVERIFY(m_silent.listen(QHostAddress::LocalHost, 0));
    }

    void init()
    {
        m_folder = std::make_unique<TemporaryProgramFolder>();
        // The configuration folder must exist before setActiveConfiguration below, and the topics
        // file is written into it before the context is built.
        m_folder->makeFolder(u"PROJECTS/Plant"_s);
        // The rules come from the saved topics file.
        m_folder->writeFile(u"PROJECTS/Plant/MQTT_Set_Topic.xml"_s,
                            "<MQTT_Set_Topic><MQTT_Publish/><MQTT_Subscribe>"
                            "<row Topic=\"plant/+/cmd\" Retained=\"N\" QoS=\"1\" Mnemonic=\"commands\"/>"
                            "</MQTT_Subscribe></MQTT_Set_Topic>");
        m_context = std::make_unique<AppContext>(m_folder->path());
        // The built-in texts are loaded so that captions such as "Check connection…" match the
        // strings the helpers compare against.
        m_context->texts.Default_Texts();
        m_context->setActiveConfiguration(u"Plant"_s);
        m_window = std::make_unique<TFParGen>(*m_context, m_messages);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void cleanup()
    {
        // The window goes first, then the context it was built from, then the folder on disk.
        m_window.reset();
        m_context.reset();
        m_folder.reset();
    }

    // The values typed and not saved are the ones checked; the report names each step.
    void buttonChecksTheValuesShown()
    {
        typeBrokerValues(m_broker.port(u"plain"_s));
        BrokerCheckDialog *dialog = clickCheckConnection();
        QVERIFY(dialog);
        // The check runs without blocking the event loop, so QTRY polls for up to 15 seconds while
        // events are processed.
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->check().isRunning(), 15000);
        // A finished check lists eight steps; the one at index 4 is the fifth, "5. MQTT connect".
        QCOMPARE(dialog->TV_Broker_Steps->topLevelItemCount(), 8);
        QCOMPARE(dialog->TV_Broker_Steps->topLevelItem(4)->text(0), u"5. MQTT connect"_s);
        QVERIFY(dialog->TV_Broker_Steps->topLevelItem(4)->text(1).startsWith(u"passed"_s));
        QVERIFY2(dialog->L_Broker_Status->text().contains(u"Result: every step passed"_s),
                 qPrintable(dialog->L_Broker_Status->text()));
        // The subscribe step has one child line per subscribe row, here the single row from the
        // topics file written in init.
        const QTreeWidgetItem *subscribe = dialog->TV_Broker_Steps->topLevelItem(5);
        QStringList lines;
        for (int child = 0; child < subscribe->childCount(); ++child)
            lines.append(subscribe->child(child)->text(0));
        QVERIFY2(lines.contains(u"Row 1 of MQTT Subscribe \"plant/+/cmd\": granted with QoS 1"_s), qPrintable(lines.join(u'\n')));
        // Until the device's client id box is checked, the check connects with an id of its own,
        // so it does not clash with the device.
        QVERIFY(dialog->check().report().clientId.startsWith(u"qx41058-check-"_s));
        // No parameters file exists: the check used the typed values without saving them.
        QVERIFY(!QFile::exists(m_context->configuration.parGenPath()));

        // The device's own client id, once chosen, is the one the next check connects with.
        QTest::mouseClick(dialog->CB_Device_Client_ID, Qt::LeftButton, {}, QPoint(5, dialog->CB_Device_Client_ID->height() / 2));
        QVERIFY(dialog->CB_Device_Client_ID->isChecked());
        // With the box checked, running the check again connects with the typed "gateway-7".
        QTest::mouseClick(dialog->Btn_Check_Again, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->check().isRunning(), 15000);
        QCOMPARE(dialog->check().report().clientId, u"gateway-7"_s);
        QVERIFY(dialog->L_Broker_Status->text().contains(u"Result: every step passed"_s));

        // The report as copied: every step, and never the password.
        QApplication::clipboard()->clear();
        // The clipboard was cleared just before, so the text read back can only come from the copy
        // button.
        QTest::mouseClick(dialog->Btn_Copy, Qt::LeftButton);
        const QString copied = QApplication::clipboard()->text();
        QVERIFY2(copied.startsWith(u"Broker check of 127.0.0.1 port %1\n"_s.arg(m_broker.port(u"plain"_s))), qPrintable(copied));
        QVERIFY(copied.contains(u"8. Disconnect: passed"_s));
        // The password was typed into the window but must not appear in the copied report.
        QVERIFY(!copied.contains(u"device-pw"_s));

        QTest::mouseClick(dialog->Btn_Close, Qt::LeftButton);
        QVERIFY(!dialog->isVisible());
    }

    // Cancel in the middle of a check that waits for an answer that never comes ends it at once.
    void cancelInTheMiddle()
    {
        typeBrokerValues(m_silent.serverPort());
        BrokerCheckDialog *dialog = clickCheckConnection();
        QVERIFY(dialog);
        // Step rows appear while the check runs; once four are listed the check is still running,
        // stuck on the silent server.
        QTRY_VERIFY_WITH_TIMEOUT(dialog->TV_Broker_Steps->topLevelItemCount() >= 4, 5000);
        QVERIFY(dialog->check().isRunning());
        QVERIFY(dialog->Btn_Cancel->isEnabled());
        QVERIFY(!dialog->Btn_Check_Again->isEnabled());
        // Cancel is enabled only while the check runs and Check again only while it does not, as
        // the checks around this click show.
        QTest::mouseClick(dialog->Btn_Cancel, Qt::LeftButton);
        // No waiting: the click itself ends the check.
        QVERIFY(!dialog->check().isRunning());
        // After a cancel all eight rows are present, and the steps that were not reached are
        // marked "not run".
        QCOMPARE(dialog->TV_Broker_Steps->topLevelItemCount(), 8);
        QVERIFY(dialog->TV_Broker_Steps->topLevelItem(4)->text(1).startsWith(u"not run"_s));
        QVERIFY(dialog->L_Broker_Status->text().contains(u"The check was canceled."_s));
        QVERIFY(!dialog->Btn_Cancel->isEnabled());
        QVERIFY(dialog->Btn_Check_Again->isEnabled());

        // Closing the dialog while a check runs ends the check too.
        QTest::mouseClick(dialog->Btn_Check_Again, Qt::LeftButton);
        QVERIFY(dialog->check().isRunning());
        // Escape closes the dialog the way a user would, which must also stop the check started by
        // Check again.
        QTest::keyClick(dialog, Qt::Key_Escape);
        QVERIFY(!dialog->isVisible());
        QVERIFY(!dialog->check().isRunning());
    }

private:
    // Finds the edit by object name and scrolls it into view. Ctrl+A selects the existing text
    // first, so the typed text replaces it rather than adding to it.
    void typeInto(const QString &name, const QString &text)
    {
        QWidget *edit = m_window->findChild<QWidget *>(name);
        QVERIFY2(edit, qPrintable(name));
        m_window->CPG->ensureWidgetVisible(edit);
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, text);
    }

    void typeBrokerValues(quint16 port)
    {
        typeInto(u"E_MQTT_Server"_s, u"127.0.0.1"_s);
        typeInto(u"E_MQTT_Server_Port"_s, QString::number(port));
        typeInto(u"E_MQTT_Client_ID"_s, u"gateway-7"_s);
        typeInto(u"E_MQTT_Keep_Alive"_s, u"30"_s);
        typeInto(u"E_MQTT_Username"_s, u"device"_s);
        typeInto(u"E_MQTT_Password"_s, u"device-pw"_s);
        // The password edit is a MultiLineTextEdit; its stored text must match exactly what was
        // typed.
        QCOMPARE(m_window->findChild<MultiLineTextEdit *>(u"E_MQTT_Password"_s)->storedText(), u"device-pw"_s);
    }

    // Returns null when the button is missing, carries another caption, or the dialog never
    // appears, so the test's QVERIFY(dialog) fails.
    BrokerCheckDialog *clickCheckConnection()
    {
        QPushButton *button = m_window->findChild<QPushButton *>(u"Btn_Check_Connection"_s);
        if (!button || button->text() != u"Check connection\u2026"_s)
            return nullptr;
        m_window->CPG->ensureWidgetVisible(button);
        QTest::mouseClick(button, Qt::LeftButton);
        // The click opens the dialog; the window is then asked for it.
        BrokerCheckDialog *dialog = m_window->brokerCheckDialog();
        if (dialog && !QTest::qWaitForWindowExposed(dialog))
            return nullptr;
        return dialog;
    }

    // The broker and the silent server live across all tests; the fields after them are rebuilt by
    // init.
    MosquittoBroker m_broker;
    QTcpServer m_silent;
    std::unique_ptr<TemporaryProgramFolder> m_folder;
    std::unique_ptr<AppContext> m_context;
    RecordingMessages m_messages;
    std::unique_ptr<TFParGen> m_window;
};

QTEST_MAIN(TestBrokerDialog)
#include "test_broker_dialog.moc"
