/*
 * Checks the broker values of a BrokerCheckInput without the network and gathers every finding in
 * the one BrokerStepReport of the Values step. run goes in turn through server and port,
 * keep-alive, client id and login, the publish topics, the subscribe rules and, when TLS is on,
 * the certificates and the client key. A failure never stops the later checks, so one run names
 * every problem at once. Besides the findings it hands back the parsed port and keep-alive and,
 * per subscription, whether it can be sent, so later steps need not read the texts again.
 */
#include "BrokerValueCheck.h"

#include "core/base/IntegerReading.h"
#include "core/broker/BrokerCheckInput.h"
#include "core/broker/PemMaterial.h"
#include "core/broker/TlsLibrary.h"

using namespace Qt::StringLiterals;

namespace {
// Captions of the parameters window the findings name fields by.
constexpr int willTopicText = 441;
constexpr int willFlagText = 439;
constexpr int willQosText = 447;
constexpr int connectionTopicText = 4228;
constexpr int publishOnConnectionText = 4226;
constexpr int reprogramTopicText = 4238;
constexpr int reprogramEnableText = 4236;
constexpr int serverCertificateText = 559;
constexpr int clientCertificateText = 563;
constexpr int clientKeyText = 565;
// MQTT 3.1.1 asks brokers to accept client ids of up to 23 characters; longer ones may be refused.
constexpr int longestSafeClientId = 23;
// A certificate warns when notAfter falls within this many days: with notAfter 10 days after now,
// now plus 30 days lies past it, so the certificate warns.
constexpr int expiryWarningDays = 30;

BrokerArgument plain(const QString &text)
{
    return BrokerArgument::plain(text);
}

// The dates of the certificates of a field: the first that is out of date fails, one that
// expires soon warns.
void checkDates(BrokerStepReport &step, const TlsLibrary &tls, const std::vector<PemMaterial::Certificate> &certificates,
                int field, const QDateTime &now)
{
    // Every certificate gets its summary line, then at most one date finding, tested in this
    // order: expired, not yet valid, expiring soon. A date that could not be read (invalid) skips
    // each test that needs it.
    for (const PemMaterial::Certificate &certificate : certificates) {
        const PemMaterial::Description about = PemMaterial::describe(tls, certificate.get());
        const BrokerArgument where = BrokerArgument::fromText(field);
        step.info(BrokerMessage::CertificateSummary,
                  {where, plain(about.subject), plain(about.issuer), plain(PemMaterial::dateText(about.notBefore)),
                   plain(PemMaterial::dateText(about.notAfter))});
        if (about.notAfter.isValid() && about.notAfter < now)
            step.fail(BrokerMessage::CertificateExpired, {where, plain(PemMaterial::dateText(about.notAfter))});
        else if (about.notBefore.isValid() && about.notBefore > now)
            step.fail(BrokerMessage::CertificateNotYetValid, {where, plain(PemMaterial::dateText(about.notBefore))});
        else if (about.notAfter.isValid() && about.notAfter < now.addDays(expiryWarningDays))
            step.warn(BrokerMessage::CertificateExpiresSoon, {where, plain(PemMaterial::dateText(about.notAfter))});
    }
}

std::vector<PemMaterial::Certificate> certificatesOf(BrokerStepReport &step, const TlsLibrary &tls, const QString &pem,
                                               int field, const QDateTime &now)
{
    // Text of only whitespace counts as empty and stops here, so no parsing is tried and no date
    // is checked.
    if (pem.trimmed().isEmpty()) {
        step.fail(BrokerMessage::PemEmpty, {BrokerArgument::fromText(field)});
        return {};
    }
    std::vector<PemMaterial::Certificate> certificates = PemMaterial::readCertificates(tls, pem);
    // Nothing readable as a certificate fails the field; checkDates then gets an empty list and
    // adds nothing.
    if (certificates.empty())
        step.fail(BrokerMessage::NotACertificate, {BrokerArgument::fromText(field)});
    checkDates(step, tls, certificates, field, now);
    return certificates;
}

void checkTls(BrokerStepReport &step, const BrokerCheckInput &input, const QDateTime &now)
{
    QString missing;
    // Without the TLS library no certificate or key can be read, so the whole TLS part becomes one
    // warning with the reason and is skipped.
    const TlsLibrary *tls = TlsLibrary::instance(&missing);
    if (!tls) {
        step.warn(BrokerMessage::TlsLibraryMissing, {plain(missing)});
        return;
    }
    // The server certificates are read only for their findings; the list is not kept.
    if (input.serverAuthentication)
        certificatesOf(step, *tls, input.serverCertificate, serverCertificateText, now);
    if (!input.clientAuthentication)
        return;
    const std::vector<PemMaterial::Certificate> client
        = certificatesOf(step, *tls, input.clientCertificate, clientCertificateText, now);
    // An empty key ends the check before reading, so no key-match test runs.
    if (input.clientKey.trimmed().isEmpty()) {
        step.fail(BrokerMessage::PemEmpty, {BrokerArgument::fromText(clientKeyText)});
        return;
    }
    const PemMaterial::KeyReading key = PemMaterial::readKey(*tls, input.clientKey, input.clientKeyPassword);
    // The key is matched only against the first certificate of the client field, and only when
    // that field held at least one; any return other than 1 counts as no match.
    if (key.outcome == PemMaterial::KeyOutcome::NotAKey)
        step.fail(BrokerMessage::NotAKey);
    else if (key.outcome == PemMaterial::KeyOutcome::WrongPassword)
        step.fail(BrokerMessage::KeyPasswordWrong);
    else if (!client.empty() && tls->X509_check_private_key(client.front().get(), key.key.get()) != 1)
        step.fail(BrokerMessage::KeyDoesNotMatch);
    // Empties OpenSSL's error queue of this thread, so errors left by reading the PEM texts do not
    // surface in a later OpenSSL call.
    tls->ERR_clear_error();
}

// A topic the device publishes to: it must be there when its switch is on, and hold no wildcard.
void checkPublishTopic(BrokerStepReport &step, const QString &topic, BrokerArgument where, int switchText)
{
    // A switchText of 0 marks a topic without a switch, the publish rules: an empty one then gets
    // no finding, as hasWildcard is false on empty text.
    if (topic.isEmpty() && switchText)
        step.fail(BrokerMessage::TopicEmpty, {where, BrokerArgument::fromText(switchText)});
    else if (BrokerValueCheck::hasWildcard(topic))
        step.fail(BrokerMessage::TopicHasWildcard, {where, plain(topic)});
}
}

bool BrokerValueCheck::hasWildcard(QStringView topic)
{
    return topic.contains(u'+') || topic.contains(u'#');
}

bool BrokerValueCheck::isWellFormedFilter(QStringView topic)
{
    // An empty filter is malformed; a lone "/" splits into two empty levels and passes.
    if (topic.isEmpty())
        return false;
    const QList<QStringView> levels = topic.split(u'/');
    for (qsizetype index = 0; index < levels.size(); ++index) {
        const QStringView level = levels.at(index);
        // Example: "a/+/b" and "a/#" pass; "a/b+" fails here, and "#/a" fails on the next test
        // because # is not the last level.
        if (level.contains(u'+') && level != u"+")
            return false;
        if (level.contains(u'#') && (level != u"#" || index != levels.size() - 1))
            return false;
    }
    return true;
}

int BrokerValueCheck::qosOf(QStringView text)
{
    const std::optional<qint32> qos = readInteger(text);
    // Anything readInteger cannot read, and any number outside 0 to 2 such as "3", gives -1, which
    // callers take as an invalid QoS.
    return qos && *qos >= 0 && *qos <= 2 ? *qos : -1;
}

BrokerValueCheck BrokerValueCheck::run(const BrokerCheckInput &input, const QDateTime &now)
{
    BrokerValueCheck result;
    BrokerStepReport &step = result.step;
    step.step = BrokerStep::Values;

    const bool hasServer = !input.server.trimmed().isEmpty();
    if (!hasServer)
        step.fail(BrokerMessage::ServerEmpty);
    const std::optional<qint32> port = readInteger(input.portText);
    // Example: "0" and "70000" fail this range and leave port at 0; "1883" gives 1883.
    const bool portUsable = port && *port >= 1 && *port <= 65535;
    if (!portUsable)
        step.fail(BrokerMessage::PortInvalid, {plain(input.portText)});
    result.serverUsable = hasServer && portUsable;
    result.port = portUsable ? quint16(*port) : 0;

    // An empty keep-alive only warns and leaves keepAlive at 0; a filled one must be an integer
    // from 0 to 65535 or it fails.
    if (input.keepAliveText.isEmpty()) {
        step.warn(BrokerMessage::KeepAliveEmpty);
    } else {
        const std::optional<qint32> keepAlive = readInteger(input.keepAliveText);
        if (keepAlive && *keepAlive >= 0 && *keepAlive <= 65535)
            result.keepAlive = *keepAlive;
        else
            step.fail(BrokerMessage::KeepAliveInvalid, {plain(input.keepAliveText)});
    }

    if (input.clientId.isEmpty() && !input.cleanSession)
        step.fail(BrokerMessage::ClientIdEmptyPersistent);
    // Example: a 30-character id warns with the number 30; one of 23 characters passes.
    if (input.clientId.size() > longestSafeClientId)
        step.warn(BrokerMessage::ClientIdLong, {BrokerArgument::number(input.clientId.size())});
    if (input.userName.isEmpty() && !input.password.isEmpty())
        step.warn(BrokerMessage::PasswordWithoutUser);

    if (input.willFlag) {
        checkPublishTopic(step, input.willTopic, BrokerArgument::fromText(willTopicText), willFlagText);
        if (input.willQos < 0 || input.willQos > 2)
            step.fail(BrokerMessage::QosInvalid, {BrokerArgument::fromText(willQosText), plain(QString())});
    }
    if (input.publishOnConnection)
        checkPublishTopic(step, input.connectionTopic, BrokerArgument::fromText(connectionTopicText), publishOnConnectionText);
    // Publish rules pass 0 as the switch, so only a wildcard fails them.
    for (const BrokerTopic &rule : input.publishTopics)
        checkPublishTopic(step, rule.topic, rule.where(), 0);

    for (const BrokerTopic &subscription : input.subscriptions) {
        bool sendable = true;
        // Row 0 stands for the reprogram topic: empty there is named by its own caption and enable
        // switch, while an empty topic in any other row fails isWellFormedFilter instead.
        if (subscription.row == 0 && subscription.topic.isEmpty()) {
            step.fail(BrokerMessage::TopicEmpty,
                      {BrokerArgument::fromText(reprogramTopicText), BrokerArgument::fromText(reprogramEnableText)});
            sendable = false;
        } else if (!isWellFormedFilter(subscription.topic)) {
            step.fail(BrokerMessage::SubscribeTopicMalformed, {subscription.where(), plain(subscription.topic)});
            sendable = false;
        }
        // The QoS is checked even when the topic already failed, so one rule can carry two
        // findings.
        if (qosOf(subscription.qosText) < 0) {
            step.fail(BrokerMessage::QosInvalid, {subscription.where(), plain(subscription.qosText)});
            sendable = false;
        }
        // One entry per subscription in input order, so index i here matches subscription i.
        result.subscriptionSendable.append(sendable);
    }
    if (!input.topicsProblem.isEmpty())
        step.warn(BrokerMessage::TopicsIncomplete, {plain(input.topicsProblem)});

    if (input.tls)
        checkTls(step, input, now.isValid() ? now : QDateTime::currentDateTimeUtc());
    return result;
}
