/*
 * Lists every OpenSSL function the program calls in two X-macro lists, one for libcrypto and one
 * for libssl, and defines a class holding one function pointer per listed name. The same lists are
 * expanded here, to declare the members, and in TlsLibrary.cpp, to resolve each member by name
 * from the library its list belongs to. Adding a call therefore means adding one X(...) entry to
 * the right list; nothing else has to change. Only instance() creates the object, and it returns
 * an object only when every pointer was resolved.
 */
#pragma once

#include <QString>

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

// Every function of OpenSSL's libcrypto and libssl that the broker check calls. The libraries are
// loaded when a check first needs them, not linked: every start of the configurator and of each
// command would otherwise pay for loading them, used or not. OpenSSL's function-like macros
// (SSL_set_tlsext_host_name, BIO_get_mem_data, sk_X509_num ...) are spelt out through the
// functions they stand for, since they would name the symbols directly.
#define QX_CRYPTO_FUNCTIONS(X)                                                                                       \
    X(BIO_new_mem_buf)                                                                                               \
    X(BIO_new)                                                                                                       \
    X(BIO_s_mem)                                                                                                     \
    X(BIO_ctrl)                                                                                                      \
    X(BIO_free)                                                                                                      \
    X(PEM_read_bio_X509)                                                                                             \
    X(PEM_read_bio_PrivateKey)                                                                                       \
    X(X509_free)                                                                                                     \
    X(X509_get_subject_name)                                                                                         \
    X(X509_get_issuer_name)                                                                                          \
    X(X509_NAME_print_ex)                                                                                            \
    X(X509_get0_notBefore)                                                                                           \
    X(X509_get0_notAfter)                                                                                            \
    X(X509_check_private_key)                                                                                        \
    X(ASN1_TIME_to_tm)                                                                                               \
    X(EVP_PKEY_free)                                                                                                 \
    X(ERR_get_error)                                                                                                 \
    X(ERR_peek_last_error)                                                                                           \
    X(ERR_clear_error)                                                                                               \
    X(ERR_reason_error_string)                                                                                       \
    X(X509_STORE_add_cert)                                                                                           \
    X(X509_STORE_CTX_get_error)                                                                                      \
    X(X509_STORE_CTX_get_error_depth)                                                                                \
    X(X509_STORE_CTX_get_current_cert)                                                                               \
    X(X509_STORE_CTX_get_ex_data)                                                                                    \
    X(X509_verify_cert_error_string)                                                                                 \
    X(X509_VERIFY_PARAM_set1_host)                                                                                   \
    X(X509_VERIFY_PARAM_set1_ip_asc)                                                                                 \
    X(OPENSSL_sk_num)                                                                                                \
    X(OPENSSL_sk_value)

// Entries here are resolved through the libssl handle, and entries of QX_CRYPTO_FUNCTIONS through
// the libcrypto handle. SSL_ctrl and SSL_CTX_ctrl carry the option-setting macros, such as
// SSL_set_tlsext_host_name, that are built on them.
#define QX_SSL_FUNCTIONS(X)                                                                                          \
    X(TLS_client_method)                                                                                             \
    X(SSL_CTX_new)                                                                                                   \
    X(SSL_CTX_free)                                                                                                  \
    X(SSL_CTX_ctrl)                                                                                                  \
    X(SSL_CTX_get_cert_store)                                                                                        \
    X(SSL_CTX_set_verify)                                                                                            \
    X(SSL_CTX_use_certificate)                                                                                       \
    X(SSL_CTX_use_PrivateKey)                                                                                        \
    X(SSL_CTX_set_client_cert_cb)                                                                                    \
    X(SSL_CTX_sess_set_new_cb)                                                                                       \
    X(SSL_CTX_get0_param)                                                                                            \
    X(SSL_CTX_set_info_callback)                                                                                     \
    X(SSL_CTX_set_ex_data)                                                                                           \
    X(SSL_CTX_get_ex_data)                                                                                           \
    X(SSL_new)                                                                                                       \
    X(SSL_free)                                                                                                      \
    X(SSL_set_fd)                                                                                                    \
    X(SSL_ctrl)                                                                                                      \
    X(SSL_set_verify)                                                                                                \
    X(SSL_connect)                                                                                                   \
    X(SSL_read)                                                                                                      \
    X(SSL_get_error)                                                                                                 \
    X(SSL_shutdown)                                                                                                  \
    X(SSL_get_version)                                                                                               \
    X(SSL_get_current_cipher)                                                                                        \
    X(SSL_CIPHER_get_name)                                                                                           \
    X(SSL_get_peer_cert_chain)                                                                                       \
    X(SSL_get_SSL_CTX)                                                                                               \
    X(SSL_get_ex_data_X509_STORE_CTX_idx)

// OpenSSL 3 (libcrypto and libssl), loaded once per process on first use.
class TlsLibrary {
public:
// decltype(&::name) takes each pointer's exact type from the global declaration in the included
// OpenSSL headers. The leading :: makes it name the global function and not the member being
// declared. A signature mismatch therefore shows at compile time, not at the call. The null
// default is what the resolver tests to detect a missing symbol.
#define QX_DECLARE_FUNCTION(name) decltype(&::name) name = nullptr;
    // Each member has the same name as its OpenSSL function. Inside TlsLibrary's own member
    // functions an unqualified call reaches the member pointer. Other code must call through the
    // object, for example library->SSL_new(ctx).
    QX_CRYPTO_FUNCTIONS(QX_DECLARE_FUNCTION)
    QX_SSL_FUNCTIONS(QX_DECLARE_FUNCTION)
#undef QX_DECLARE_FUNCTION

    // The loaded library, or nullptr with the reason in error when it cannot be loaded.
    static const TlsLibrary *instance(QString *error = nullptr);

    // The reason of OpenSSL's latest error on this thread ("certificate verify failed"), or an
    // empty text; the error queue is emptied.
    QString lastErrorReason() const;

private:
    // Private, so the only way to get an object is instance(), which refuses to hand one out while
    // any member pointer is null.
    TlsLibrary() = default;
};
