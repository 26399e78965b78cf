/*
 * Maps each BrokerMessage to the index of its text in the text table and to the fixed code that
 * the JSON report carries. The table is a constexpr array whose position equals the enumerator's
 * value, so a lookup is a single index with no search. Two compile-time checks keep that true
 * whenever a message is added, removed or moved, and the public functions only read one field of
 * the row they find.
 */
#include "BrokerMessages.h"

#include <iterator>

namespace {
// One row of the table. It holds the message it belongs to, kept only so the order can be checked
// at compile time; the text index that BrokerReportText formats; and the code.
struct Entry {
    BrokerMessage message;
    int text;
    // A UTF-16 literal, read straight into a QString by code(). Codes stay the same whatever
    // language the texts are in, so scripts can match on them.
    const char16_t *code;
};

// In the order of the enumeration, so a message's entry is found by its value.
constexpr Entry entries[] = {
    {BrokerMessage::Heading, 515, u"heading"},
    {BrokerMessage::OwnClientId, 516, u"own-client-id"},
    {BrokerMessage::DeviceClientId, 517, u"device-client-id"},
    {BrokerMessage::GivenClientId, 518, u"given-client-id"},
    {BrokerMessage::RunsFromThisComputer, 504, u"runs-from-this-computer"},
    {BrokerMessage::ResultPassed, 531, u"result-passed"},
    {BrokerMessage::ResultWarnings, 532, u"result-warnings"},
    {BrokerMessage::ResultFailed, 533, u"result-failed"},
    {BrokerMessage::Canceled, 534, u"canceled"},
    {BrokerMessage::TimedOut, 535, u"timed-out"},
    {BrokerMessage::EarlierStepFailed, 536, u"earlier-step-failed"},
    {BrokerMessage::TlsOff, 537, u"tls-off"},
    {BrokerMessage::NoServer, 538, u"no-server"},
    {BrokerMessage::NotAsked, 539, u"not-asked"},
    {BrokerMessage::ServerEmpty, 540, u"server-empty"},
    {BrokerMessage::PortInvalid, 541, u"port-invalid"},
    {BrokerMessage::KeepAliveInvalid, 542, u"keep-alive-invalid"},
    {BrokerMessage::KeepAliveEmpty, 543, u"keep-alive-empty"},
    {BrokerMessage::ClientIdEmptyPersistent, 544, u"client-id-empty-persistent"},
    {BrokerMessage::ClientIdLong, 545, u"client-id-long"},
    {BrokerMessage::TopicHasWildcard, 546, u"topic-has-wildcard"},
    {BrokerMessage::SubscribeTopicMalformed, 547, u"subscribe-topic-malformed"},
    {BrokerMessage::TopicEmpty, 548, u"topic-empty"},
    {BrokerMessage::QosInvalid, 549, u"qos-invalid"},
    {BrokerMessage::PasswordWithoutUser, 550, u"password-without-user"},
    {BrokerMessage::RowOf, 551, u"row-of"},
    {BrokerMessage::PemEmpty, 552, u"pem-empty"},
    {BrokerMessage::NotACertificate, 553, u"not-a-certificate"},
    {BrokerMessage::CertificateExpired, 588, u"certificate-expired"},
    {BrokerMessage::CertificateNotYetValid, 589, u"certificate-not-yet-valid"},
    {BrokerMessage::CertificateExpiresSoon, 590, u"certificate-expires-soon"},
    {BrokerMessage::CertificateSummary, 591, u"certificate"},
    {BrokerMessage::NotAKey, 592, u"not-a-key"},
    {BrokerMessage::KeyPasswordWrong, 593, u"key-password-wrong"},
    {BrokerMessage::KeyDoesNotMatch, 594, u"key-does-not-match"},
    {BrokerMessage::TlsLibraryMissing, 595, u"tls-library-missing"},
    {BrokerMessage::TopicsIncomplete, 596, u"topics-incomplete"},
    {BrokerMessage::TopicsFromFile, 597, u"topics-from-file"},
    {BrokerMessage::Resolved, 598, u"resolved"},
    {BrokerMessage::NotResolved, 599, u"not-resolved"},
    {BrokerMessage::TcpConnected, 479, u"tcp-connected"},
    {BrokerMessage::TcpFailed, 480, u"tcp-failed"},
    {BrokerMessage::TlsSession, 481, u"tls-session"},
    {BrokerMessage::BrokerCertificate, 482, u"broker-certificate"},
    {BrokerMessage::ServerVerified, 483, u"server-verified"},
    {BrokerMessage::ServerAuthenticationOff, 484, u"server-authentication-off"},
    {BrokerMessage::ServerUntrusted, 485, u"server-untrusted"},
    {BrokerMessage::ServerExpired, 486, u"server-expired"},
    {BrokerMessage::ServerNotYetValid, 487, u"server-not-yet-valid"},
    {BrokerMessage::ServerWrongHost, 488, u"server-wrong-host"},
    {BrokerMessage::ServerVerifyFailed, 489, u"server-verify-failed"},
    {BrokerMessage::ClientCertificateAsked, 490, u"client-certificate-asked"},
    {BrokerMessage::ClientCertificateUnusable, 427, u"client-certificate-unusable"},
    {BrokerMessage::ClientCertificateRefused, 491, u"client-certificate-refused"},
    {BrokerMessage::HandshakeFailed, 492, u"handshake-failed"},
    {BrokerMessage::NotTls, 493, u"not-tls"},
    {BrokerMessage::NoAnswer, 494, u"no-answer"},
    {BrokerMessage::ConnectAccepted, 495, u"connect-accepted"},
    {BrokerMessage::ConnectRefused, 496, u"connect-refused"},
    {BrokerMessage::RefusedProtocolVersion, 497, u"refused-protocol-version"},
    {BrokerMessage::RefusedIdentifier, 498, u"refused-identifier"},
    {BrokerMessage::RefusedServerUnavailable, 499, u"refused-server-unavailable"},
    {BrokerMessage::RefusedBadUserNameOrPassword, 406, u"refused-bad-user-name-or-password"},
    {BrokerMessage::RefusedNotAuthorised, 407, u"refused-not-authorised"},
    {BrokerMessage::ConnectionClosed, 408, u"connection-closed"},
    {BrokerMessage::LibraryRefusedValues, 409, u"library-refused-values"},
    {BrokerMessage::KeepAliveRaised, 410, u"keep-alive-raised"},
    {BrokerMessage::MqttLibraryMissing, 411, u"mqtt-library-missing"},
    {BrokerMessage::SubscribeGranted, 412, u"subscribe-granted"},
    {BrokerMessage::SubscribeRefused, 413, u"subscribe-refused"},
    {BrokerMessage::SubscribeDowngraded, 414, u"subscribe-downgraded"},
    {BrokerMessage::SubscribeNotSent, 415, u"subscribe-not-sent"},
    {BrokerMessage::SubscribeProvesLittle, 416, u"subscribe-proves-little"},
    {BrokerMessage::NoSubscribeRules, 417, u"no-subscribe-rules"},
    {BrokerMessage::MessagePublished, 418, u"message-published"},
    {BrokerMessage::ConnectionMessageOff, 419, u"connection-message-off"},
    {BrokerMessage::MessageFailed, 420, u"message-failed"},
    {BrokerMessage::Disconnected, 421, u"disconnected"},
    {BrokerMessage::DisconnectFailed, 422, u"disconnect-failed"},
    {BrokerMessage::ConnectionLost, 423, u"connection-lost"},
    {BrokerMessage::On, 424, u"on"},
    {BrokerMessage::Off, 425, u"off"},
    {BrokerMessage::None, 426, u"none"},
};
// Counts the entries against the last enumerator, None. A message added to the enumeration without
// a row, or a row too many, stops the build.
static_assert(std::size(entries) == static_cast<size_t>(BrokerMessage::None) + 1, "one entry per message");

// Evaluated by the compiler: each row must sit at the index of its own message. For example,
// entries[5] must be ResultPassed, whose value is 5.
constexpr bool inOrder()
{
    for (size_t i = 0; i < std::size(entries); ++i) {
        if (static_cast<size_t>(entries[i].message) != i)
            return false;
    }
    return true;
}
static_assert(inOrder(), "entries in the order of the enumeration");

// Indexes directly by the enumerator's value. The two checks make this the right row for every
// enumerator, so callers must pass a real enumerator and not a value cast from an arbitrary
// integer.
const Entry &entry(BrokerMessage message)
{
    return entries[static_cast<size_t>(message)];
}
}

int BrokerMessages::text(BrokerMessage message)
{
    return entry(message).text;
}

// Builds a new QString from the null-terminated UTF-16 literal on each call. For example,
// PortInvalid gives port-invalid.
QString BrokerMessages::code(BrokerMessage message)
{
    return QString::fromUtf16(entry(message).code);
}
