// The windows in a language whose texts are twice as long as the built-in English ones: every
// caption shows whole, icon included, and the windows grow to fit; in English they keep the
// sizes they have always had. None of them can be maximised or resized.

#include "common/RecordingBrowser.h"
#include "common/TestSupport.h"
#include "common/WindowFit.h"
#include "core/app/AppContext.h"
#include "core/app/ConfigurationStore.h"
#include "gui/app/TFAbout.h"
#include "gui/app/TFSoftOptions.h"
#include "gui/app/TFTessaroneFirmWare.h"
#include "gui/update/TFBoot.h"
#include "gui/update/UpdaterProgressDialog.h"

#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace Qt::StringLiterals;

namespace {
enum class Language { English, DoubledAtStart, DoubledPickedInOptions };
}
Q_DECLARE_METATYPE(Language)

namespace {

// A program folder with one configuration and the doubled language, started as the configurator
// starts; the main window is shown.
struct Program {
    explicit Program(Language language)
        : context(startedProgram(prepared(folder, language)))
        , window(context, GuiServices{messages, browser})
    {
        window.show();
    }

    static QString prepared(const TemporaryProgramFolder &folder, Language language)
    {
        folder.writeFile(u"LANGUAGE/Doubled.lng"_s, WindowFit::doubledLanguage());
        ConfigurationStore::createConfiguration(folder.makeFolder(u"PROJECTS"_s), u"Plant"_s);
        QByteArray settings = "<Conf_Settings><lastproj><projectname>Plant</projectname></lastproj>";
        if (language == Language::DoubledAtStart)
            settings += "<lastlang><language>Doubled</language></lastlang>";
        folder.writeFile(u"Tessaro.xml"_s, settings + "</Conf_Settings>");
        return folder.path();
    }

    TemporaryProgramFolder folder;
    RecordingMessages messages;
    RecordingBrowser browser;
    AppContext context;
    TFTessaroneFirmWare window;
};

// Lets a window that was just shown, or whose texts just changed, take its new size.
void settle(QWidget *window)
{
    QVERIFY(QTest::qWaitForWindowExposed(window));
    for (int round = 0; round < 3; ++round)
        QCoreApplication::processEvents();
}

// Presses the button that opens a modal window, as the user does, runs whileOpen as soon as the
// window is up, then closes it. True when the window came up.
bool openModal(QPushButton *button, QDialog *dialog, const std::function<void()> &whileOpen)
{
    bool opened = false;
    QTimer::singleShot(0, dialog, [&] {
        opened = dialog->isVisible();
        if (opened) {
            settle(dialog);
            whileOpen();
        }
        if (dialog->isVisible())
            dialog->reject();
    });
    QTest::mouseClick(button, Qt::LeftButton);
    return opened;
}

// What the window shows wrongly, each line named after the window (and the options page).
QStringList faultsOf(const QWidget *window, const QString &where)
{
    QStringList found = WindowFit::faults(window);
    for (QString &fault : found)
        fault.prepend(where + u": "_s);
    if (!WindowFit::hasFixedSize(window))
        found.append(where + u": can be maximised or resized"_s);
    return found;
}

// Every page of the options dialog, each opened by a click on its tab.
QStringList faultsOfEveryPage(TFSoftOptions *options)
{
    QStringList found;
    QTabBar *tabs = options->PC_Options->tabBar();
    for (int page = 0; page < tabs->count(); ++page) {
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(page).center());
        settle(options);
        found += faultsOf(options, u"options page "_s + options->PC_Options->currentWidget()->objectName());
    }
    return found;
}

// The update window is as high as its panels, stacked, together.
int panelHeights(const TFBoot *window)
{
    int height = 0;
    QLayout *stack = window->layout();
    for (int index = 0; index < stack->count(); ++index) {
        const QWidget *panel = stack->itemAt(index)->widget();
        if (panel && panel->isVisible())
            height += panel->height();
    }
    return height;
}
}

class TestWindowLayouts : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void captionsShowWhole_data();
    void captionsShowWhole();
};

void TestWindowLayouts::initTestCase()
{
    QCoreApplication::setApplicationName(u"qx41058-test"_s);
}

void TestWindowLayouts::captionsShowWhole_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<Language>("language");
    // The smallest the window may be (-1: as high as its panels together); in English it has
    // exactly this size when exact is set.
    QTest::addColumn<QSize>("minimum");
    QTest::addColumn<bool>("exact");
    // Whether the doubled texts must widen the window: the about box shows no translated text.
    QTest::addColumn<bool>("widens");

    const struct {
        const char *name;
        Language language;
    } languages[] = {
        {"English", Language::English},
        {"doubled texts from the start", Language::DoubledAtStart},
        {"doubled texts picked in the options", Language::DoubledPickedInOptions},
    };
    for (const auto &language : languages) {
        const auto row = [&](const char *name) -> QTestData & { return QTest::addRow("%s, %s", name, language.name); };
        row("main") << u"main"_s << language.language << QSize(694, 396) << true << true;
        row("options") << u"options"_s << language.language << QSize(509, 373) << true << true;
        row("update") << u"update"_s << language.language << QSize(449, -1) << true << true;
        row("updater progress") << u"progress"_s << language.language << QSize(380, -1) << false << true;
        row("about") << u"about"_s << language.language << QSize(425, 148) << true << false;
    }
}

void TestWindowLayouts::captionsShowWhole()
{
    QFETCH(QString, window);
    QFETCH(Language, language);
    QFETCH(QSize, minimum);
    QFETCH(bool, exact);
    QFETCH(bool, widens);

    Program program(language);
    TFTessaroneFirmWare &main = program.window;
    settle(&main);
    QStringList faults;
    QSize size;
    int expectedHeight = minimum.height();

    if (language == Language::DoubledPickedInOptions) {
        // The user picks the language on the first page of the options, and every window takes it.
        const bool opened = openModal(main.Btn_Opz, main.FSoftOptions, [&] {
            TFSoftOptions *options = main.FSoftOptions;
            QLabel *slot = nullptr;
            for (QLabel *candidate : options->L_L) {
                if (candidate->isVisible() && candidate->text() == u"Doubled")
                    slot = candidate;
            }
            QVERIFY(slot);
            program.messages.setNextAnswers({true});
            QTest::mouseClick(slot, Qt::LeftButton);
            settle(options);
            if (window == u"options") {
                faults = faultsOfEveryPage(options);
                size = options->size();
            }
            QTest::mouseClick(options->Btn_OK, Qt::LeftButton);
        });
        QVERIFY(opened);
        QCOMPARE(program.context.settings.language, u"Doubled"_s);
        settle(&main);
    }
    if (language != Language::English)
        QCOMPARE(main.Btn_Prm_Gen->text(), u"Set Communication Set Communication"_s);

    if (window == u"main") {
        faults = faultsOf(&main, u"main"_s);
        size = main.size();
    } else if (window == u"options") {
        if (language != Language::DoubledPickedInOptions) {
            QVERIFY(openModal(main.Btn_Opz, main.FSoftOptions, [&] {
                faults = faultsOfEveryPage(main.FSoftOptions);
                size = main.FSoftOptions->size();
            }));
        }
    } else if (window == u"update") {
        QVERIFY(openModal(main.Btn_CreateBin, main.FBoot, [&] {
            faults = faultsOf(main.FBoot, u"update"_s);
            size = main.FBoot->size();
            expectedHeight = panelHeights(main.FBoot);
        }));
    } else if (window == u"progress") {
        UpdaterProgressDialog progress(program.context.texts, main.FBoot);
        progress.setElapsed(150000);
        progress.show();
        settle(&progress);
        faults = faultsOf(&progress, u"updater progress"_s);
        size = progress.size();
        expectedHeight = 0;
    } else if (window == u"about") {
        QVERIFY(openModal(main.Btn_Info, main.FAbout, [&] {
            faults = faultsOf(main.FAbout, u"about"_s);
            size = main.FAbout->size();
        }));
    }

    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    const QSize least(minimum.width(), expectedHeight);
    const QString measured = u"%1 x %2"_s.arg(size.width()).arg(size.height());
    if (exact && (language == Language::English || !widens))
        QCOMPARE(size, least);
    QVERIFY2(size.width() >= least.width() && size.height() >= least.height(), qPrintable(measured));
    if (language != Language::English && widens)
        QVERIFY2(size.width() > least.width(), qPrintable(measured));
    for (const RecordingMessages::Message &message : std::as_const(program.messages.messages))
        QVERIFY2(message.kind == RecordingMessages::Kind::Question, qPrintable(message.text));
}

QTEST_MAIN(TestWindowLayouts)
#include "test_window_layouts.moc"
