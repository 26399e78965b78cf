#pragma once

#include <QString>

// Everything a broker check can say. Each message is a text of the parameters window's block of
// the text table, with %1, %2 ... for the words the check supplies, and a fixed code that the
// JSON report carries for scripts.
enum class BrokerMessage {
    // The report's frame.
    Heading, // %1 host, %2 port
    OwnClientId, // %1 client id
    DeviceClientId,
    GivenClientId,
    RunsFromThisComputer,
    ResultPassed,
    ResultWarnings,
    ResultFailed,
    Canceled,
    TimedOut, // %1 seconds
    // Steps that did not run.
    EarlierStepFailed,
    TlsOff,
    NoServer,
    NotAsked,
    // The values, offline.
    ServerEmpty,
    PortInvalid, // %1 text
    KeepAliveInvalid, // %1 text
    KeepAliveEmpty,
    ClientIdEmptyPersistent,
    ClientIdLong, // %1 characters
    TopicHasWildcard, // %1 where, %2 topic
    SubscribeTopicMalformed, // %1 where, %2 topic
    TopicEmpty, // %1 topic field, %2 check box
    QosInvalid, // %1 where, %2 text
    PasswordWithoutUser,
    RowOf, // %1 row, %2 tab
    PemEmpty, // %1 field
    NotACertificate, // %1 field
    CertificateExpired, // %1 field, %2 date
    CertificateNotYetValid, // %1 field, %2 date
    CertificateExpiresSoon, // %1 field, %2 date
    CertificateSummary, // %1 field, %2 subject, %3 issuer, %4 from, %5 to
    NotAKey,
    KeyPasswordWrong,
    KeyDoesNotMatch,
    TlsLibraryMissing, // %1 reason
    TopicsIncomplete, // %1 message
    TopicsFromFile,
    // Name resolution and TCP.
    Resolved, // %1 host, %2 addresses
    NotResolved, // %1 host, %2 reason
    TcpConnected, // %1 address, %2 port, %3 ms
    TcpFailed, // %1 host, %2 port, %3 reason
    // TLS.
    TlsSession, // %1 protocol, %2 cipher
    BrokerCertificate, // %1 position, %2 subject, %3 issuer, %4 from, %5 to
    ServerVerified,
    ServerAuthenticationOff,
    ServerUntrusted, // %1 reason
    ServerExpired, // %1 date
    ServerNotYetValid, // %1 date
    ServerWrongHost, // %1 host
    ServerVerifyFailed, // %1 reason
    ClientCertificateAsked,
    ClientCertificateUnusable,
    ClientCertificateRefused, // %1 reason
    HandshakeFailed, // %1 reason
    NotTls,
    NoAnswer,
    // MQTT.
    ConnectAccepted, // %1 clean session, %2 keep-alive, %3 will, %4 user name
    ConnectRefused, // %1 reason
    RefusedProtocolVersion,
    RefusedIdentifier,
    RefusedServerUnavailable,
    RefusedBadUserNameOrPassword,
    RefusedNotAuthorised,
    ConnectionClosed, // %1 reason
    LibraryRefusedValues, // %1 reason
    KeepAliveRaised, // %1 seconds
    MqttLibraryMissing, // %1 reason
    // Subscribe rules.
    SubscribeGranted, // %1 where, %2 topic, %3 QoS
    SubscribeRefused, // %1 where, %2 topic
    SubscribeDowngraded, // %1 where, %2 topic, %3 granted, %4 asked
    SubscribeNotSent, // %1 where, %2 topic
    SubscribeProvesLittle,
    NoSubscribeRules,
    // The connection message and the end.
    MessagePublished, // %1 bytes, %2 topic, %3 retained
    ConnectionMessageOff,
    MessageFailed, // %1 reason
    Disconnected,
    DisconnectFailed, // %1 reason
    ConnectionLost, // %1 reason
    // Words.
    On,
    Off,
    None,
};

namespace BrokerMessages {
// The index of the message's text in the text table.
int text(BrokerMessage message);
// The message's code in the JSON report, e.g. "port-invalid".
QString code(BrokerMessage message);
}
