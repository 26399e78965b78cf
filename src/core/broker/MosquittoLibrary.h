#pragma once

#include <QString>

#include <mosquitto.h>

// Every function of libmosquitto that the broker check calls.
#define QX_MOSQUITTO_FUNCTIONS(X)                                                                                    \
    X(mosquitto_lib_init)                                                                                            \
    X(mosquitto_new)                                                                                                 \
    X(mosquitto_destroy)                                                                                             \
    X(mosquitto_int_option)                                                                                          \
    X(mosquitto_void_option)                                                                                         \
    X(mosquitto_username_pw_set)                                                                                     \
    X(mosquitto_will_set)                                                                                            \
    X(mosquitto_connect_async)                                                                                       \
    X(mosquitto_loop)                                                                                                \
    X(mosquitto_disconnect)                                                                                          \
    X(mosquitto_subscribe)                                                                                           \
    X(mosquitto_subscribe_multiple)                                                                                  \
    X(mosquitto_publish)                                                                                             \
    X(mosquitto_connect_callback_set)                                                                                \
    X(mosquitto_disconnect_callback_set)                                                                             \
    X(mosquitto_subscribe_callback_set)                                                                              \
    X(mosquitto_publish_callback_set)                                                                                \
    X(mosquitto_log_callback_set)                                                                                    \
    X(mosquitto_strerror)

// libmosquitto, the MQTT client library, loaded once per process when a check first connects
// (with the OpenSSL it is built on), so that no start of the programs pays for it.
class MosquittoLibrary {
public:
#define QX_DECLARE_FUNCTION(name) decltype(&::name) name = nullptr;
    QX_MOSQUITTO_FUNCTIONS(QX_DECLARE_FUNCTION)
#undef QX_DECLARE_FUNCTION

    // The loaded and initialised library, or nullptr with the reason in error.
    static const MosquittoLibrary *instance(QString *error = nullptr);

    // A libmosquitto result code in words.
    QString errorText(int code) const;

private:
    MosquittoLibrary() = default;
};
