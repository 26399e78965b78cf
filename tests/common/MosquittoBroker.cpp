/*
 * Runs a private mosquitto broker for tests, plus a mosquitto_sub process that watches a topic on
 * it. Listeners are added first, each on a free local port with its own setting lines. start()
 * then creates the dynamic security file holding the admin user, writes a configuration with those
 * listeners into the broker's folder, launches mosquitto and waits until every listener accepts
 * connections. After that, dynsec() and addDeviceUser() send commands through mosquitto_ctrl to
 * the first listener, and TopicWatcher connects as the admin to the listener named plain.
 */
#include "MosquittoBroker.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {
// Debian installs the plugin in the multiarch library folder.
QString dynamicSecurityPlugin()
{
    // The first folder that holds the plugin wins. An empty result makes start() fail with an
    // install hint.
    for (const QString &folder : {u"/usr/lib/x86_64-linux-gnu"_s, u"/usr/lib/aarch64-linux-gnu"_s, u"/usr/lib"_s,
                                  u"/usr/local/lib"_s}) {
        const QString path = folder + u"/mosquitto_dynamic_security.so"_s;
        if (QFile::exists(path))
            return path;
    }
    return {};
}

// A listener counts as up once a TCP connection to it succeeds within 200 ms.
bool answers(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    return socket.waitForConnected(200);
}
}

MosquittoBroker::MosquittoBroker() = default;

// Asks the broker to exit and kills it only after 3 seconds without an exit, then waits again so
// the process is gone before the object is.
MosquittoBroker::~MosquittoBroker()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(3000))
            m_process.kill();
        m_process.waitForFinished(3000);
    }
}

// Gets a port from the system by listening on port 0. The server closes when this returns, which
// leaves the port free for mosquitto to bind.
quint16 MosquittoBroker::freePort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

// Listeners keep the order they were added in, and the first one is where dynsec() sends its
// commands. The name is how the port is looked up later, as TopicWatcher does with plain.
quint16 MosquittoBroker::addListener(const QString &name, const QStringList &settings)
{
    const quint16 port = freePort();
    m_listeners.append({port, settings});
    m_ports.insert(name, port);
    return port;
}

bool MosquittoBroker::start()
{
    const QString plugin = dynamicSecurityPlugin();
    if (plugin.isEmpty()) {
        m_error = u"mosquitto_dynamic_security.so not found; install mosquitto (scripts/install-deps.sh)"_s;
        return false;
    }
    const QString security = m_folder.filePath(u"dynamic-security.json"_s);
    QProcess init;
    init.start(u"mosquitto_ctrl"_s, {u"dynsec"_s, u"init"_s, security, QString::fromLatin1(AdminUser),
                                     QString::fromLatin1(AdminPassword)});
    // The security file must exist before mosquitto starts, because the configuration points the
    // plugin at it.
    if (!init.waitForFinished(10000) || init.exitCode() != 0) {
        m_error = u"mosquitto_ctrl dynsec init: "_s + init.errorString() + QString::fromLocal8Bit(init.readAll());
        return false;
    }

    // Anonymous clients are refused, so every client must log in as a user from the security file,
    // such as the admin created above.
    QStringList lines{u"per_listener_settings false"_s, u"allow_anonymous false"_s, u"plugin "_s + plugin,
                      u"plugin_opt_config_file "_s + security, u"log_dest file "_s + m_folder.filePath(u"broker.log"_s),
                      u"log_type all"_s};
#ifdef Q_OS_UNIX
    // Started as root, mosquitto would drop to a user of its own that cannot read the test's
    // private folder.
    if (geteuid() == 0)
        lines.append(u"user root"_s);
#endif
    for (const auto &[port, settings] : std::as_const(m_listeners)) {
        lines.append(u"listener %1 127.0.0.1"_s.arg(port));
        lines += settings;
    }
    const QString configuration = m_folder.filePath(u"mosquitto.conf"_s);
    QFile file(configuration);
    if (!file.open(QIODevice::WriteOnly) || file.write((lines.join(u'\n') + u'\n').toUtf8()) < 0) {
        m_error = u"cannot write "_s + configuration;
        return false;
    }
    file.close();

    // Merged channels put mosquitto's own output in one stream, which goes into the error text if
    // a listener never answers.
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start(u"mosquitto"_s, {u"-c"_s, configuration});
    if (!m_process.waitForStarted(5000)) {
        m_error = u"mosquitto: "_s + m_process.errorString();
        return false;
    }
    // One 10-second deadline covers all listeners together. A broker that has exited fails at once
    // instead of waiting out the deadline.
    const QDeadlineTimer deadline(10000);
    for (const auto &[port, settings] : std::as_const(m_listeners)) {
        while (!answers(port)) {
            if (deadline.hasExpired() || m_process.state() == QProcess::NotRunning) {
                m_error = u"mosquitto did not listen on %1: "_s.arg(port) + QString::fromLocal8Bit(m_process.readAll())
                    + log();
                return false;
            }
            QThread::msleep(20);
        }
    }
    return true;
}

bool MosquittoBroker::dynsec(const QStringList &arguments)
{
    QProcess control;
    control.setProcessChannelMode(QProcess::MergedChannels);
    // Commands go to the first listener added, logged in as the admin. So start() must have
    // succeeded, and at least one listener must exist.
    control.start(u"mosquitto_ctrl"_s, QStringList{u"-h"_s, u"127.0.0.1"_s, u"-p"_s,
                                                  QString::number(m_listeners.constFirst().first), u"-u"_s,
                                                  QString::fromLatin1(AdminUser), u"-P"_s,
                                                  QString::fromLatin1(AdminPassword), u"dynsec"_s}
                                           + arguments);
    if (!control.waitForFinished(10000) || control.exitCode() != 0) {
        m_error = u"mosquitto_ctrl dynsec "_s + arguments.join(u' ') + u": "_s + QString::fromLocal8Bit(control.readAll());
        return false;
    }
    return true;
}

// Creates client device with the given password and a role that may subscribe and publish under
// plant/#. The role is created before it gets ACLs and is given to the client, and the first
// failing step stops the rest.
bool MosquittoBroker::addDeviceUser(const QString &password)
{
    for (const QStringList &command :
         {QStringList{u"createClient"_s, u"device"_s, u"-p"_s, password}, {u"createRole"_s, u"device"_s},
          {u"addRoleACL"_s, u"device"_s, u"subscribePattern"_s, u"plant/#"_s, u"allow"_s},
          {u"addRoleACL"_s, u"device"_s, u"publishClientSend"_s, u"plant/#"_s, u"allow"_s},
          {u"addClientRole"_s, u"device"_s, u"device"_s}}) {
        if (!dynsec(command))
            return false;
    }
    return true;
}

// Reads the broker's log as written so far. It returns an empty string if the file cannot be
// opened.
QString MosquittoBroker::log() const
{
    QFile file(m_folder.filePath(u"broker.log"_s));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// A random client id keeps two watchers on the same broker from sharing one id.
TopicWatcher::TopicWatcher(const MosquittoBroker &broker, const QString &topic)
{
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    // -d prints the SUBACK, which tells when the subscription stands; stdbuf has each line
    // written at once rather than when a pipe's buffer fills.
    m_process.start(u"stdbuf"_s, {u"-oL"_s, u"mosquitto_sub"_s, u"-h"_s, u"127.0.0.1"_s, u"-p"_s, QString::number(broker.port(u"plain"_s)),
                                         u"-u"_s, QString::fromLatin1(MosquittoBroker::AdminUser), u"-P"_s,
                                         QString::fromLatin1(MosquittoBroker::AdminPassword), u"-t"_s, topic, u"-v"_s,
                                         u"-d"_s, u"-i"_s,
                                         u"qx-test-watcher-"_s + QString::number(QRandomGenerator::global()->generate(), 16)});
}

// Killed outright, then waited on for up to 3 seconds.
TopicWatcher::~TopicWatcher()
{
    m_process.kill();
    m_process.waitForFinished(3000);
}

// Collects output until the SUBACK line appears or 5 seconds pass. Call it before anything is
// published, so messages sent before the subscription stands are not expected.
bool TopicWatcher::subscribed()
{
    const QDeadlineTimer deadline(5000);
    while (!m_output.contains(u"received SUBACK"_s) && !deadline.hasExpired()) {
        m_process.waitForReadyRead(100);
        m_output += QString::fromUtf8(m_process.readAll());
    }
    return m_output.contains(u"received SUBACK"_s);
}

// Returns every message since the watcher started, not just new ones, because m_output only grows.
// Each call waits up to 100 ms for more output.
QString TopicWatcher::received()
{
    m_process.waitForReadyRead(100);
    m_output += QString::fromUtf8(m_process.readAll());
    // The lines of -v: "topic payload", without the -d lines of the protocol.
    QStringList messages;
    for (const QString &line : m_output.split(u'\n')) {
        if (!line.isEmpty() && !line.startsWith(u"Client "_s) && !line.startsWith(u"Subscribed"_s))
            messages.append(line);
    }
    return messages.join(u'\n');
}
