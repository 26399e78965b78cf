/*
 * Runs the MQTT steps of a check on one libmosquitto client that connect creates; subscribe,
 * publish and disconnect expect that client, and the destructor frees it. mosquitto_new gets this
 * session as user data, so the static callbacks find it and record what arrived: the CONNACK, a
 * disconnect, SUBACK codes, the publish confirmation and OpenSSL's reason. Each step sends its
 * request and then calls pump, which runs mosquitto_loop in slices until a test on those fields
 * holds. The loop runs only in the caller's thread, inside pump and the destructor, so callbacks
 * never overlap a step. The first loss code is kept across steps for lostReason.
 */
#include "MqttSession.h"

#include "core/broker/BrokerCheckInput.h"
#include "core/broker/BrokerValueCheck.h"
#include "core/broker/MosquittoLibrary.h"
#include "core/broker/TlsContext.h"

#include <QElapsedTimer>

#include <cerrno>

using namespace Qt::StringLiterals;

namespace {
// The longest single wait inside mosquitto_loop, so a cancel is noticed within about this time.
constexpr int sliceMs = 50;
// The shortest keep-alive the client library sends.
constexpr int shortestKeepAlive = 5;
// The wait for a last DISCONNECT to go out after a cancel or a time-out.
constexpr int farewellMs = 300;
// The texts of the CONNACK refusals of MQTT 3.1.1, codes 1 to 5.
constexpr BrokerMessage refusals[] = {
    BrokerMessage::RefusedProtocolVersion, BrokerMessage::RefusedIdentifier, BrokerMessage::RefusedServerUnavailable,
    BrokerMessage::RefusedBadUserNameOrPassword, BrokerMessage::RefusedNotAuthorised,
};

BrokerArgument plain(const QString &text)
{
    return BrokerArgument::plain(text);
}

BrokerArgument onOff(bool on)
{
    return BrokerArgument::fromText(BrokerMessages::text(on ? BrokerMessage::On : BrokerMessage::Off));
}
}

MqttSession::MqttSession(const MosquittoLibrary &library, const std::atomic_bool &canceled, QDeadlineTimer deadline)
    : m_library(library)
    , m_canceled(canceled)
    , m_deadline(deadline)
{
}

MqttSession::~MqttSession()
{
    if (!m_client)
        return;
    if (m_connected && !m_disconnected) {
        // The check was cut short: DISCONNECT all the same, or the broker publishes the will.
        m_library.mosquitto_disconnect(m_client);
        // The farewell has its own short deadline, apart from the check's deadline, which may
        // already be past.
        const QDeadlineTimer farewell(farewellMs);
        while (!m_disconnected && !farewell.hasExpired()) {
            // A loop error means the connection is gone, so there is nothing left to wait for.
            if (m_library.mosquitto_loop(m_client, sliceMs, 1) != MOSQ_ERR_SUCCESS)
                break;
        }
    }
    m_library.mosquitto_destroy(m_client);
}

void MqttSession::onConnect(mosquitto *, void *session, int code)
{
    auto *self = static_cast<MqttSession *>(session);
    self->m_connackReceived = true;
    self->m_connackCode = code;
    // A nonzero CONNACK code is a refusal: the CONNACK counts as received but the session is not
    // connected.
    self->m_connected = code == 0;
}

void MqttSession::onDisconnect(mosquitto *, void *session, int code)
{
    auto *self = static_cast<MqttSession *>(session);
    self->m_disconnected = true;
    // A nonzero code marks an unexpected loss; only the first loss code is kept, so a later one
    // cannot hide why the connection first went.
    if (code != 0 && self->m_lostCode == 0)
        self->m_lostCode = code;
}

void MqttSession::onSubscribe(mosquitto *, void *session, int messageId, int count, const int *granted)
{
    auto *self = static_cast<MqttSession *>(session);
    // SUBACKs for message ids this session is not waiting on are ignored.
    const auto pending = self->m_pendingSubscriptions.constFind(messageId);
    if (pending == self->m_pendingSubscriptions.cend())
        return;
    // One code per topic, in the order of the SUBSCRIBE; a missing one counts as refused.
    const QList<int> &subscriptions = pending.value();
    for (qsizetype index = 0; index < subscriptions.size(); ++index)
        self->m_granted.insert(subscriptions.at(index), index < count ? granted[index] : 0x80);
    // Removing the entry lets m_pendingSubscriptions run empty, which ends the wait in subscribe.
    self->m_pendingSubscriptions.erase(pending);
}

void MqttSession::onPublish(mosquitto *, void *session, int messageId)
{
    auto *self = static_cast<MqttSession *>(session);
    if (messageId == self->m_publishId)
        self->m_published = true;
}

void MqttSession::onLog(mosquitto *, void *session, int level, const char *line)
{
    // Only OpenSSL's reasons are kept: the library's other lines are of no use to the user, and
    // none of them ever reaches a log or the terminal.
    if (level != MOSQ_LOG_ERR || !line)
        return;
    const QString text = QString::fromUtf8(line);
    if (!text.startsWith(u"OpenSSL Error"_s))
        return;
    auto *self = static_cast<MqttSession *>(session);
    // "OpenSSL Error[0]: error:0A000086:SSL routines::certificate verify failed"
    const qsizetype reason = text.lastIndexOf(u':');
    self->m_tlsReason = text.mid(reason + 1).trimmed();
}

MqttSession::Pump MqttSession::pump(const std::function<bool()> &done, QDeadlineTimer until)
{
    while (!done()) {
        if (m_canceled.load())
            return Pump::Canceled;
        if (until.hasExpired())
            return Pump::TimedOut;
        // Each slice is at most sliceMs and no longer than the time left: with 20 ms left the loop
        // waits 20 ms, and qMax keeps it at no less than 1 ms.
        const int slice = int(qMin<qint64>(sliceMs, until.remainingTime()));
        // Cleared so that errno after a failing loop belongs to this call, for lostReason to put
        // into words.
        errno = 0;
        const int code = m_library.mosquitto_loop(m_client, qMax(1, slice), 1);
        if (code != MOSQ_ERR_SUCCESS) {
            // A loop error after the awaited event already arrived, such as the broker closing
            // right after its answer, still counts as done.
            if (done())
                return Pump::Done;
            m_lostErrno = errno;
            if (m_lostCode == 0)
                m_lostCode = code;
            m_connected = false;
            return Pump::Lost;
        }
    }
    return Pump::Done;
}

QString MqttSession::lostReason() const
{
    // Order of reasons: OpenSSL's first, then the system error text for a socket error, then
    // libmosquitto's text; with no code recorded it reports a lost connection.
    if (!m_tlsReason.isEmpty())
        return m_tlsReason;
    if (m_lostCode == MOSQ_ERR_ERRNO && m_lostErrno != 0)
        return qt_error_string(m_lostErrno);
    return m_library.errorText(m_lostCode == 0 ? MOSQ_ERR_CONN_LOST : m_lostCode);
}

void MqttSession::addInterruption(BrokerStepReport &step, Pump result)
{
    // Done and Canceled add no finding here.
    if (result == Pump::TimedOut)
        step.fail(BrokerMessage::NoAnswer);
    else if (result == Pump::Lost)
        step.fail(BrokerMessage::ConnectionLost, {plain(lostReason())});
}

BrokerStepReport MqttSession::connect(const BrokerCheckInput &input, const Connection &connection, TlsContext *tls)
{
    BrokerStepReport step;
    step.step = BrokerStep::MqttConnect;
    m_tls = tls;
    if (connection.clientId.isEmpty() && !connection.cleanSession) {
        // MQTT 3.1.1 allows no such session; the client library refuses to send it.
        step.fail(BrokerMessage::ClientIdEmptyPersistent);
        return step;
    }
    const QByteArray clientId = connection.clientId.toUtf8();
    // An empty id goes as a null pointer rather than an empty string; this session becomes the
    // user data every callback receives.
    m_client = m_library.mosquitto_new(clientId.isEmpty() ? nullptr : clientId.constData(), connection.cleanSession, this);
    if (!m_client) {
        step.fail(BrokerMessage::LibraryRefusedValues, {plain(qt_error_string(errno))});
        return step;
    }
    // The CONNECT follows MQTT 3.1.1, the version whose refusal codes the refusals table lists.
    m_library.mosquitto_int_option(m_client, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
    // One SUBSCRIBE per rule goes out at once, not held back until the broker acknowledges the
    // one before (which a delayed acknowledgement can keep for 40 ms).
    m_library.mosquitto_int_option(m_client, MOSQ_OPT_TCP_NODELAY, 1);
    m_library.mosquitto_connect_callback_set(m_client, onConnect);
    m_library.mosquitto_disconnect_callback_set(m_client, onDisconnect);
    m_library.mosquitto_subscribe_callback_set(m_client, onSubscribe);
    m_library.mosquitto_publish_callback_set(m_client, onPublish);
    m_library.mosquitto_log_callback_set(m_client, onLog);
    if (tls) {
        // The TlsContext's own SSL_CTX is used, and SSL_CTX_WITH_DEFAULTS set to 0 keeps
        // libmosquitto from laying its own defaults over it.
        m_library.mosquitto_void_option(m_client, MOSQ_OPT_SSL_CTX, tls->context());
        m_library.mosquitto_int_option(m_client, MOSQ_OPT_SSL_CTX_WITH_DEFAULTS, 0);
    }

    int code = MOSQ_ERR_SUCCESS;
    // A password without a user name cannot be sent in MQTT 3.1.1; the values step says so.
    if (!input.userName.isEmpty()) {
        const QByteArray user = input.userName.toUtf8();
        const QByteArray password = input.password.toUtf8();
        // An empty password goes as null, so the user name is sent without a password.
        code = m_library.mosquitto_username_pw_set(m_client, user.constData(), password.isEmpty() ? nullptr : password.constData());
    }
    if (code == MOSQ_ERR_SUCCESS && input.willFlag) {
        const QByteArray topic = input.willTopic.toUtf8();
        const QByteArray payload = input.willMessage.toUtf8();
        code = m_library.mosquitto_will_set(m_client, topic.constData(), int(payload.size()), payload.constData(),
                                            input.willQos, input.willRetained);
    }
    if (code != MOSQ_ERR_SUCCESS) {
        step.fail(BrokerMessage::LibraryRefusedValues, {plain(m_library.errorText(code))});
        return step;
    }

    int keepAlive = connection.keepAlive;
    // Keep-alive 0 stays 0; 1 to 4 are raised, so 3 warns with 3 and the CONNECT carries 5.
    if (keepAlive > 0 && keepAlive < shortestKeepAlive) {
        step.warn(BrokerMessage::KeepAliveRaised, {BrokerArgument::number(keepAlive)});
        keepAlive = shortestKeepAlive;
    }

    QElapsedTimer clock;
    clock.start();
    const QByteArray host = connection.host.toUtf8();
    errno = 0;
    // This only starts the connection; the CONNACK arrives during pump. A failure here is stored
    // like a loss, with this call's errno, so lostReason can name it.
    code = m_library.mosquitto_connect_async(m_client, host.constData(), connection.port, keepAlive);
    if (code != MOSQ_ERR_SUCCESS) {
        m_lostCode = code;
        m_lostErrno = errno;
        step.fail(BrokerMessage::ConnectionClosed, {plain(lostReason())});
        return step;
    }
    const Pump result = pump([this] { return m_connackReceived; }, m_deadline);
    step.elapsedMs = clock.elapsed();
    // A cancel leaves the step without a finding.
    if (result == Pump::Canceled)
        return step;
    if (result == Pump::TimedOut) {
        step.fail(BrokerMessage::NoAnswer);
        return step;
    }
    if (!m_connackReceived) {
        // With no CONNACK, a server that asked for a client certificate when none was configured
        // is the likelier cause, so the TlsContext supplies that finding instead.
        if (tls && tls->observations().clientCertificateAsked && !tls->hasClientCertificate())
            step.fail(tls->missingClientCertificate());
        else
            step.fail(BrokerMessage::ConnectionClosed, {plain(lostReason())});
        return step;
    }
    if (m_connackCode != 0) {
        // Codes 1 to 5 map to refusals[code - 1], so 4 gives RefusedBadUserNameOrPassword; any
        // other code is shown as its number.
        const BrokerArgument reason = m_connackCode >= 1 && m_connackCode <= 5
            ? BrokerArgument::fromText(BrokerMessages::text(refusals[m_connackCode - 1]))
            : BrokerArgument::number(m_connackCode);
        step.fail(BrokerMessage::ConnectRefused, {reason});
        return step;
    }
    step.info(BrokerMessage::ConnectAccepted,
              {onOff(connection.cleanSession), BrokerArgument::number(keepAlive), onOff(input.willFlag),
               input.userName.isEmpty() ? BrokerArgument::fromText(BrokerMessages::text(BrokerMessage::None))
                                        : plain(input.userName)});
    return step;
}

BrokerStepReport MqttSession::subscribe(const QList<BrokerTopic> &subscriptions, const QList<bool> &sendable)
{
    BrokerStepReport step;
    step.step = BrokerStep::Subscribe;
    step.info(BrokerMessage::TopicsFromFile);
    if (subscriptions.isEmpty()) {
        step.info(BrokerMessage::NoSubscribeRules);
        return step;
    }
    QElapsedTimer clock;
    clock.start();
    // Both tables are emptied so answers from an earlier call cannot count for this one.
    m_pendingSubscriptions.clear();
    m_granted.clear();
    QHash<int, QString> refusedBeforeSending;
    // Sendable subscriptions are grouped by QoS, one SUBSCRIBE per non-empty group; a missing
    // sendable entry reads as false, so such an index is never sent.
    for (int qos = 0; qos <= 2; ++qos) {
        QList<int> group;
        QList<QByteArray> topics;
        for (qsizetype index = 0; index < subscriptions.size(); ++index) {
            if (sendable.value(index) && BrokerValueCheck::qosOf(subscriptions.at(index).qosText) == qos) {
                group.append(int(index));
                topics.append(subscriptions.at(index).topic.toUtf8());
            }
        }
        if (group.isEmpty())
            continue;
        // The library takes an array of char pointers; they point into topics, which lives until
        // this group is done.
        QList<char *> pointers;
        for (QByteArray &topic : topics)
            pointers.append(topic.data());
        int messageId = 0;
        int code = m_library.mosquitto_subscribe_multiple(m_client, &messageId, int(pointers.size()), pointers.data(), qos,
                                                          0, nullptr);
        if (code == MOSQ_ERR_SUCCESS) {
            // The message id maps to the group's subscription indexes in topic order, the order
            // onSubscribe reads the codes in.
            m_pendingSubscriptions.insert(messageId, group);
            continue;
        }
        // The library refuses the whole list for one topic it cannot send: find that one.
        for (qsizetype member = 0; member < group.size() && code != MOSQ_ERR_NO_CONN && code != MOSQ_ERR_CONN_LOST; ++member) {
            code = m_library.mosquitto_subscribe(m_client, &messageId, topics.at(member).constData(), qos);
            if (code == MOSQ_ERR_SUCCESS)
                m_pendingSubscriptions.insert(messageId, {group.at(member)});
            else
                refusedBeforeSending.insert(group.at(member), m_library.errorText(code));
        }
    }
    // The wait ends when every SUBSCRIBE sent has its SUBACK, or on cancel, deadline or loss.
    const Pump result = pump([this] { return m_pendingSubscriptions.isEmpty(); }, m_deadline);
    step.elapsedMs = clock.elapsed();
    if (result == Pump::Canceled)
        return step;

    bool anyGranted = false;
    for (qsizetype index = 0; index < subscriptions.size(); ++index) {
        const BrokerTopic &subscription = subscriptions.at(index);
        const BrokerArgument where = subscription.where();
        const BrokerArgument topic = plain(subscription.topic);
        const auto granted = m_granted.constFind(int(index));
        // Not sent fails; no answer is skipped; a code above 2, such as 0x80, is a refusal;
        // otherwise the granted QoS is compared with the one asked, so asked 2 and granted 1
        // warns.
        if (!sendable.value(index) || refusedBeforeSending.contains(int(index))) {
            step.fail(BrokerMessage::SubscribeNotSent, {where, topic});
        } else if (granted == m_granted.cend()) {
            continue; // no answer: the interruption below says why
        } else if (granted.value() > 2) {
            step.fail(BrokerMessage::SubscribeRefused, {where, topic});
        } else {
            anyGranted = true;
            const int asked = BrokerValueCheck::qosOf(subscription.qosText);
            if (granted.value() < asked)
                step.warn(BrokerMessage::SubscribeDowngraded,
                          {where, topic, BrokerArgument::number(granted.value()), BrokerArgument::number(asked)});
            else
                step.info(BrokerMessage::SubscribeGranted, {where, topic, BrokerArgument::number(granted.value())});
        }
    }
    // A time-out or loss comes after the per-rule lines and accounts for the rules that got no
    // answer.
    addInterruption(step, result);
    if (anyGranted)
        step.info(BrokerMessage::SubscribeProvesLittle);
    return step;
}

BrokerStepReport MqttSession::publish(const QString &topic, const QString &payload, bool retained)
{
    BrokerStepReport step;
    step.step = BrokerStep::ConnectionMessage;
    QElapsedTimer clock;
    clock.start();
    const QByteArray topicBytes = topic.toUtf8();
    const QByteArray payloadBytes = payload.toUtf8();
    // Reset before publishing; mosquitto_publish fills m_publishId before pump runs any callback,
    // so onPublish can only match this message.
    m_published = false;
    // QoS 0, as the device publishes it.
    const int code = m_library.mosquitto_publish(m_client, &m_publishId, topicBytes.constData(), int(payloadBytes.size()),
                                                 payloadBytes.constData(), 0, retained);
    if (code != MOSQ_ERR_SUCCESS) {
        step.fail(BrokerMessage::MessageFailed, {plain(m_library.errorText(code))});
        return step;
    }
    const Pump result = pump([this] { return m_published; }, m_deadline);
    step.elapsedMs = clock.elapsed();
    // Cancel, time-out and loss go to addInterruption, which adds nothing for a cancel.
    if (result == Pump::Done)
        step.info(BrokerMessage::MessagePublished, {BrokerArgument::number(payloadBytes.size()), plain(topic), onOff(retained)});
    else
        addInterruption(step, result);
    return step;
}

BrokerStepReport MqttSession::disconnect()
{
    BrokerStepReport step;
    step.step = BrokerStep::Disconnect;
    QElapsedTimer clock;
    clock.start();
    const int code = m_library.mosquitto_disconnect(m_client);
    if (code != MOSQ_ERR_SUCCESS) {
        step.fail(BrokerMessage::DisconnectFailed, {plain(m_library.errorText(code))});
        return step;
    }
    const Pump result = pump([this] { return m_disconnected; }, m_deadline);
    step.elapsedMs = clock.elapsed();
    if (result == Pump::Canceled)
        return step;
    // Success needs the disconnect callback and no loss recorded anywhere in the session, so a
    // loss from an earlier step fails this one with that reason.
    if (m_disconnected && m_lostCode == 0) {
        m_connected = false;
        step.info(BrokerMessage::Disconnected);
    } else if (result == Pump::TimedOut) {
        step.fail(BrokerMessage::NoAnswer);
    } else {
        step.fail(BrokerMessage::DisconnectFailed, {plain(lostReason())});
    }
    return step;
}
