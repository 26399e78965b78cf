#pragma once

#include <QHash>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A real mosquitto broker on 127.0.0.1 for one test, with listeners on free ports, configured
// by the test, and users and access rules of the dynamic-security plugin. Stopped when it goes.
class MosquittoBroker {
public:
    static constexpr char AdminUser[] = "admin";
    static constexpr char AdminPassword[] = "admin-pw";

    MosquittoBroker();
    ~MosquittoBroker();
    MosquittoBroker(const MosquittoBroker &) = delete;
    MosquittoBroker &operator=(const MosquittoBroker &) = delete;

    // A listener on a free port with configuration lines of its own (TLS files, ...); the port.
    quint16 addListener(const QString &name, const QStringList &settings = {});
    quint16 port(const QString &name) const { return m_ports.value(name); }
    // Starts the broker with the dynamic-security plugin and waits until every listener answers.
    bool start();
    // One "mosquitto_ctrl dynsec" command through the first listener, as the administrator.
    bool dynsec(const QStringList &arguments);
    // The user "device" with that password, which may subscribe and publish under plant/ and
    // nowhere else: what the broker-check tests connect as.
    bool addDeviceUser(const QString &password);
    const QString &error() const { return m_error; }
    QString log() const;
    QString folder() const { return m_folder.path(); }

    // A free TCP port of 127.0.0.1, for listeners that are not the broker's.
    static quint16 freePort();

private:
    QTemporaryDir m_folder;
    QList<std::pair<quint16, QStringList>> m_listeners;
    QHash<QString, quint16> m_ports;
    QProcess m_process;
    QString m_error;
};

// A subscriber of the test's own (mosquitto_sub, as the administrator, through the listener
// named "plain") that records what the broker publishes on a topic while it lives.
class TopicWatcher {
public:
    TopicWatcher(const MosquittoBroker &broker, const QString &topic);
    ~TopicWatcher();
    // Whether the subscription stands, after waiting for the broker's SUBACK.
    bool subscribed();
    // Everything received so far: "topic payload" lines.
    QString received();

private:
    QProcess m_process;
    QString m_output;
};
