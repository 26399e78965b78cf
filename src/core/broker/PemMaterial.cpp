/*
 * Turns PEM text into OpenSSL certificate and key objects through the TlsLibrary, and certificates
 * into readable names and UTC dates. Line ends are normalized before any read, and each memory BIO
 * sits in a scope guard, so it is freed on every return. The password callback records whether
 * OpenSSL asked, which lets readKey tell a wrong password from text holding no key.
 */
#include "PemMaterial.h"

#include "core/broker/TlsLibrary.h"


#include <cstring>
#include <ctime>

using namespace Qt::StringLiterals;

namespace {
// The fields hold texts from a Windows program: CR LF line ends, which the PEM reader is not
// meant for.
QByteArray pemBytes(const QString &pem)
{
    // CR LF must go first: replacing lone CRs first would turn "A\r\nB" into "A\n\nB" instead of
    // "A\nB".
    QString text = pem;
    text.replace(u"\r\n"_s, u"\n"_s);
    text.replace(u'\r', u'\n');
    return text.toUtf8();
}

// Frees its BIO when the scope ends, whichever return is taken; a null BIO is allowed and left
// alone.
struct Bio {
    const TlsLibrary &tls;
    BIO *bio;
    ~Bio()
    {
        if (bio)
            tls.BIO_free(bio);
    }
};

QString nameText(const TlsLibrary &tls, const X509_NAME *name)
{
    // Made before the name is checked, so the guard frees it on both early returns.
    Bio out{tls, tls.BIO_new(tls.BIO_s_mem())};
    if (!out.bio || !name)
        return {};
    // RFC 2253 order, but non-ASCII letters kept as they are rather than escaped.
    tls.X509_NAME_print_ex(out.bio, name, 0, XN_FLAG_RFC2253 & ~ASN1_STRFLGS_ESC_MSB);
    char *data = nullptr;
    // The length comes with the pointer, and the text is built by that length rather than by a
    // terminator.
    const long size = tls.BIO_ctrl(out.bio, BIO_CTRL_INFO, 0, &data);
    return size > 0 && data ? QString::fromUtf8(data, size) : QString();
}

QDateTime moment(const TlsLibrary &tls, const ASN1_TIME *time)
{
    std::tm parts{};
    if (!time || tls.ASN1_TIME_to_tm(time, &parts) != 1)
        return {};
    // tm_year counts from 1900 and tm_mon from 0, so both are shifted; a time that fails to parse
    // gives an invalid QDateTime.
    return QDateTime(QDate(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday),
                     QTime(parts.tm_hour, parts.tm_min, parts.tm_sec), Qt::UTC);
}

struct PasswordRequest {
    QByteArray password;
    bool asked = false;
};

// Copies at most size bytes and returns how many; an empty password returns 0, which OpenSSL takes
// as no password.
int providePassword(char *buffer, int size, int, void *data)
{
    auto *request = static_cast<PasswordRequest *>(data);
    request->asked = true;
    const int length = qMin(size, int(request->password.size()));
    if (length > 0)
        std::memcpy(buffer, request->password.constData(), size_t(length));
    return length;
}
}

void PemMaterial::X509Free::operator()(x509_st *certificate) const
{
    tls->X509_free(certificate);
}

void PemMaterial::KeyFree::operator()(evp_pkey_st *key) const
{
    tls->EVP_PKEY_free(key);
}

std::vector<PemMaterial::Certificate> PemMaterial::readCertificates(const TlsLibrary &tls, const QString &pem)
{
    std::vector<Certificate> certificates;
    const QByteArray bytes = pemBytes(pem);
    Bio in{tls, tls.BIO_new_mem_buf(bytes.constData(), int(bytes.size()))};
    if (!in.bio)
        return certificates;
    // Each certificate is owned at once, with a deleter that keeps the library pointer for
    // X509_free.
    while (X509 *certificate = tls.PEM_read_bio_X509(in.bio, nullptr, nullptr, nullptr))
        certificates.emplace_back(certificate, X509Free{&tls});
    // The end of the text ends the loop with an error of its own.
    tls.ERR_clear_error();
    return certificates;
}

PemMaterial::Description PemMaterial::describe(const TlsLibrary &tls, const x509_st *certificate)
{
    return {nameText(tls, tls.X509_get_subject_name(certificate)), nameText(tls, tls.X509_get_issuer_name(certificate)),
            moment(tls, tls.X509_get0_notBefore(certificate)), moment(tls, tls.X509_get0_notAfter(certificate))};
}

PemMaterial::KeyReading PemMaterial::readKey(const TlsLibrary &tls, const QString &pem, const QString &password)
{
    KeyReading reading;
    const QByteArray bytes = pemBytes(pem);
    Bio in{tls, tls.BIO_new_mem_buf(bytes.constData(), int(bytes.size()))};
    if (!in.bio)
        return reading;
    PasswordRequest request{password.toUtf8(), false};
    EVP_PKEY *key = tls.PEM_read_bio_PrivateKey(in.bio, nullptr, providePassword, &request);
    // Leaves no error from a failed read in the queue for a later reason lookup.
    tls.ERR_clear_error();
    // The copy of the password is not left in memory longer than needed.
    request.password.fill('\0');
    if (key) {
        reading.outcome = KeyOutcome::Read;
        reading.key = Key(key, KeyFree{&tls});
    } else {
        // Only an encrypted key asks for its password.
        reading.outcome = request.asked ? KeyOutcome::WrongPassword : KeyOutcome::NotAKey;
    }
    return reading;
}

QString PemMaterial::dateText(const QDateTime &moment)
{
    // An invalid moment, such as one whose ASN.1 time did not parse, shows as "?".
    return moment.isValid() ? moment.toUTC().toString(u"yyyy-MM-dd"_s) : u"?"_s;
}
