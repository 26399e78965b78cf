/*
 * Starts a program through the operating system and returns a handle that can be polled for its
 * end without blocking. On Windows each argument is quoted into one command line for
 * CreateProcessW, and the handle keeps the process handle to read the exit code. Elsewhere the
 * arguments become a null-terminated argv of encoded bytes for posix_spawn with the current
 * environment, and the handle reaps the child with waitpid. A handle dropped before its child
 * ended gives the reaping to a detached thread. When starting fails, no handle is returned and
 * failure holds the system's error text.
 */
#include "NativeProgramRunner.h"

#include <QDir>
#include <QFile>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// The process environment; posix_spawn passes it on so the child inherits the same variables.
extern char **environ;
#endif

using namespace Qt::StringLiterals;

namespace {
#ifdef Q_OS_WIN

// One argument on a Windows command line, quoted the way the C runtime splits it again.
QString quoteArgument(const QString &argument)
{
    // An argument with no blank, tab or quote passes as it is; an empty one must be quoted, or it
    // would vanish from the command line.
    if (!argument.isEmpty() && !argument.contains(u' ') && !argument.contains(u'\t') && !argument.contains(u'"'))
        return argument;
    QString quoted = u"\""_s;
    // Backslashes are counted instead of copied, because their meaning depends on what follows
    // them: before a quote they must be doubled plus one, and anywhere else they stay literal.
    qsizetype backslashes = 0;
    for (const QChar character : argument) {
        if (character == u'\\') {
            ++backslashes;
            continue;
        }
        if (character == u'"')
            quoted += QString(backslashes * 2 + 1, u'\\') + u'"';
        else
            quoted += QString(backslashes, u'\\') + character;
        backslashes = 0;
    }
    return quoted + QString(backslashes * 2, u'\\') + u'"';
}

class WindowsProgram final : public RunningProgram {
public:
    explicit WindowsProgram(HANDLE process)
        : m_process(process)
    {
    }
    // The handle is owned here; closing it does not end the process.
    ~WindowsProgram() override { CloseHandle(m_process); }
    // A zero timeout turns the wait into a poll.
    bool hasEnded() override { return WaitForSingleObject(m_process, 0) == WAIT_OBJECT_0; }
    int exitStatus() const override
    {
        DWORD code = 0;
        return GetExitCodeProcess(m_process, &code) ? int(code) : -1;
    }

private:
    HANDLE m_process;
};

#else

class PosixProgram final : public RunningProgram {
public:
    explicit PosixProgram(pid_t pid)
        : m_pid(pid)
    {
    }

    ~PosixProgram() override
    {
        // The program goes on by itself; somebody must still collect its end so it does not
        // linger as a zombie for as long as this system runs.
        if (!m_ended) {
            // The pid is captured by value because the object is gone by the time the thread runs.
            std::thread([pid = m_pid] {
                int status = 0;
                while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
            }).detach();
        }
    }

    bool hasEnded() override
    {
        if (m_ended)
            return true;
        int status = 0;
        pid_t result;
        // With WNOHANG the call returns 0 while the child runs, so the loop repeats only when a
        // signal interrupted it.
        do {
            result = ::waitpid(m_pid, &status, WNOHANG);
        } while (result < 0 && errno == EINTR);
        // ECHILD means this process can no longer wait for the child because it was already
        // collected elsewhere, so it counts as ended with the status left at -1.
        m_ended = result == m_pid || (result < 0 && errno == ECHILD);
        // A shell-style status for a signal: SIGKILL, number 9, reports 137.
        if (result == m_pid) {
            if (WIFEXITED(status))
                m_exitStatus = WEXITSTATUS(status);
            else if (WIFSIGNALED(status))
                m_exitStatus = 128 + WTERMSIG(status);
        }
        return m_ended;
    }

    int exitStatus() const override { return m_exitStatus; }

private:
    pid_t m_pid;
    // Latches once the child is collected, so later calls answer without calling waitpid for a pid
    // that is no longer this process's child.
    bool m_ended = false;
    // Stays unknown when somebody else collected the program's end.
    int m_exitStatus = -1;
};

#endif
}

std::unique_ptr<RunningProgram> NativeProgramRunner::start(
    const QString &program, const QStringList &arguments, bool hidden, QString &failure)
{
    // Cleared first, so no earlier reason is left standing beside a successful start.
    failure.clear();
#ifdef Q_OS_WIN
    const QString nativeProgram = QDir::toNativeSeparators(program);
    QString commandLine = quoteArgument(nativeProgram);
    for (const QString &argument : arguments)
        commandLine += u' ' + quoteArgument(argument);
    // CreateProcessW may write into its command line, so it gets a modifiable copy.
    std::wstring commandLineBuffer = commandLine.toStdWString();
    const std::wstring applicationName = nativeProgram.toStdWString();
    STARTUPINFOW startup {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    // wShowWindow only counts because STARTF_USESHOWWINDOW is set.
    startup.wShowWindow = WORD(hidden ? SW_HIDE : SW_SHOWNORMAL);
    PROCESS_INFORMATION process {};
    if (!CreateProcessW(applicationName.c_str(), commandLineBuffer.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
            &startup, &process)) {
        failure = qt_error_string(int(GetLastError()));
        return nullptr;
    }
    // Only the process handle is kept; the thread handle would otherwise stay open.
    CloseHandle(process.hThread);
    return std::make_unique<WindowsProgram>(process.hProcess);
#else
    Q_UNUSED(hidden); // a program without windows has nothing to hide
    const QByteArray path = QFile::encodeName(program);
    // argv points into these byte arrays, so they must outlive the posix_spawn call; argv[0] is
    // the path itself.
    std::vector<QByteArray> argumentBytes { path };
    for (const QString &argument : arguments)
        argumentBytes.push_back(argument.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &argument : argumentBytes)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    // posix_spawn returns its error number instead of setting errno, and it does not search PATH,
    // so program must be a path.
    const int error = ::posix_spawn(&pid, path.constData(), nullptr, nullptr, argv.data(), environ);
    if (error != 0) {
        failure = qt_error_string(error);
        return nullptr;
    }
    return std::make_unique<PosixProgram>(pid);
#endif
}
