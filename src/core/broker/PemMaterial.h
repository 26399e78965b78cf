#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>
#include <vector>

class TlsLibrary;
struct evp_pkey_st;
struct x509_st;

// Certificates and keys given as PEM text, read with OpenSSL. The objects free themselves.
namespace PemMaterial {
struct X509Free {
    const TlsLibrary *tls = nullptr;
    void operator()(x509_st *certificate) const;
};
struct KeyFree {
    const TlsLibrary *tls = nullptr;
    void operator()(evp_pkey_st *key) const;
};
using Certificate = std::unique_ptr<x509_st, X509Free>;
using Key = std::unique_ptr<evp_pkey_st, KeyFree>;

struct Description {
    QString subject;
    QString issuer;
    QDateTime notBefore;
    QDateTime notAfter;
};

// Every certificate in the text, in order; none when the text holds no readable certificate.
std::vector<Certificate> readCertificates(const TlsLibrary &tls, const QString &pem);
Description describe(const TlsLibrary &tls, const x509_st *certificate);

enum class KeyOutcome { Read, NotAKey, WrongPassword };
struct KeyReading {
    KeyOutcome outcome = KeyOutcome::NotAKey;
    Key key;
};
// The first private key in the text, opened with the password when it is encrypted.
KeyReading readKey(const TlsLibrary &tls, const QString &pem, const QString &password);

// A date of a certificate as the report shows it.
QString dateText(const QDateTime &moment);
}
