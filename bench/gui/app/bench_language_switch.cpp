// The language switch the options dialog makes when a pick is confirmed: the text table is
// refilled from a full language file and every window applies its texts again. Two languages
// that translate every overridable index are switched in turn, so each round does the full work.
#include "core/app/AppContext.h"
#include "core/app/Startup.h"
#include "core/base/UserMessages.h"
#include "gui/app/TFSoftOptions.h"
#include "gui/app/TFTessaroneFirmWare.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {
class AlwaysYes final : public UserMessages {
public:
    void error(const QString &) override {}
    void warning(const QString &) override {}
    bool question(const QString &) override { return true; }
};

class NoBrowser final : public UrlOpener {
public:
    void open(const QUrl &) override {}
};

void writeLanguage(const QString &folder, const QString &name)
{
    QByteArray content = "[" + name.toUtf8() + "]\r\n";
    for (int index = 0; index <= 5099; ++index)
        content += "STR" + QByteArray::number(index) + " = \xC2\xB6" + name.toUtf8() + " text " + QByteArray::number(index)
            + "\xC2\xB6 /#/ remark\r\n";
    QFile file(QDir(folder).filePath(name + u".lng"_s));
    file.open(QIODevice::WriteOnly);
    file.write(content);
}

struct Program {
    Program()
    {
        QDir(folder.path()).mkpath(u"LANGUAGE"_s);
        const QString languages = QDir(folder.path()).filePath(u"LANGUAGE"_s);
        writeLanguage(languages, u"Alpha"_s);
        writeLanguage(languages, u"Beta"_s);
        context = std::make_unique<AppContext>(folder.path());
        startProgram(*context);
        window = std::make_unique<TFTessaroneFirmWare>(*context, GuiServices{messages, browser});
        window->show();
        window->FSoftOptions->show();
        QCoreApplication::processEvents();
    }
    ~Program()
    {
        window->FSoftOptions->hide();
        window->hide();
    }

    QTemporaryDir folder;
    AlwaysYes messages;
    NoBrowser browser;
    std::unique_ptr<AppContext> context;
    std::unique_ptr<TFTessaroneFirmWare> window;
};

// LangClick on Alpha and Beta in turn: Load_Language, then Change_Language over every window.
void BM_LanguageSwitch(benchmark::State &state)
{
    Program program;
    TFSoftOptions &options = *program.window->FSoftOptions;
    int slot = 1;
    for (auto _ : state) {
        options.LangClick(slot);
        slot = 3 - slot;
    }
    if (!program.window->L_Begin->text().endsWith(u" text 0"_s))
        state.SkipWithError("the language did not switch");
}
BENCHMARK(BM_LanguageSwitch)->Unit(benchmark::kMillisecond);

// The same, with the windows laid out and painted again before the next switch.
void BM_LanguageSwitchAndRepaint(benchmark::State &state)
{
    Program program;
    TFSoftOptions &options = *program.window->FSoftOptions;
    int slot = 1;
    for (auto _ : state) {
        options.LangClick(slot);
        QCoreApplication::processEvents();
        slot = 3 - slot;
    }
}
BENCHMARK(BM_LanguageSwitchAndRepaint)->Unit(benchmark::kMillisecond);

// The parts on their own: refilling the table, and applying it to every window.
void BM_LoadLanguageOnly(benchmark::State &state)
{
    Program program;
    AppContext &context = *program.context;
    bool alpha = true;
    for (auto _ : state) {
        context.loadLanguage(alpha ? u"Alpha"_s : u"Beta"_s);
        alpha = !alpha;
    }
}
BENCHMARK(BM_LoadLanguageOnly)->Unit(benchmark::kMillisecond);

void BM_ChangeLanguageOnly(benchmark::State &state)
{
    Program program;
    for (auto _ : state)
        program.window->Change_Language();
}
BENCHMARK(BM_ChangeLanguageOnly)->Unit(benchmark::kMicrosecond);
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
