// Language files: what a file loads is what `qx41058-cli texts` prints, and the printed lines
// read back as the very same table. The file's first line, taken as a language name, leads to a
// file directly in the language folder or to none.

#include "FuzzSupport.h"
#include "core/text/BuiltInTexts.h"
#include "core/text/TextTable.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {
// The harness's own walks over the 5300 texts are the same for every input: left out of the
// coverage that steers the fuzzer, where they took most of the time.
__attribute__((no_sanitize("coverage"))) QList<int> changedIndices(const QStringList &texts)
{
    const QStringList &builtIn = builtInTexts();
    QList<int> changed;
    for (int index = 0; index < TextTable::Size; ++index) {
        if (texts.at(index) != builtIn.at(index))
            changed.append(index);
    }
    return changed;
}

__attribute__((no_sanitize("coverage"))) int firstDifference(const QStringList &texts, const QStringList &others)
{
    for (int index = 0; index < TextTable::Size; ++index) {
        if (texts.at(index) != others.at(index))
            return index;
    }
    return -1;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = inputBytes(data, size);
    TextTable loaded;
    loaded.Default_Texts();
    loaded.applyLanguageFile(bytes);
    FUZZ_CHECK(loaded.texts().size() == TextTable::Size, QString::number(loaded.texts().size()));

    // Only the lines of the texts the file changed: the rest reads back from the built-in texts.
    QString printed;
    for (const int index : changedIndices(loaded.texts())) {
        FUZZ_CHECK(index <= TextTable::OverrideLimit, QString::number(index));
        printed += TextTable::languageFileLine(index, loaded(index)) + u"\r\n"_s;
    }
    TextTable readBack;
    readBack.applyLanguageFile("\xEF\xBB\xBF" + printed.toUtf8());
    const int differing = firstDifference(readBack.texts(), loaded.texts());
    FUZZ_CHECK(differing < 0, TextTable::languageFileLine(differing, loaded(differing)) + u"\nreads back as\n"_s
                                  + TextTable::languageFileLine(differing, readBack(differing)));

    const QString languages = u"/program/LANGUAGE"_s;
    const QString name = QString::fromUtf8(bytes.left(bytes.indexOf('\n')));
    const QString path = TextTable::languageFilePath(languages, name);
    if (!path.isEmpty()) {
        const QFileInfo file(path);
        FUZZ_CHECK(file.path() == languages && file.fileName() == name + u".lng"_s, path);
    }
    return 0;
}
