/*
 * Loads OpenSSL 3's libcrypto and libssl on first request, resolves every function named in the
 * header's two X-macro lists into one TlsLibrary, and keeps the outcome for the rest of the
 * process. instance() does the loading once, inside a static initializer. load() tries each
 * platform file name in turn. Any symbol that cannot be resolved makes the whole load fail, and
 * the error names every such symbol. lastErrorReason() calls OpenSSL through the resolved members,
 * not through linked symbols.
 */
#include "TlsLibrary.h"

#include <QLibrary>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {
// The cached outcome of loading: library is set on success; otherwise it stays null and error
// holds the reason.
struct LoadedTls {
    TlsLibrary *library = nullptr;
    QString error;
};

// The file names of the OpenSSL 3 libraries on the systems the program is built for.
QStringList candidates(const QString &name)
{
#if defined(Q_OS_WIN)
    // The name with the x64 suffix is tried before the plain one.
    return { u"lib%1-3-x64"_s.arg(name), u"lib%1-3"_s.arg(name) };
#elif defined(Q_OS_MACOS)
    return { u"lib%1.3.dylib"_s.arg(name) };
#else
    return { u"lib%1.so.3"_s.arg(name) };
#endif
}

// On failure, error takes the QLibrary message for the last candidate tried.
bool load(QLibrary &library, const QString &name, QString &error)
{
    for (const QString &file : candidates(name)) {
        library.setFileName(file);
        if (library.load())
            return true;
    }
    error = library.errorString();
    return false;
}
}

const TlsLibrary *TlsLibrary::instance(QString *error)
{
    // Loaded once; the libraries stay loaded for the rest of the run.
    static const LoadedTls loaded = [] {
        LoadedTls result;
        // Static, so the library handles live as long as the cached function pointers taken from
        // them.
        static QLibrary crypto;
        static QLibrary ssl;
        // libcrypto is loaded first. If it fails, libssl is not tried, and error keeps the message
        // of whichever load failed.
        if (!load(crypto, u"crypto"_s, result.error) || !load(ssl, u"ssl"_s, result.error))
            return result;
        auto *library = new TlsLibrary;
        QStringList missing;
// Every listed name is resolved before any check is made, so a failure reports all missing names
// together, not only the first.
#define QX_RESOLVE(from, name)                                                                                       \
    library->name = reinterpret_cast<decltype(&::name)>(from.resolve(#name));                                       \
    if (!library->name)                                                                                              \
        missing.append(QStringLiteral(#name));
#define QX_RESOLVE_CRYPTO(name) QX_RESOLVE(crypto, name)
#define QX_RESOLVE_SSL(name) QX_RESOLVE(ssl, name)
        QX_CRYPTO_FUNCTIONS(QX_RESOLVE_CRYPTO)
        QX_SSL_FUNCTIONS(QX_RESOLVE_SSL)
#undef QX_RESOLVE_SSL
#undef QX_RESOLVE_CRYPTO
#undef QX_RESOLVE
        if (!missing.isEmpty()) {
            // The names are joined by commas, for example "SSL_CTX_new, SSL_connect".
            result.error = missing.join(u", "_s);
            delete library;
            return result;
        }
        result.library = library;
        return result;
    }();
    // Set on every call; it is empty when loading succeeded.
    if (error)
        *error = loaded.error;
    return loaded.library;
}

QString TlsLibrary::lastErrorReason() const
{
    // Inside a member function these unqualified names find the resolved pointer members, not the
    // global OpenSSL symbols. Only the newest queued error is reported, and the whole queue is
    // then cleared.
    const unsigned long code = ERR_peek_last_error();
    ERR_clear_error();
    if (code == 0)
        return {};
    const char *reason = ERR_reason_error_string(code);
    // Without a reason string the code is shown in lowercase hex without padding, for example
    // 0x1234 gives "OpenSSL error 1234".
    return reason ? QString::fromUtf8(reason) : u"OpenSSL error %1"_s.arg(code, 0, 16);
}
