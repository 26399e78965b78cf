#pragma once

#include "core/app/AppContext.h"
#include "core/base/UserMessages.h"

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Logs every message a window shows and answers questions from a script (No when the script
// has run out), so no modal box ever blocks a test.
class RecordingMessages final : public UserMessages {
public:
    enum class Kind { Error, Warning, Question };
    struct Message {
        Kind kind;
        QString text;
    };

    void error(const QString &text) override;
    void warning(const QString &text) override;
    bool question(const QString &text) override;

    // Answers for the next questions, in order.
    void setNextAnswers(const QList<bool> &answers);

    QList<Message> messages;
    QStringList texts() const;
    void clear() { messages.clear(); }

private:
    QList<bool> m_answers;
};

// A program folder of the test's own, removed when the test ends.
class TemporaryProgramFolder {
public:
    TemporaryProgramFolder();
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &relative) const { return m_dir.filePath(relative); }
    // Writes a file (creating its folders); returns its full path.
    QString writeFile(const QString &relative, const QByteArray &content) const;
    // Creates a folder (and its parents); returns its full path.
    QString makeFolder(const QString &relative) const;

private:
    QTemporaryDir m_dir;
};

QByteArray readWholeFile(const QString &path);

// A sentence of the core as the built-in English words it, for checks and test reports.
QString inEnglish(const UserText &sentence);
// How QCOMPARE shows a sentence: in English, with its text index.
char *toString(const UserText &sentence);

// The program state over a program folder, after the start-up sequence the configurator runs.
AppContext startedProgram(const QString &programFolder);

// While it lives, no file of this process may grow beyond the given size: writes past it fail
// as on a full disk, whatever the user's privileges (permissions do not stop root). Unix only;
// isActive() tells whether the limit could be set.
class FileSizeLimit {
public:
    explicit FileSizeLimit(qint64 bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;
    bool isActive() const { return m_active; }

private:
    bool m_active = false;
    quint64 m_previous[2] = {};
};

// A device that accepts failAfter bytes and then refuses every write, to prove write-error
// paths without filling a disk.
class FailingDevice final : public QIODevice {
public:
    explicit FailingDevice(qint64 failAfter);
    QByteArray written;

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override;

private:
    qint64 m_failAfter;
};
