#pragma once

// Helpers for the tests of the compiler, the CLI commands and step 4: fixture configurations,
// copies of them to write images into, and hex dumps that show where two images differ.

#include "common/TestSupport.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

inline QString compilerFixture(const QString &name)
{
    return QStringLiteral(QX_FIXTURES_DIR "/compiler/") + name;
}

// Copies the files of a fixture configuration into folder/<as> and returns that folder; the
// copy gets the bin folder a new configuration has.
inline QString copyFixture(const TemporaryProgramFolder &folder, const QString &fixture, const QString &as = QStringLiteral("conf"))
{
    const QString target = folder.makeFolder(as);
    QDir().mkpath(target + QStringLiteral("/bin"));
    if (!fixture.isEmpty()) {
        const QDir source(compilerFixture(fixture));
        for (const QString &name : source.entryList(QDir::Files))
            QFile::copy(source.filePath(name), target + u'/' + name);
    }
    return target;
}

// "C0 A8 00 0A" style text for comparisons whose failure shows the bytes.
inline QByteArray hexOf(QByteArrayView bytes)
{
    return bytes.toByteArray().toHex(' ').toUpper();
}

// An image that differs from the expected one, shown as the first differing offset and the
// bytes around it - QCOMPARE on whole images would print nothing useful.
inline QByteArray firstDifference(QByteArrayView actual, QByteArrayView expected)
{
    const qsizetype common = qMin(actual.size(), expected.size());
    qsizetype at = 0;
    while (at < common && actual[at] == expected[at])
        ++at;
    if (at == common && actual.size() == expected.size())
        return {};
    const qsizetype from = qMax<qsizetype>(0, at - 4);
    return "size " + QByteArray::number(actual.size()) + " (expected " + QByteArray::number(expected.size())
        + "), first difference at offset " + QByteArray::number(at) + ": " + hexOf(actual.sliced(from, qMin<qsizetype>(12, actual.size() - from)))
        + " | expected " + hexOf(expected.sliced(from, qMin<qsizetype>(12, expected.size() - from)));
}
