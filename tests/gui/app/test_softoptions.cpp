/*
 * Tests the software options dialog. It covers the language list built from the LANGUAGE folder
 * and shown six to a page with flag pictures, and picking a language behind a yes/no question with
 * its effect on the open windows and the stored settings. It also covers the internet and update
 * checkboxes, and the immediate version check against a local HTTP server. OptionsFixture builds
 * the dialog alone and only on first use, so a test can first write language files and change
 * settings. pickReachesWindowsAndSettings instead goes through a full main window, whose options
 * button runs the dialog modally.
 */
#include "common/LocalHttpServer.h"
#include "common/RecordingBrowser.h"
#include "common/TestSupport.h"
#include "core/app/AppContext.h"
#include "core/app/NetworkHttpClient.h"
#include "core/app/VersionCheck.h"
#include "gui/app/TFNew_Project.h"
#include "gui/app/TFOpenConf.h"
#include "gui/app/TFSoftOptions.h"
#include "gui/app/TFTessaroneFirmWare.h"

#include <QBuffer>
#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {
// Encodes a 24 by 16 image of one colour as BMP bytes for a flag picture; the tests sample pixel
// (10, 10), which lies inside it.
QByteArray bitmap(Qt::GlobalColor colour)
{
    QImage image(24, 16, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

// The options dialog on its own, over a program folder of the test's.
struct OptionsFixture {
    // context is built from folder.path(), which works because folder is declared before it;
    // loadLanguage's result replaces the configured language.
    OptionsFixture()
        : context(folder.path())
    {
        folder.makeFolder(u"LANGUAGE"_s);
        context.settings.language = context.loadLanguage(context.settings.language);
    }
    // The dialog is built on the first call only, so language files written earlier are read; the
    // server gets its HTTP client before the dialog receives it.
    TFSoftOptions &dialog()
    {
        if (!options) {
            server.client = &http;
            options = std::make_unique<TFSoftOptions>(context, GuiServices{messages, browser}, server);
        }
        return *options;
    }

    // Declaration order matters: folder must exist before context is built, and options, declared
    // last, is destroyed first, before the server, client and context it uses.
    TemporaryProgramFolder folder;
    AppContext context;
    RecordingMessages messages;
    RecordingBrowser browser;
    NetworkHttpClient http;
    VersionServer server;
    std::unique_ptr<TFSoftOptions> options;
};

// Texts of the visible language slots in order; hidden slots are skipped, so a partial page gives
// a shorter list.
QStringList shownSlots(const TFSoftOptions &dialog)
{
    QStringList names;
    for (const QLabel *label : dialog.L_L) {
        if (!label->isHidden())
            names.append(label->text());
    }
    return names;
}
}

class TestSoftOptions : public QObject {
    Q_OBJECT

private slots:
    void languagePages_data();
    void languagePages();
    void listHoldsOnlyPickableLanguageFiles();
    void flagPictures();
    void emptyListOffersNothing();
    void vanishedLanguageFileShowsEnglish();
    void pickReachesWindowsAndSettings_data();
    void pickReachesWindowsAndSettings();
    void updateCheckBoxStates_data();
    void updateCheckBoxStates();
    void okStoresEveryOptionCancelNone();
    void checkAtOnceShowsTheAnswer_data();
    void checkAtOnceShowsTheAnswer();
};

void TestSoftOptions::languagePages_data()
{
    QTest::addColumn<int>("files");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("slotsShown");
    QTest::addColumn<bool>("previous");
    QTest::addColumn<bool>("next");
    QTest::addColumn<QString>("pageLabel");
    // Six slots per page: seven files give two pages with one file on the second, and thirteen
    // give three pages with one on the third.
    QTest::newRow("six files") << 6 << 1 << 6 << false << false << u"Page 1 / 1"_s;
    QTest::newRow("seven files, page 1") << 7 << 1 << 6 << false << true << u"Page 1 / 2"_s;
    QTest::newRow("seven files, page 2") << 7 << 2 << 1 << true << false << u"Page 2 / 2"_s;
    QTest::newRow("one file") << 1 << 1 << 1 << false << false << u"Page 1 / 1"_s;
    QTest::newRow("thirteen files, page 3") << 13 << 3 << 1 << true << false << u"Page 3 / 3"_s;
}

void TestSoftOptions::languagePages()
{
    QFETCH(int, files);
    QFETCH(int, page);
    QFETCH(int, slotsShown);
    QFETCH(bool, previous);
    QFETCH(bool, next);
    QFETCH(QString, pageLabel);
    OptionsFixture fixture;
    QStringList names;
    for (int i = 0; i < files; ++i) {
        // Zero-padded names such as Language07 make alphabetical order match numeric order, so
        // names.mid lines up with the slots shown.
        names.append(u"Language%1"_s.arg(i, 2, 10, QLatin1Char('0')));
        fixture.folder.writeFile(u"LANGUAGE/%1.lng"_s.arg(names.last()), "STR0 = x\r\n");
    }
    TFSoftOptions &dialog = fixture.dialog();
    dialog.FormShow();
    // Reaching page n takes n - 1 clicks on Next.
    for (int step = 1; step < page; ++step)
        QTest::mouseClick(dialog.Btn_Next, Qt::LeftButton);

    QCOMPARE(dialog.Show_Page, page);
    // Page p shows names from (p - 1) * 6, for example names 12 onwards on page 3.
    QCOMPARE(shownSlots(dialog), names.mid((page - 1) * 6, slotsShown));
    QCOMPARE(!dialog.Btn_Prev->isHidden(), previous);
    QCOMPARE(!dialog.Btn_Next->isHidden(), next);
    QCOMPARE(dialog.L_Page_Lang->text(), pageLabel);
    // No file is picked, so English is reported as selected.
    QCOMPARE(dialog.L_Sel_Lang->text(), u"Selected Language : English"_s);

    // Paging stops at both ends.
    dialog.Btn_NextClick();
    QCOMPARE(dialog.Show_Page, dialog.pageCount());
    // At most three pages here, so five Prev clicks must stop at page 1, not below.
    for (int step = 0; step < 5; ++step)
        dialog.Btn_PrevClick();
    QCOMPARE(dialog.Show_Page, 1);
}

void TestSoftOptions::listHoldsOnlyPickableLanguageFiles()
{
    OptionsFixture fixture;
    // Of these only the four with a non-empty name and the lower-case .lng extension qualify;
    // notes.txt, Upper.LNG and the bare ".lng" must be left out.
    for (const QString &name : {u"spanish.lng"_s, u"English.lng"_s, u"deutsch.lng"_s, u"Italiano.lng"_s, u"notes.txt"_s,
                                u"Upper.LNG"_s, u".lng"_s})
        fixture.folder.writeFile(u"LANGUAGE/"_s + name, "STR0 = x\r\n");
    fixture.folder.makeFolder(u"LANGUAGE/Folder.lng"_s);
    const QString readOnly = fixture.folder.writeFile(u"LANGUAGE/ReadOnly.lng"_s, "STR0 = x\r\n");
    // Making this file read-only must keep it out of the list, as the folder named Folder.lng is
    // kept out.
    QVERIFY(QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));

    TFSoftOptions &dialog = fixture.dialog();
    dialog.Create_Lang_List();
    // The list is sorted without regard to case, so "deutsch" comes before "English".
    QCOMPARE(dialog.SL_Languages, QStringList({u"deutsch.lng"_s, u"English.lng"_s, u"Italiano.lng"_s, u"spanish.lng"_s}));
    // Slots show the file names without the extension.
    QCOMPARE(shownSlots(dialog), QStringList({u"deutsch"_s, u"English"_s, u"Italiano"_s, u"spanish"_s}));
}

void TestSoftOptions::flagPictures()
{
    OptionsFixture fixture;
    for (const QString &name : {u"English"_s, u"French"_s})
        fixture.folder.writeFile(u"LANGUAGE/%1.lng"_s.arg(name), "STR0 = x\r\n");
    fixture.folder.writeFile(u"LANGUAGE/English.bmp"_s, bitmap(Qt::red));
    TFSoftOptions &dialog = fixture.dialog();

    // Without DefaultFlag.bmp a language without its own picture shows none.
    dialog.Create_Lang_List();
    // English sorts first and has its own red picture in slot 0.
    QCOMPARE(dialog.I_L[0]->pixmap().toImage().pixelColor(10, 10), QColor(Qt::red));
    QVERIFY(!dialog.L_L[1]->isHidden());
    // French has no picture and there is no default, so its name shows while its picture stays
    // hidden.
    QVERIFY(dialog.I_L[1]->isHidden());

    fixture.folder.writeFile(u"LANGUAGE/DefaultFlag.bmp"_s, bitmap(Qt::blue));
    // Rebuilding the list picks up DefaultFlag.bmp for French, while English keeps its own
    // picture.
    dialog.Create_Lang_List();
    QCOMPARE(dialog.I_L[0]->pixmap().toImage().pixelColor(10, 10), QColor(Qt::red));
    QVERIFY(!dialog.I_L[1]->isHidden());
    QCOMPARE(dialog.I_L[1]->pixmap().toImage().pixelColor(10, 10), QColor(Qt::blue));
}

void TestSoftOptions::emptyListOffersNothing()
{
    OptionsFixture fixture;
    TFSoftOptions &dialog = fixture.dialog();
    dialog.FormShow();
    QVERIFY(dialog.SL_Languages.isEmpty());
    QVERIFY(shownSlots(dialog).isEmpty());
    for (const QLabel *picture : dialog.I_L)
        QVERIFY(picture->isHidden());
    QVERIFY(dialog.Btn_Prev->isHidden());
    QVERIFY(dialog.Btn_Next->isHidden());
    QCOMPARE(dialog.L_Page_Lang->text(), u"Page 1 / 1"_s);
    // On an empty list neither Next nor clicks on slots 0 to 7 may ask anything or change the
    // language.
    dialog.Btn_NextClick();
    for (int slot = 0; slot <= 7; ++slot)
        dialog.LangClick(slot);
    QVERIFY(fixture.messages.messages.isEmpty());
    QCOMPARE(dialog.Language_In_Use, u"English"_s);
}

void TestSoftOptions::vanishedLanguageFileShowsEnglish()
{
    OptionsFixture fixture;
    const QString french = fixture.folder.writeFile(u"LANGUAGE/French.lng"_s, "STR0 = Debut\r\n");
    fixture.context.settings.language = u"Italiano"_s;
    TFSoftOptions &dialog = fixture.dialog();
    dialog.FormShow();
    // The file disappears after the list was built, so the pick cannot load it; the queued Yes
    // answers the change question.
    QVERIFY(QFile::remove(french));
    fixture.messages.setNextAnswers({true});
    dialog.LangClick(1);
    // The texts fell back to English, so the dialog says so; the setting is left alone.
    QCOMPARE(fixture.context.texts(0), u"Begin"_s);
    QCOMPARE(dialog.Language_In_Use, u"English"_s);
    QCOMPARE(dialog.L_Sel_Lang->text(), u"Selected Language : English"_s);
    QCOMPARE(fixture.context.settings.language, u"Italiano"_s);
}

void TestSoftOptions::pickReachesWindowsAndSettings_data()
{
    QTest::addColumn<bool>("yes");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("windowsLanguage");
    QTest::addColumn<QString>("storedLanguage");
    // "No, then OK" keeps English; "Yes, then Cancel" switches the windows to German but stores
    // nothing; "Yes, then OK" switches and stores German.
    QTest::newRow("No, then OK") << false << true << u"English"_s << u"English"_s;
    QTest::newRow("Yes, then Cancel") << true << false << u"German"_s << QString();
    QTest::newRow("Yes, then OK") << true << true << u"German"_s << u"German"_s;
}

void TestSoftOptions::pickReachesWindowsAndSettings()
{
    QFETCH(bool, yes);
    QFETCH(bool, ok);
    QFETCH(QString, windowsLanguage);
    QFETCH(QString, storedLanguage);

    TemporaryProgramFolder folder;
    // English has no file of its own: its texts are the built-in ones; the first start writes an
    // English.lng of remarks only, so that English can be picked again.
    folder.writeFile(u"LANGUAGE/German.lng"_s,
                     "STR0 = Anfang\r\nSTR100 = Neue Konfiguration\r\nSTR200 = Konfiguration oeffnen\r\n"
                     "STR300 = Optionen\r\nSTR304 = \xC2\xB6Sprache: \xC2\xB6\r\nSTR305 = \xC2\xB6Seite \xC2\xB6\r\n"
                     "STR306 = \xC2\xB6 von \xC2\xB6\r\n");
    folder.writeFile(u"LANGUAGE/Italiano.lng"_s, "STR0 = Inizio\r\n");
    // Only the German rows change the window texts.
    const bool german = windowsLanguage == u"German";
    {
        AppContext context = startedProgram(folder.path());
        RecordingMessages messages;
        RecordingBrowser browser;
        TFTessaroneFirmWare window(context, GuiServices{messages, browser});
        // The queued answer is given to the change question raised by the pick.
        messages.setNextAnswers({yes});

        QString labelDuringPick;
        QTimer::singleShot(0, &window, [&] {
            TFSoftOptions *options = window.FSoftOptions;
            // English.lng is listed because the first start wrote it, as the comment above says.
            QCOMPARE(options->SL_Languages, QStringList({u"English.lng"_s, u"German.lng"_s, u"Italiano.lng"_s}));
            // Slot 1 holds German, the second of the three sorted files.
            QTest::mouseClick(options->L_L[1], Qt::LeftButton);
            labelDuringPick = options->L_Sel_Lang->text();
            QTest::mouseClick(ok ? options->Btn_OK : options->Btn_Cancel, Qt::LeftButton);
        });
        window.Btn_Click(window.Btn_Opz);

        // Exactly one question is asked, naming both the current and the new language.
        QCOMPARE(messages.texts(), QStringList{u"Do you want to change the Language from English to German?"_s});
        QCOMPARE(window.L_Begin->text(), german ? u"Anfang"_s : u"Begin"_s);
        QCOMPARE(window.FNew_Project->windowTitle(), german ? u"Neue Konfiguration"_s : u"Create New Configuration"_s);
        QCOMPARE(window.FOpenConf->windowTitle(), german ? u"Konfiguration oeffnen"_s : u"Open Configuration"_s);
        QCOMPARE(window.FSoftOptions->windowTitle(), german ? u"Optionen"_s : u"Software Options"_s);
        // The selected-language label is rebuilt from STR304 at once, so during the pick it
        // already reads in German.
        QCOMPARE(labelDuringPick, german ? u"Sprache: German"_s : u"Selected Language : English"_s);
        if (german)
            QCOMPARE(window.FSoftOptions->L_Page_Lang->text(), u"Seite 1 von 1"_s);
        QCOMPARE(context.settings.language, storedLanguage.isEmpty() ? u"English"_s : storedLanguage);

        if (storedLanguage.isEmpty()) {
            // With Cancel the settings are never written, so no settings file exists yet.
            QVERIFY(!QFile::exists(context.settingsPath()));
        } else {
            QCOMPARE(readSettingsFile(context.settingsPath()).settings.language, storedLanguage);
        }
        window.close();
    }

    // The next start speaks the stored language.
    AppContext context = startedProgram(folder.path());
    RecordingMessages messages;
    RecordingBrowser browser;
    TFTessaroneFirmWare window(context, GuiServices{messages, browser});
    // The second start reads the language stored by the first; after Cancel that is still English.
    QCOMPARE(window.L_Begin->text(), storedLanguage == u"German" ? u"Anfang"_s : u"Begin"_s);

    // From any language the way back to English is one pick.
    messages.setNextAnswers({true});
    QTimer::singleShot(0, &window, [&] {
        QTest::mouseClick(window.FSoftOptions->L_L[0], Qt::LeftButton);
        QTest::mouseClick(window.FSoftOptions->Btn_OK, Qt::LeftButton);
    });
    window.Btn_Click(window.Btn_Opz);
    QCOMPARE(window.L_Begin->text(), u"Begin"_s);
    QCOMPARE(window.FSoftOptions->windowTitle(), u"Software Options"_s);
    QCOMPARE(context.settings.language, u"English"_s);
}

void TestSoftOptions::updateCheckBoxStates_data()
{
    QTest::addColumn<bool>("internet");
    QTest::addColumn<bool>("update");
    QTest::addColumn<bool>("updateEnabled");
    QTest::addColumn<bool>("checkEnabled");
    // The update box is enabled only when internet is ticked, and the check button only when both
    // are ticked; a tick on the disabled update box is kept.
    QTest::newRow("neither") << false << false << false << false;
    QTest::newRow("update ticked, internet not") << false << true << false << false;
    QTest::newRow("internet only") << true << false << true << false;
    QTest::newRow("both") << true << true << true << true;
}

void TestSoftOptions::updateCheckBoxStates()
{
    QFETCH(bool, internet);
    QFETCH(bool, update);
    QFETCH(bool, updateEnabled);
    QFETCH(bool, checkEnabled);
    OptionsFixture fixture;
    fixture.context.settings.enable_internet = true;
    fixture.context.settings.enable_update = true;
    TFSoftOptions &dialog = fixture.dialog();
    dialog.show();
    QVERIFY(dialog.CB_Update->isEnabled());
    QVERIFY(dialog.Btn_Check_Update->isEnabled());

    // Clicks in the order a user would make them; a disabled box cannot be clicked, so the
    // update box is set first.
    if (!update)
        QTest::mouseClick(dialog.CB_Update, Qt::LeftButton, {}, QPoint(4, dialog.CB_Update->height() / 2));
    if (!internet)
        QTest::mouseClick(dialog.CB_En_Con, Qt::LeftButton, {}, QPoint(4, dialog.CB_En_Con->height() / 2));
    QCOMPARE(dialog.CB_En_Con->isChecked(), internet);
    QCOMPARE(dialog.CB_Update->isChecked(), update); // a disabled box keeps its tick
    QCOMPARE(dialog.CB_Update->isEnabled(), updateEnabled);
    QCOMPARE(dialog.Btn_Check_Update->isEnabled(), checkEnabled);
    dialog.reject();
}

void TestSoftOptions::okStoresEveryOptionCancelNone()
{
    OptionsFixture fixture;
    fixture.folder.writeFile(u"LANGUAGE/English.lng"_s, "STR0 = Begin\r\n");
    TFSoftOptions &dialog = fixture.dialog();
    const ApplicationSettings before = fixture.context.settings;
    int armed = 0;
    // Counts updateOptionsChanged emissions, which only OK may cause.
    QObject::connect(&dialog, &TFSoftOptions::updateOptionsChanged, &dialog, [&] { ++armed; });

    dialog.show();
    // The dialog opens on the language tab.
    QCOMPARE(dialog.PC_Options->currentWidget(), dialog.TS_Language);
    for (QCheckBox *box : {dialog.CB_En_Con, dialog.CB_Update, dialog.CB_Soft_Set_Jump_Table, dialog.CB_DoubleClick_Auto_Size})
        box->setChecked(true);
    QTest::mouseClick(dialog.Btn_Cancel, Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    // Cancel leaves every setting equal to the copy taken before, and no signal fires.
    QCOMPARE(fixture.context.settings, before);
    QCOMPARE(armed, 0);

    // Each showing starts again from the settings.
    dialog.show();
    // Showing again reloads the boxes from the settings, so the ticks set before Cancel are gone.
    QVERIFY(!dialog.CB_En_Con->isChecked());
    for (QCheckBox *box : {dialog.CB_En_Con, dialog.CB_Update, dialog.CB_Soft_Set_Jump_Table, dialog.CB_DoubleClick_Auto_Size})
        box->setChecked(true);
    QTest::mouseClick(dialog.Btn_OK, Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // OK stores all four ticks and emits updateOptionsChanged exactly once.
    QCOMPARE(armed, 1);
    const ApplicationSettings &after = fixture.context.settings;
    QVERIFY(after.enable_internet && after.enable_update && after.enable_jump_field_tables && after.Double_Click_Auto_Size);
    // With nothing picked the language stays English.
    QCOMPARE(after.language, u"English"_s);
}

void TestSoftOptions::checkAtOnceShowsTheAnswer_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("newer");
    // A server version of 1.007 counts as newer than the program's 1.006; an equal version does
    // not; an empty answer means the server never replies.
    QTest::newRow("newer") << LocalHttpServer::answer(200, "VER. 1.007") << true;
    QTest::newRow("same") << LocalHttpServer::answer(200, "VER. 1.006") << false;
    QTest::newRow("never answers") << QByteArray() << false;
}

void TestSoftOptions::checkAtOnceShowsTheAnswer()
{
    QFETCH(QByteArray, answer);
    QFETCH(bool, newer);
    LocalHttpServer server;
    server.answerWith(answer);
    OptionsFixture fixture;
    fixture.server.baseUrl = server.baseUrl();
    // A short timeout ends the silent case quickly, well inside the 10 seconds allowed for the
    // result label to appear.
    fixture.server.timeoutMs = 300;
    fixture.context.settings.enable_internet = true;
    fixture.context.settings.enable_update = true;
    TFSoftOptions &dialog = fixture.dialog();
    dialog.show();
    // The result label starts hidden and appears only when a check ends.
    QVERIFY(dialog.LL_Check_Update->isHidden());

    QTest::mouseClick(dialog.Btn_Check_Update, Qt::LeftButton);
    // One check at a time: the button waits for the answer.
    QVERIFY(!dialog.Btn_Check_Update->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.LL_Check_Update->isHidden(), 10000);
    QVERIFY(dialog.Btn_Check_Update->isEnabled());
    // One click must cause exactly one request, whatever the answer.
    QCOMPARE(server.requests.size(), 1);
    const QUrl downloadPage = VersionCheck::downloadPageUrl(server.baseUrl());
    if (newer) {
        QCOMPARE(dialog.LL_Check_Update->text(),
                 u"<a href=\"%1\">New Version Available. Click Here for more Details</a>"_s.arg(downloadPage.toString()));
        // Emitting linkActivated does what a click on the link would, and the dialog must pass the
        // download page to the browser.
        emit dialog.LL_Check_Update->linkActivated(downloadPage.toString());
        QCOMPARE(fixture.browser.opened, QList<QUrl>{downloadPage});
    } else {
        QCOMPARE(dialog.LL_Check_Update->text(), u"No Update Available"_s);
        // Plain text format, so the "no update" result cannot act as a link.
        QCOMPARE(dialog.LL_Check_Update->textFormat(), Qt::PlainText);
    }
    // Neither a newer version, the same version nor a timeout raises a message box.
    QVERIFY(fixture.messages.messages.isEmpty());

    // Hidden again each time the dialog opens.
    dialog.reject();
    dialog.show();
    // Each new showing hides the previous check's result again.
    QVERIFY(dialog.LL_Check_Update->isHidden());
    dialog.reject();
}

QTEST_MAIN(TestSoftOptions)
#include "test_softoptions.moc"
