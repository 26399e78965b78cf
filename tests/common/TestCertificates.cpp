/*
 * Builds keys and certificates in a temporary folder by running the openssl command once per step.
 * The constructor first writes the files that "openssl ca" needs (configuration, empty index,
 * serial, extension files) and then chains every make call with &&, so the first failing step
 * stops the rest and leaves its message in m_error. makeSigned makes a signing request and has the
 * test CA sign it with explicit start and end dates.
 */
#include "TestCertificates.h"

#include <QFile>
#include <QProcess>

using namespace Qt::StringLiterals;

namespace {
QString asn1Time(const QDateTime &moment)
{
    // Gives the form -startdate and -enddate take, e.g. 1 Jan 2020 00:00 UTC becomes
    // "20200101000000Z".
    return moment.toUTC().toString(u"yyyyMMddHHmmss'Z'"_s);
}

void writeText(const QString &path, const QByteArray &content)
{
    // A failed write goes unreported here; the missing file shows up later as an openssl error.
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(content);
}
}

TestCertificates::TestCertificates()
{
    // A CA that signs with explicit dates, which "openssl x509 -req" cannot do.
    writeText(path(u"ca.cnf"_s), "[ca]\ndefault_ca = test\n[test]\ndatabase = index.txt\nnew_certs_dir = .\n"
                                 "serial = serial\ndefault_md = sha256\npolicy = any\nunique_subject = no\n"
                                 "[any]\ncommonName = supplied\n");
    // "openssl ca" records each issued certificate in index.txt and takes serial numbers from the
    // hex serial file; unique_subject = no lets several certificates share a subject such as
    // CN=localhost.
    writeText(path(u"index.txt"_s), "");
    writeText(path(u"serial"_s), "1000\n");
    writeText(path(u"server.ext"_s), "subjectAltName = DNS:localhost, IP:127.0.0.1\nextendedKeyUsage = serverAuth\n");
    writeText(path(u"other-host.ext"_s), "subjectAltName = DNS:broker.example\nextendedKeyUsage = serverAuth\n");
    writeText(path(u"client.ext"_s), "extendedKeyUsage = clientAuth\n");

    // Dates relative to now keep the valid certificates valid whenever the test runs; only
    // server-expired uses fixed dates.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QDateTime yesterday = now.addDays(-1);
    const QDateTime nextYear = now.addDays(365);
    // The chain's result is discarded: a failure is visible only through error(). The last step
    // re-encrypts client.key with AES-256 under KeyPassword.
    makeCa(u"ca"_s, u"QX41058 Test CA"_s) && makeCa(u"other-ca"_s, u"Unrelated Test CA"_s)
        && makeKey(u"server"_s) && makeKey(u"client"_s) && makeKey(u"stranger"_s)
        && makeSigned(u"server"_s, u"server"_s, u"localhost"_s, u"server.ext"_s, yesterday, nextYear)
        && makeSigned(u"server-expired"_s, u"server"_s, u"localhost"_s, u"server.ext"_s,
                      QDateTime(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC), QDateTime(QDate(2021, 1, 1), QTime(0, 0), Qt::UTC))
        && makeSigned(u"server-other-host"_s, u"server"_s, u"broker.example"_s, u"other-host.ext"_s, yesterday, nextYear)
        && makeSigned(u"client"_s, u"client"_s, u"device"_s, u"client.ext"_s, yesterday, nextYear)
        && makeSigned(u"client-expired"_s, u"client"_s, u"device"_s, u"client.ext"_s, now.addDays(-400), now.addDays(-35))
        && makeSigned(u"client-not-yet-valid"_s, u"client"_s, u"device"_s, u"client.ext"_s, now.addDays(20), nextYear)
        && makeSigned(u"client-expiring"_s, u"client"_s, u"device"_s, u"client.ext"_s, yesterday, now.addDays(10))
        && run({u"pkey"_s, u"-in"_s, path(u"client.key"_s), u"-aes256"_s, u"-passout"_s,
                u"pass:"_s + QString::fromLatin1(KeyPassword), u"-out"_s, path(u"client-encrypted.key"_s)});
}

QStringList TestCertificates::brokerListenerSettings(const QString &certificate) const
{
    // Every listener uses server.key, so the certificate named must be one issued for that key, as
    // all three server certificates are.
    return {u"cafile "_s + path(u"ca.crt"_s), u"certfile "_s + path(certificate), u"keyfile "_s + path(u"server.key"_s)};
}

QString TestCertificates::text(const QString &name) const
{
    QFile file(path(name));
    // Returns an empty string when the file cannot be opened.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

bool TestCertificates::run(const QStringList &arguments)
{
    QProcess openssl;
    // The working folder makes the relative database, serial and new_certs_dir paths of ca.cnf
    // resolve inside the test folder.
    openssl.setWorkingDirectory(m_folder.path());
    // Merging the channels lets readAll below capture openssl's error text as well.
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(u"openssl"_s, arguments);
    // A 30 s timeout, a crash and a non-zero exit all count as failure; the message keeps the
    // command line, Qt's error string and the output.
    if (!openssl.waitForFinished(30000) || openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0) {
        m_error = u"openssl "_s + arguments.join(u' ') + u": "_s + openssl.errorString() + u" "_s
            + QString::fromLocal8Bit(openssl.readAll());
        return false;
    }
    return true;
}

bool TestCertificates::makeKey(const QString &name)
{
    return run({u"genpkey"_s, u"-algorithm"_s, u"EC"_s, u"-pkeyopt"_s, u"ec_paramgen_curve:P-256"_s, u"-out"_s,
                path(name + u".key"_s)});
}

bool TestCertificates::makeCa(const QString &name, const QString &commonName)
{
    // Self-signed from now for 3650 days.
    return makeKey(name)
        && run({u"req"_s, u"-x509"_s, u"-new"_s, u"-key"_s, path(name + u".key"_s), u"-subj"_s, u"/CN="_s + commonName,
                u"-days"_s, u"3650"_s, u"-out"_s, path(name + u".crt"_s)});
}

bool TestCertificates::makeSigned(const QString &name, const QString &key, const QString &commonName,
                                  const QString &extensions, const QDateTime &from, const QDateTime &to)
{
    // The request file stays in the folder, named after the certificate.
    const QString request = path(name + u".csr"_s);
    return run({u"req"_s, u"-new"_s, u"-key"_s, path(key + u".key"_s), u"-subj"_s, u"/CN="_s + commonName, u"-out"_s,
                request})
        && run({u"ca"_s, u"-batch"_s, u"-notext"_s, u"-config"_s, path(u"ca.cnf"_s), u"-cert"_s, path(u"ca.crt"_s),
                u"-keyfile"_s, path(u"ca.key"_s), u"-in"_s, request, u"-out"_s, path(name + u".crt"_s), u"-startdate"_s,
                asn1Time(from), u"-enddate"_s, asn1Time(to), u"-extfile"_s, path(extensions)});
}
