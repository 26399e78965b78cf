// The compile of a maximal configuration in-process: the whole run from the two files to both
// images in memory, its two halves, and the writing of the image pair.

#include "MaximalConfiguration.h"
#include "core/base/XmlTree.h"
#include "core/compiler/ConfigurationCompiler.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {
const QString &configurationFolder()
{
    static QTemporaryDir dir;
    static const QString folder = [] {
        const QString path = dir.filePath(u"maximal"_s);
        const QString failure = writeMaximalConfiguration(path);
        if (!failure.isEmpty())
            qFatal("%s", qPrintable(failure));
        QDir(path).mkdir(u"bin"_s);
        return path;
    }();
    return folder;
}

QString parGenPath()
{
    return configurationFolder() + u"/ParGen.xml"_s;
}

QString topicsPath()
{
    return configurationFolder() + u"/MQTT_Set_Topic.xml"_s;
}

void reportSizes(benchmark::State &state, const ConfigurationCompiler &compiler)
{
    state.counters["bank2_bytes"] = double(compiler.mqttImage().size());
    state.counters["input_bytes"] = double(QFile(parGenPath()).size() + QFile(topicsPath()).size());
}

void CompileMaximalConfiguration(benchmark::State &state)
{
    ConfigurationCompiler compiler;
    for (auto _ : state) {
        const CompileOutcome outcome = compiler.Compile_Configuration(parGenPath(), topicsPath());
        if (!outcome.ok())
            state.SkipWithError("the maximal configuration did not compile");
        benchmark::DoNotOptimize(compiler.mqttImage().data());
    }
    reportSizes(state, compiler);
}
BENCHMARK(CompileMaximalConfiguration)->Unit(benchmark::kMicrosecond);

// The half that does not read files: layout and serialising of both blocks.
void LayOutAndWriteBlocks(benchmark::State &state)
{
    ConfigurationCompiler compiler;
    compiler.Compile_Configuration(parGenPath(), topicsPath());
    MqttBlock mqtt = compiler.mqtt();
    ParameterBlock parameters = compiler.parameters();
    QByteArray mqttBuffer(ConfigurationCompiler::MqttImageSize, '\0');
    QByteArray parameterBuffer(ConfigurationCompiler::ParameterImageSize, '\0');
    for (auto _ : state) {
        mqtt.Layout_MQTT_Block();
        benchmark::DoNotOptimize(mqtt.Write_MQTT_Block(MqttBlock::BaseAddress, mqttBuffer, 0));
        benchmark::DoNotOptimize(parameters.Write_Parameter_Block(parameterBuffer, 0));
    }
}
BENCHMARK(LayOutAndWriteBlocks)->Unit(benchmark::kMicrosecond);

// The half that reads files: the two documents parsed into element trees, as the compile reads
// them, and - for comparison - with QXmlStreamReader alone, which read every document before.
void ReadTheTwoXmlFiles(benchmark::State &state)
{
    for (auto _ : state) {
        for (const QString &path : {parGenPath(), topicsPath()}) {
            const XmlReadResult result = readXmlFile(path);
            if (!result.ok())
                state.SkipWithError("a file of the maximal configuration is not well-formed");
            benchmark::DoNotOptimize(result.root->children.size());
        }
    }
}
BENCHMARK(ReadTheTwoXmlFiles)->Unit(benchmark::kMicrosecond);

void ReadTheTwoXmlFilesWithStreamReader(benchmark::State &state)
{
    for (auto _ : state) {
        for (const QString &path : {parGenPath(), topicsPath()}) {
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            const XmlReadResult result = readXmlWithStreamReader(file.readAll());
            if (!result.ok())
                state.SkipWithError("a file of the maximal configuration is not well-formed");
            benchmark::DoNotOptimize(result.root->children.size());
        }
    }
}
BENCHMARK(ReadTheTwoXmlFilesWithStreamReader)->Unit(benchmark::kMicrosecond);

// What the compile cannot do faster than: reading the two files' bytes.
void ReadTheTwoFilesOnly(benchmark::State &state)
{
    for (auto _ : state) {
        for (const QString &path : {parGenPath(), topicsPath()}) {
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            benchmark::DoNotOptimize(file.readAll().size());
        }
    }
}
BENCHMARK(ReadTheTwoFilesOnly)->Unit(benchmark::kMicrosecond);

// Writing the image pair: temporaries, commits (each with its sync to disk) and the copy of
// the previous first image kept for putting it back.
void WriteBankFiles(benchmark::State &state)
{
    ConfigurationCompiler compiler;
    compiler.Compile_Configuration(parGenPath(), topicsPath());
    for (auto _ : state) {
        if (!compiler.Write_Bank_Files(configurationFolder()).isEmpty())
            state.SkipWithError("the images could not be written");
    }
}
BENCHMARK(WriteBankFiles)->Unit(benchmark::kMicrosecond);
}

BENCHMARK_MAIN();
