/*
 * Checks the About box opened from the main window's info button. Its fixed texts must stay the
 * same whatever language file is loaded, and Enter must close it. Clicking the logo or the address
 * must open the home page through the recording browser, and the name drawn on the logo must fit
 * inside it. The first test opens the box modally, so its checks run from a zero-delay timer that
 * fires inside the box's modal loop. The other tests build the box directly over a
 * RecordingBrowser.
 */
#include "common/RecordingBrowser.h"
#include "common/TestSupport.h"
#include "core/app/AppContext.h"
#include "core/app/ProgramInfo.h"
#include "gui/app/TFAbout.h"
#include "gui/app/TFTessaroneFirmWare.h"

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

class TestAbout : public QObject {
    Q_OBJECT

private slots:
    void showsTheFixedFactsInEveryLanguage();
    void logoAndAddressOpenTheHomePage();
    void logoShowsTheWholeName();
};

void TestAbout::showsTheFixedFactsInEveryLanguage()
{
    TemporaryProgramFolder folder;
    // Every key from STR0 to STR5099 maps to the same word, so any label taken from the language
    // table would read "Translated"; the labels compared below must keep their fixed texts
    // instead.
    QByteArray everyText;
    for (int index = 0; index < 5100; ++index)
        everyText += "STR" + QByteArray::number(index) + " = Translated\r\n";
    folder.writeFile(u"LANGUAGE/Other.lng"_s, everyText);
    // Naming "Other" as the last language makes the start-up load Other.lng, so the translation is
    // in force before the box is opened.
    folder.writeFile(u"Tessaro.xml"_s, "<Conf_Settings><lastlang><language>Other</language></lastlang></Conf_Settings>");
    AppContext context = startedProgram(folder.path());
    RecordingMessages messages;
    RecordingBrowser browser;
    TFTessaroneFirmWare window(context, GuiServices{messages, browser});
    // Proves the language file really was applied, so the fixed texts checked below are not fixed
    // merely because no translation loaded.
    QCOMPARE(window.L_Begin->text(), u"Translated"_s);

    QStringList seen;
    // The info button runs the box modally and returns only after it closes, so the checks are
    // queued to run from the event loop inside that modal call; a failing QVERIFY here only leaves
    // the lambda, and the final QCOMPARE then fails on the short list.
    QTimer::singleShot(0, &window, [&] {
        TFAbout *about = window.FAbout;
        QVERIFY(about->isVisible());
        // The order of these labels fixes the order of the expected list below, with Label4
        // holding the maker's address.
        for (const QLabel *label : {about->Label1, about->Label2, about->Label6, about->Label9, about->Label3,
                                    about->Label10, about->Label8, about->Label12, about->Label4})
            seen.append(label->text());
        seen.append(about->windowTitle());
        seen.append(about->LbButton1->text());
        // Enter closes the box, as its one button does.
        QVERIFY(QTest::qWaitForWindowActive(about));
        QTest::keyClick(about, Qt::Key_Return);
        seen.append(about->isVisible() ? u"still open after Enter"_s : u"closed"_s);
        // If Enter left the box open, reject ends the modal loop so the test cannot hang, while
        // "still open after Enter" already recorded makes the comparison fail.
        if (about->isVisible())
            about->reject();
    });
    window.Btn_Click(window.Btn_Info);
    QCOMPARE(seen, QStringList({u"Software Tessaro "_s, u"Serial / MQTT - Converter"_s, u"Software Code : "_s,
                                u"QX41058"_s, u"Version :"_s, u"1.006"_s, u"Document Code :"_s, u"QM41058"_s,
                                ProgramInfo::makerAddress(), u"About..."_s, u"OK"_s, u"closed"_s}));
    QVERIFY(!window.FAbout->isVisible());
}

void TestAbout::logoAndAddressOpenTheHomePage()
{
    RecordingBrowser browser;
    TFAbout about(browser);
    about.show();
    // Three clicks but only two pages expected: the logo and the address label (Label4) each open
    // the home page, while a click on Label1 must open nothing.
    QTest::mouseClick(about.Image2, Qt::LeftButton);
    QTest::mouseClick(about.Label4, Qt::LeftButton);
    QTest::mouseClick(about.Label1, Qt::LeftButton);
    // The home page is the maker's base URL plus "/HOME/default.asp?frompg=QX41058", the same page
    // for both clicks.
    const QUrl home(ProgramInfo::makerBaseUrl().toString() + u"/HOME/default.asp?frompg=QX41058"_s);
    QCOMPARE(browser.opened, QList<QUrl>({home, home}));
    QVERIFY(!about.Image2->pixmap().isNull());
}

void TestAbout::logoShowsTheWholeName()
{
    // The name is drawn in white on the logo's blue; its first and last letters must stay clear
    // of the logo's edges rather than run off them.
    RecordingBrowser browser;
    TFAbout about(browser);
    // Converting to ARGB32 makes pixelColor report a real alpha, so transparent pixels are not
    // mistaken for lettering.
    const QImage logo = about.Image2->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    int first = logo.width();
    int last = -1;
    for (int y = 0; y < logo.height(); ++y) {
        for (int x = 0; x < logo.width(); ++x) {
            const QColor pixel = logo.pixelColor(x, y);
            // Only fully opaque pixels with red and green both above 128 count as the white
            // lettering; the blue background fails the red and green tests, so first and last
            // bound the name horizontally.
            if (pixel.alpha() == 255 && pixel.red() > 128 && pixel.green() > 128) {
                first = qMin(first, x);
                last = qMax(last, x);
            }
        }
    }
    // For a logo 200 pixels wide the lit columns must span more than 100 pixels; if no pixel
    // matched, last stays -1 and this fails.
    QVERIFY2(last > first + logo.width() / 2, "the name is missing or tiny");
    // A margin of 4 pixels on each side is required: for width 200, first must be at least 4 and
    // last at most 195.
    QVERIFY2(first >= 4 && last < logo.width() - 4, qPrintable(u"letters from x %1 to %2 of %3"_s.arg(first).arg(last).arg(logo.width())));
}

QTEST_MAIN(TestAbout)
#include "test_about.moc"
