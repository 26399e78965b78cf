// Figures for the topics: MQTT_Set_Topic.xml with 50 publish and 50 subscribe rules loaded into
// the two tables and saved from them, next to a raw read of the same file; and step 3 of the
// main window, from the click to the first paint of the publish grid, next to a bare dialog of
// the same size. Run under QT_QPA_PLATFORM=offscreen.

#include "core/app/AppContext.h"
#include "core/app/Startup.h"
#include "core/base/UserMessages.h"
#include "core/topics/TopicFile.h"
#include "core/topics/TopicTable.h"
#include "gui/app/GuiServices.h"
#include "gui/app/TFTessaroneFirmWare.h"
#include "gui/topics/TFMQTT_Set_Topic.h"
#include "gui/widgets/GridView.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QXmlStreamReader>
#include <benchmark/benchmark.h>

#include <chrono>

using namespace Qt::StringLiterals;

namespace {
class SilentMessages final : public UserMessages {
public:
    void error(const QString &) override { }
    void warning(const QString &) override { }
    bool question(const QString &) override { return false; }
};

class NoBrowser final : public UrlOpener {
public:
    void open(const QUrl &) override { }
};

// Full tables with values of a realistic size, every field set.
void fillRules(TopicTable &publish, TopicTable &subscribe)
{
    for (int row = 1; row <= TopicTable::Capacity; ++row) {
        publish.setRowCells(row,
            { u"plant/line%1/sensor/temperature"_s.arg(row), u"Y"_s, u"1"_s, u"Int"_s, u"2"_s, QString::number(row * 4),
                u"192.168.10.%1"_s.arg(row), u"N"_s, u"$VALUE$"_s,
                u"{\"t\":\"$TIME$\",\"v\":$VALUE$,\"d\":\"$DESC$\"}"_s, u"Y"_s, u"N"_s, u"N"_s, u"60"_s,
                u"Temperature of line %1"_s.arg(row) });
        subscribe.setRowCells(row,
            { u"plant/line%1/cmd/#"_s.arg(row), u"N"_s, u"2"_s, u"Byte"_s, u"1"_s, QString::number(row),
                u"10.0.0.%1"_s.arg(row), u"502"_s, u"TCP"_s, u"$VALUE$\r\n"_s, u"Y"_s, u"$VALUE$"_s,
                u"Command %1"_s.arg(row) });
    }
}

struct TopicFiles {
    QTemporaryDir folder;
    QString path = folder.filePath(u"MQTT_Set_Topic.xml"_s);
    TopicFiles()
    {
        TopicTable publish(TopicTableKind::Publish);
        TopicTable subscribe(TopicTableKind::Subscribe);
        fillRules(publish, subscribe);
        if (!TopicFile::save(path, publish, subscribe).isEmpty())
            qFatal("cannot write the bench file");
    }
};

void BM_RawRead(benchmark::State &state)
{
    TopicFiles files;
    for (auto _ : state) {
        QFile file(files.path);
        file.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(file.readAll());
    }
    state.SetLabel(std::to_string(QFile(files.path).size()) + " bytes");
}
BENCHMARK(BM_RawRead)->Unit(benchmark::kMicrosecond);

// Qt's XML tokenizer alone over the same bytes: the floor under any loader built on it.
void BM_XmlTokensOnly(benchmark::State &state)
{
    TopicFiles files;
    QFile file(files.path);
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    for (auto _ : state) {
        QXmlStreamReader reader(bytes);
        qsizetype attributes = 0;
        while (!reader.atEnd()) {
            reader.readNext();
            attributes += reader.attributes().size();
        }
        benchmark::DoNotOptimize(attributes);
    }
}
BENCHMARK(BM_XmlTokensOnly)->Unit(benchmark::kMicrosecond);

void BM_Load50And50(benchmark::State &state)
{
    TopicFiles files;
    TopicTable publish(TopicTableKind::Publish);
    TopicTable subscribe(TopicTableKind::Subscribe);
    for (auto _ : state) {
        const TopicLoadReport report = TopicFile::load(files.path, publish, subscribe);
        benchmark::DoNotOptimize(report.problems.size());
    }
    if (publish.endOfRules() != 51 || subscribe.endOfRules() != 51)
        state.SkipWithError("the rules did not load");
}
BENCHMARK(BM_Load50And50)->Unit(benchmark::kMicrosecond);

void BM_Serialise50And50(benchmark::State &state)
{
    TopicTable publish(TopicTableKind::Publish);
    TopicTable subscribe(TopicTableKind::Subscribe);
    fillRules(publish, subscribe);
    for (auto _ : state)
        benchmark::DoNotOptimize(TopicFile::content(publish, subscribe));
}
BENCHMARK(BM_Serialise50And50)->Unit(benchmark::kMicrosecond);

// The save the OK button runs: serialise, write a temporary file, flush it to disk and rename
// it over the old one.
void BM_Save50And50(benchmark::State &state)
{
    TopicFiles files;
    TopicTable publish(TopicTableKind::Publish);
    TopicTable subscribe(TopicTableKind::Subscribe);
    fillRules(publish, subscribe);
    for (auto _ : state) {
        if (!TopicFile::save(files.path, publish, subscribe).isEmpty())
            state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_Save50And50)->Unit(benchmark::kMicrosecond);

// Waits for the first paint of a widget, then closes the modal dialog that holds it.
class FirstPaint : public QObject {
public:
    FirstPaint(QWidget *painted, QDialog *dialog)
        : m_painted(painted)
        , m_dialog(dialog)
    {
        painted->installEventFilter(this);
    }
    ~FirstPaint() override { m_painted->removeEventFilter(this); }
    std::chrono::nanoseconds elapsed { 0 };
    QElapsedTimer clock;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_painted && event->type() == QEvent::Paint && elapsed.count() == 0) {
            // Measured once the paint has been done.
            m_painted->removeEventFilter(this);
            QCoreApplication::sendEvent(watched, event);
            m_painted->installEventFilter(this);
            elapsed = std::chrono::nanoseconds(clock.nsecsElapsed());
            QTimer::singleShot(0, m_dialog, &QDialog::reject);
            return true;
        }
        return false;
    }

private:
    QWidget *m_painted;
    QDialog *m_dialog;
};

void BM_Step3ClickToPainted100Rules(benchmark::State &state)
{
    QTemporaryDir programFolder;
    AppContext context(programFolder.path());
    startProgram(context);
    SilentMessages messages;
    NoBrowser browser;
    TFTessaroneFirmWare main(context, GuiServices { messages, browser });
    QDir(context.projectsFolder()).mkpath(u"Bench/bin"_s);
    context.setActiveConfiguration(u"Bench"_s);
    {
        TopicTable publish(TopicTableKind::Publish);
        TopicTable subscribe(TopicTableKind::Subscribe);
        fillRules(publish, subscribe);
        TopicFile::save(context.configuration.topicsPath(), publish, subscribe);
    }
    main.show();
    QCoreApplication::processEvents();
    // The first opening of the run also creates the window's native resources.
    {
        FirstPaint probe(main.FMQTT_Set_Topic->ACG_Pub->viewport(), main.FMQTT_Set_Topic);
        probe.clock.start();
        main.Btn_MQTT_Set_Topic->click();
        state.counters["first_opening_ms"] = std::chrono::duration<double, std::milli>(probe.elapsed).count();
    }
    for (auto _ : state) {
        FirstPaint probe(main.FMQTT_Set_Topic->ACG_Pub->viewport(), main.FMQTT_Set_Topic);
        probe.clock.start();
        main.Btn_MQTT_Set_Topic->click();
        state.SetIterationTime(std::chrono::duration<double>(probe.elapsed).count());
        if (main.FMQTT_Set_Topic->publishTable()->endOfRules() != 51)
            state.SkipWithError("the rules did not load");
    }
}
BENCHMARK(BM_Step3ClickToPainted100Rules)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same window size with nothing in it: what any dialog costs to show here.
void BM_BareDialogShowToPainted(benchmark::State &state)
{
    QWidget parent;
    parent.show();
    QDialog dialog(&parent);
    dialog.resize(1100, 337);
    for (auto _ : state) {
        FirstPaint probe(&dialog, &dialog);
        probe.clock.start();
        dialog.exec();
        state.SetIterationTime(std::chrono::duration<double>(probe.elapsed).count());
    }
}
BENCHMARK(BM_BareDialogShowToPainted)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
}

int main(int argc, char **argv)
{
    qputenv(
        "QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
