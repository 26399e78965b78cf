/*
 * Test helpers: a message sink that logs each message and answers questions from a queue, a
 * temporary program folder, a device that refuses writes past a byte count, a scoped Unix
 * file-size limit that restores the previous one, and renderers of core sentences in English for
 * checks and QCOMPARE output.
 */
#include "TestSupport.h"

#include "core/app/Startup.h"
#include "core/text/TextTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif

using namespace Qt::StringLiterals;

void RecordingMessages::error(const QString &text)
{
    messages.append({Kind::Error, text});
}

void RecordingMessages::warning(const QString &text)
{
    messages.append({Kind::Warning, text});
}

bool RecordingMessages::question(const QString &text)
{
    messages.append({Kind::Question, text});
    // Each question takes one queued answer; once the queue is empty every answer is No.
    return m_answers.isEmpty() ? false : m_answers.takeFirst();
}

void RecordingMessages::setNextAnswers(const QList<bool> &answers)
{
    // Replaces any answers not yet used.
    m_answers = answers;
}

QStringList RecordingMessages::texts() const
{
    QStringList result;
    for (const Message &message : messages)
        result.append(message.text);
    return result;
}

TemporaryProgramFolder::TemporaryProgramFolder() = default;

QString TemporaryProgramFolder::writeFile(const QString &relative, const QByteArray &content) const
{
    const QString path = m_dir.filePath(relative);
    // Parent folders are made first so nested relative paths work; if opening fails the path is
    // still returned but no file is written.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(content);
    return path;
}

QString TemporaryProgramFolder::makeFolder(const QString &relative) const
{
    const QString path = m_dir.filePath(relative);
    QDir().mkpath(path);
    return path;
}

QByteArray readWholeFile(const QString &path)
{
    QFile file(path);
    // An unreadable file gives an empty array, the same as an empty file.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

FailingDevice::FailingDevice(qint64 failAfter)
    : m_failAfter(failAfter)
{
    // Opened here so that writes work without the caller opening the device.
    open(QIODevice::WriteOnly);
}

qint64 FailingDevice::writeData(const char *data, qint64 size)
{
    // E.g. failAfter 10 with 8 bytes written: a 5-byte write accepts 2, and the next write gets
    // -1.
    const qint64 room = m_failAfter - written.size();
    if (room <= 0) {
        setErrorString(QStringLiteral("No space left on device"));
        return -1;
    }
    const qint64 accepted = qMin(room, size);
    written.append(data, accepted);
    return accepted;
}

FileSizeLimit::FileSizeLimit(qint64 bytes)
{
#ifdef Q_OS_UNIX
    // The signal would end the process; ignored, the write fails with EFBIG instead.
    std::signal(SIGXFSZ, SIG_IGN);
    // Both soft and hard limits are kept for the destructor; only the soft limit is changed, so
    // the hard limit still caps it.
    rlimit limit{};
    if (getrlimit(RLIMIT_FSIZE, &limit) != 0)
        return;
    m_previous[0] = limit.rlim_cur;
    m_previous[1] = limit.rlim_max;
    limit.rlim_cur = static_cast<rlim_t>(bytes);
    // When setrlimit fails, m_active stays false and the destructor restores nothing; SIGXFSZ
    // stays ignored either way.
    m_active = setrlimit(RLIMIT_FSIZE, &limit) == 0;
#else
    Q_UNUSED(bytes);
#endif
}

FileSizeLimit::~FileSizeLimit()
{
#ifdef Q_OS_UNIX
    if (!m_active)
        return;
    rlimit limit{};
    limit.rlim_cur = static_cast<rlim_t>(m_previous[0]);
    limit.rlim_max = static_cast<rlim_t>(m_previous[1]);
    setrlimit(RLIMIT_FSIZE, &limit);
#endif
}

AppContext startedProgram(const QString &programFolder)
{
    AppContext context(programFolder);
    startProgram(context);
    return context;
}

QString inEnglish(const UserText &sentence)
{
    // The table is built once, on the first call, and reused afterwards.
    static const TextTable english = [] {
        TextTable table;
        table.Default_Texts();
        return table;
    }();
    return english.format(sentence);
}

char *toString(const UserText &sentence)
{
    const QString shown = sentence.isEmpty() ? u"(nothing)"_s
                                             : u"text %1: \"%2\""_s.arg(sentence.index()).arg(inEnglish(sentence));
    // QTest frees the returned string with delete[], hence the qstrdup copy.
    return qstrdup(shown.toUtf8().constData());
}
