#pragma once

// What every harness shares: the fuzzer's bytes as Qt types, a check that ends the run as a
// finding, and a tree printed whole for comparing readers.

#include "common/XmlTreeDump.h"
#include "core/base/XmlTree.h"
#include "core/text/TextTable.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// A copy of the input for Qt's readers, which may rely on the terminating zero byte a
// QByteArray carries; the harnesses' own readers get the fuzzer's buffer itself, so that a read
// past its end shows under the sanitizer.
inline QByteArray inputBytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
}

inline QByteArrayView inputView(const uint8_t *data, size_t size)
{
    return QByteArrayView(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
}

// A property that does not hold: libFuzzer keeps the input that broke it.
[[noreturn]] inline void fuzzFailure(const char *what, const QString &detail = {})
{
    std::fprintf(stderr, "property broken: %s\n%s\n", what, qPrintable(detail.left(2000)));
    std::abort();
}

#define FUZZ_CHECK(condition, detail)                                                                                  \
    do {                                                                                                               \
        if (!(condition))                                                                                              \
            fuzzFailure(#condition, detail);                                                                           \
    } while (false)

// A sentence of the core as the built-in English texts word it.
inline QString inEnglish(const UserText &sentence)
{
    static const TextTable english = [] {
        TextTable table;
        table.Default_Texts();
        return table;
    }();
    return english.format(sentence);
}

// Everything a caller can see of a reading: the tree, or the error with its place.
inline QString dumpResult(const XmlReadResult &result)
{
    if (!result.ok())
        return QStringLiteral("error \"%1\" at %2:%3%4")
            .arg(inEnglish(result.error))
            .arg(result.line)
            .arg(result.column)
            .arg(result.root ? QStringLiteral(" with a tree") : QString());
    return result.root ? xmlTreeShown(*result.root) : QStringLiteral("no root");
}

inline int depthOf(const XmlElement &element)
{
    int deepest = 1;
    for (const XmlElement &child : element.children)
        deepest = qMax(deepest, 1 + depthOf(child));
    return deepest;
}
