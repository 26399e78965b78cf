#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Certificates and keys made for a test with the openssl command, in a folder of their own: a
// CA and a second, unrelated CA; broker certificates for localhost and 127.0.0.1 (valid, expired,
// and one for another host name); a client certificate with its key, password-protected; a key
// that belongs to no certificate; and client certificates that are expired, not yet valid and
// about to expire. EC P-256 keys keep the making quick.
class TestCertificates {
public:
    static constexpr char KeyPassword[] = "k3y-Pass/word";

    TestCertificates();
    // Empty when everything was made; otherwise what failed.
    const QString &error() const { return m_error; }

    QString path(const QString &name) const { return m_folder.filePath(name); }
    QString text(const QString &name) const;
    // A mosquitto TLS listener's lines for a broker certificate signed by ca.crt, with server.key.
    QStringList brokerListenerSettings(const QString &certificate = QStringLiteral("server.crt")) const;

    // Files: ca.crt, other-ca.crt, server.crt/.key, server-expired.crt, server-other-host.crt,
    // client.crt, client.key (plain), client-encrypted.key, stranger.key, client-expired.crt,
    // client-not-yet-valid.crt, client-expiring.crt.

private:
    bool run(const QStringList &arguments);
    bool makeKey(const QString &name);
    bool makeCa(const QString &name, const QString &commonName);
    bool makeSigned(const QString &name, const QString &key, const QString &commonName, const QString &extensions,
                    const QDateTime &from, const QDateTime &to);

    QTemporaryDir m_folder;
    QString m_error;
};
