// Figures for the communication parameters: reading and writing a full ParGen.xml against a raw
// read and write of the same bytes, and showing the parameters window (load, layout, first paint)
// against a bare dialog. Run with QT_QPA_PLATFORM=offscreen on a machine without a display.

#include "core/app/AppContext.h"
#include "core/base/FileSaving.h"
#include "core/base/UserMessages.h"
#include "core/params/ParGenFile.h"
#include "gui/params/TFParGen.h"

#include <QApplication>
#include <QDialog>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {
// Takes the place of the message box. Errors and warnings are dropped and every question is
// answered no, so none of the calls through it waits for a user.
class SilentMessages final : public UserMessages {
public:
    void error(const QString &) override { }
    void warning(const QString &) override { }
    bool question(const QString &) override { return false; }
};

// A configuration as big as the window lets it get: every text filled, certificates of a few
// kilobytes with CR LF line breaks.
ParameterSet fullConfiguration()
{
    // Starts from the defaults, so only texts that are still empty get filler and texts with a
    // default keep it.
    ParameterSet values = ParameterSet::newConfiguration();
    const QList<ParameterDefinition> &definitions = ParameterSet::definitions();
    for (int at = 0; at < definitions.size(); ++at) {
        // An empty text gets its own tag in lower case, so a tag "Abc_Def" gets the value
        // "abc_def". Every flag is switched on.
        if (definitions.at(at).kind == ParameterKind::Text && values.textAt(at).isEmpty())
            values.setTextAt(at, definitions.at(at).tag.toLower());
        if (definitions.at(at).kind == ParameterKind::Flag)
            values.setFlagAt(at, true);
    }
    // The header line, 30 lines of 64 letters cycling A to Z, and the footer, each ending in CR
    // LF. That comes to 29 + 30 × 66 + 27 = 2036 characters.
    QString certificate = u"-----BEGIN CERTIFICATE-----\r\n"_s;
    for (int line = 0; line < 30; ++line)
        certificate += QString(64, QChar(u'A' + line % 26)) + u"\r\n"_s;
    certificate += u"-----END CERTIFICATE-----\r\n"_s;
    // The one certificate text goes into all three tags and replaces the filler the loop gave
    // them.
    for (const char16_t *tag :
        { u"TLS_Server_Auth_Certificate", u"TLS_Client_Auth_Certificate", u"TLS_Client_Auth_Key" })
        values.setText(QStringView(tag), certificate);
    // A number in place of the filler text the loop wrote for this tag.
    values.setText(u"NTP_Poll_Time", u"60"_s);
    values.setIndex(u"Select_Device", 1);
    return values;
}

// The directory is removed with the object. path() only names ParGen.xml inside it; nothing is
// there until a benchmark writes it.
struct Folder {
    QTemporaryDir dir;
    QString path() const { return dir.filePath(u"ParGen.xml"_s); }
};

// The floor for BM_LoadParGen. The file is written once before the loop, and each iteration only
// opens it and reads it whole.
void BM_ReadRawBytes(benchmark::State &state)
{
    Folder folder;
    ParGenFile::write(fullConfiguration(), folder.path());
    for (auto _ : state) {
        QFile file(folder.path());
        file.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(file.readAll());
    }
    // The label gives the file size, so the times for this file can be read per byte.
    state.SetLabel(QByteArray::number(QFileInfo(folder.path()).size()).toStdString() + " bytes");
}
BENCHMARK(BM_ReadRawBytes)->Unit(benchmark::kMicrosecond);

// Parses the same file as BM_ReadRawBytes on every iteration; the difference between the two is
// the cost of reading the parameters.
void BM_LoadParGen(benchmark::State &state)
{
    Folder folder;
    ParGenFile::write(fullConfiguration(), folder.path());
    for (auto _ : state)
        benchmark::DoNotOptimize(ParGenFile::read(folder.path()));
}
BENCHMARK(BM_LoadParGen)->Unit(benchmark::kMicrosecond);

// The bytes come from the real file once. Each iteration truncates that file and writes them back
// through a plain QFile, with no temporary file and no rename.
void BM_WriteRawBytes(benchmark::State &state)
{
    Folder folder;
    ParGenFile::write(fullConfiguration(), folder.path());
    QFile source(folder.path());
    source.open(QIODevice::ReadOnly);
    const QByteArray bytes = source.readAll();
    for (auto _ : state) {
        QFile file(folder.path());
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(bytes);
    }
}
BENCHMARK(BM_WriteRawBytes)->Unit(benchmark::kMicrosecond);

// The same bytes replaced whole through QSaveFile, flushed to disk: what any save costs here.
void BM_SaveBytesAtomically(benchmark::State &state)
{
    Folder folder;
    // Serialized once outside the loop, so the loop times only the atomic save.
    const QByteArray bytes = serializeXml(ParGenFile::toXml(fullConfiguration()));
    for (auto _ : state)
        benchmark::DoNotOptimize(saveFileAtomically(folder.path(), bytes));
}
BENCHMARK(BM_SaveBytesAtomically)->Unit(benchmark::kMicrosecond);

// Builds the XML in memory only, so this figure leaves out any file work.
void BM_SerializeParGen(benchmark::State &state)
{
    const ParameterSet values = fullConfiguration();
    for (auto _ : state)
        benchmark::DoNotOptimize(serializeXml(ParGenFile::toXml(values)));
}
BENCHMARK(BM_SerializeParGen)->Unit(benchmark::kMicrosecond);

// The whole write path for the same values. Set it beside the serialize and atomic-save figures
// above to see where the time goes.
void BM_SaveParGen(benchmark::State &state)
{
    Folder folder;
    const ParameterSet values = fullConfiguration();
    for (auto _ : state)
        benchmark::DoNotOptimize(ParGenFile::write(values, folder.path()));
}
BENCHMARK(BM_SaveParGen)->Unit(benchmark::kMicrosecond);

// Times show() until the window has painted, processing events as the event loop would.
class PaintWatch : public QObject {
public:
    bool painted = false;
    // Only records that a Paint event arrived. Returning false lets the paint still reach the
    // widget, so the work being timed is not cut short.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

// Each iteration is timed from show() until lastPainted receives a Paint event. The dialog must
// start hidden, and lastPainted must get a paint at some point, or the wait loop never ends.
void showUntilPainted(benchmark::State &state, QDialog &dialog, QWidget *lastPainted)
{
    PaintWatch watch;
    lastPainted->installEventFilter(&watch);
    for (auto _ : state) {
        // Reset before show(), so a paint from an earlier iteration does not end this wait at
        // once.
        watch.painted = false;
        QElapsedTimer timer;
        timer.start();
        dialog.show();
        while (!watch.painted)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        // The time is set by hand, so hiding the dialog and draining its events afterwards stay
        // out of the figure.
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        dialog.hide();
        // Handles the events the hide leaves behind now, so none of them is counted in the next
        // iteration's time.
        QCoreApplication::processEvents();
    }
    lastPainted->removeEventFilter(&watch);
}

void BM_ShowBareDialog(benchmark::State &state)
{
    QDialog dialog;
    auto *layout = new QVBoxLayout(&dialog);
    auto *label = new QLabel(u"Name"_s);
    layout->addWidget(label);
    layout->addWidget(new QLineEdit);
    dialog.resize(460, 700);
    showUntilPainted(state, dialog, &dialog);
}
// With UseManualTime, the reported time is the one given to SetIterationTime, not the loop's wall
// time.
BENCHMARK(BM_ShowBareDialog)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ShowParametersWindow(benchmark::State &state)
{
    // The configuration folder exists before it is made active. The full ParGen.xml is then
    // written at the active configuration's path, so the window has a full file behind it.
    QTemporaryDir program;
    QDir(program.path()).mkpath(u"PROJECTS/Plant"_s);
    AppContext context(program.path());
    context.texts.Default_Texts();
    context.setActiveConfiguration(u"Plant"_s);
    ParGenFile::write(fullConfiguration(), context.configuration.parGenPath());
    SilentMessages messages;
    // Built once and shown again on each iteration, so only the first showing carries one-time
    // costs. BM_FirstShowingOfNewWindow covers those.
    TFParGen window(context, messages);
    showUntilPainted(state, window, &window);
}
BENCHMARK(BM_ShowParametersWindow)->UseManualTime()->Unit(benchmark::kMillisecond);

// The first showing after start-up, when styles are polished and fonts laid out the first time.
void BM_FirstShowingOfNewWindow(benchmark::State &state)
{
    QTemporaryDir program;
    QDir(program.path()).mkpath(u"PROJECTS/Plant"_s);
    AppContext context(program.path());
    context.texts.Default_Texts();
    context.setActiveConfiguration(u"Plant"_s);
    ParGenFile::write(fullConfiguration(), context.configuration.parGenPath());
    SilentMessages messages;
    for (auto _ : state) {
        state.PauseTiming();
        // A new window on every iteration, so each showing is a first one. Building it stays
        // outside the timer.
        auto window = std::make_unique<TFParGen>(context, messages);
        // A new watch for each window, so painted starts false.
        PaintWatch watch;
        window->installEventFilter(&watch);
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        window->show();
        while (!watch.painted)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        state.PauseTiming();
        // The window is destroyed and its events drained before the next iteration, and neither
        // step falls inside the QElapsedTimer span.
        window.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
// A fixed 20 iterations, since each one builds a whole window.
BENCHMARK(BM_FirstShowingOfNewWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// Creating the window at start-up, for the record: it is made once per run.
void BM_CreateParametersWindow(benchmark::State &state)
{
    // No configuration folder and no active configuration: this measures only constructing the
    // window.
    QTemporaryDir program;
    AppContext context(program.path());
    context.texts.Default_Texts();
    SilentMessages messages;
    for (auto _ : state)
        benchmark::DoNotOptimize(std::make_unique<TFParGen>(context, messages));
}
BENCHMARK(BM_CreateParametersWindow)->Unit(benchmark::kMillisecond);
}

int main(int argc, char **argv)
{
    // Must exist before any widget benchmark runs. QApplication takes its own arguments out of
    // argc and argv first, so benchmark::Initialize sees only what is left.
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
