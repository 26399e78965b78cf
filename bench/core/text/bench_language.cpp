// Loading a language: the built-in texts, then a language file that sets every index.
#include "core/text/TextTable.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
// Starts with a UTF-8 byte order mark, then one line per index from 0 to TextTable::Size - 1, each
// giving STR and the index a text between pilcrows followed by a /#/ remark and CR LF.
QString writeLanguageFile(const QTemporaryDir &dir)
{
    QFile file(dir.filePath(QStringLiteral("Italiano.lng")));
    file.open(QIODevice::WriteOnly);
    file.write("\xEF\xBB\xBF");
    for (int index = 0; index < TextTable::Size; ++index)
        file.write(QStringLiteral("STR%1 = \u00B6Testo tradotto numero %1 \u00E8 qui\u00B6 /#/ nota\r\n").arg(index).toUtf8());
    return file.fileName();
}

// The same table loads the same Italiano file from the temporary folder on each iteration; the
// returned file name is not needed, as Load_Language is given the folder and the name.
void loadLanguage(benchmark::State &state)
{
    QTemporaryDir dir;
    writeLanguageFile(dir);
    TextTable table;
    for (auto _ : state) {
        table.Load_Language(dir.path(), QStringLiteral("Italiano"));
        benchmark::DoNotOptimize(table.texts().constData());
    }
    state.SetLabel("5300-line language file");
}
BENCHMARK(loadLanguage)->Unit(benchmark::kMillisecond);

void defaultTextsOnly(benchmark::State &state)
{
    TextTable table;
    for (auto _ : state) {
        table.Default_Texts();
        benchmark::DoNotOptimize(table.texts().constData());
    }
}
BENCHMARK(defaultTextsOnly)->Unit(benchmark::kMicrosecond);
}

BENCHMARK_MAIN();
