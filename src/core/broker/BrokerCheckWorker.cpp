/*
 * Runs a broker check's steps in order on one thread and hands each step's report to the sink as
 * soon as it ends. Offline value checks come first. A NetworkProbe then resolves the host, opens
 * TCP and, when TLS is on, does the handshake with a TlsContext that is kept for the MQTT session.
 * After the probe closes, an MqttSession connects to the address the probe reached, subscribes,
 * may publish the connection message and disconnects. A failure, or a library that cannot be
 * loaded, ends the run, and the remaining steps are reported as not run.
 */
#include "BrokerCheckWorker.h"

#include "core/broker/BrokerValueCheck.h"
#include "core/broker/MosquittoLibrary.h"
#include "core/broker/MqttSession.h"
#include "core/broker/NetworkProbe.h"
#include "core/broker/TlsContext.h"
#include "core/broker/TlsLibrary.h"

#include <optional>

BrokerCheckWorker::BrokerCheckWorker(BrokerCheckInput input, BrokerCheckOptions options, QString clientId)
    : m_input(std::move(input))
    , m_options(std::move(options))
    , m_clientId(std::move(clientId))
{
}

void BrokerCheckWorker::run(QDeadlineTimer deadline, const std::atomic_bool &canceled, const StepSink &sink) const
{
    // The first step not yet reported. Both report and the values step move it on, and
    // remainingNotRun starts from it.
    int next = 0;
    // Reports a step unless the check was canceled meanwhile; false when the check goes no further.
    const auto report = [&](const BrokerStepReport &step) {
        // Once the check is canceled nothing more goes to the sink, and the false return makes the
        // caller stop.
        if (canceled.load())
            return false;
        sink(step);
        next = static_cast<int>(step.step) + 1;
        return !step.failed();
    };
    // The loop also checks canceled, so a cancel during the fill-in stops further reports.
    const auto remainingNotRun = [&](BrokerMessage reason) {
        for (int step = next; step < BrokerStepCount && !canceled.load(); ++step)
            sink(BrokerStepReport::notRun(static_cast<BrokerStep>(step), reason));
    };

    // The values' own faults never stop the check (the broker shows what they do), unless there
    // is no broker to reach.
    const BrokerValueCheck values = BrokerValueCheck::run(m_input, m_options.now);
    if (canceled.load())
        return;
    sink(values.step);
    // The Values step goes to the sink directly, not through report, so a failed Values step does
    // not stop the check. That is why next is set by hand here.
    next = 1;
    if (!values.serverUsable) {
        remainingNotRun(BrokerMessage::NoServer);
        return;
    }

    const QString host = m_input.server;
    NetworkProbe probe(canceled, deadline);
    // The || short-circuits, so when resolution fails the TCP attempt is never made.
    if (!report(probe.resolve(host)) || !report(probe.connectTcp(host, values.port)))
        return remainingNotRun(BrokerMessage::EarlierStepFailed);

    // Kept outside the branch because the MQTT session below reuses the same TLS context.
    std::optional<TlsContext> tls;
    if (!m_input.tls) {
        // The return value is ignored: a not-run step is not a failure, so the check goes on.
        report(BrokerStepReport::notRun(BrokerStep::TlsHandshake, BrokerMessage::TlsOff));
    } else {
        QString missing;
        // The reason the library could not be loaded lands in missing and goes into the failed
        // step's finding.
        const TlsLibrary *library = TlsLibrary::instance(&missing);
        BrokerStepReport step;
        if (library) {
            tls.emplace(*library, m_input, host);
            step = probe.handshake(*library, *tls, host, m_input.serverAuthentication);
        } else {
            step.step = BrokerStep::TlsHandshake;
            step.fail(BrokerMessage::TlsLibraryMissing, {BrokerArgument::plain(missing)});
        }
        if (!report(step))
            return remainingNotRun(BrokerMessage::EarlierStepFailed);
    }
    // The probe's connection is closed here. The session below connects anew to the address the
    // probe reached.
    probe.close();

    QString missing;
    const MosquittoLibrary *mosquitto = MosquittoLibrary::instance(&missing);
    if (!mosquitto) {
        BrokerStepReport step;
        step.step = BrokerStep::MqttConnect;
        step.fail(BrokerMessage::MqttLibraryMissing, {BrokerArgument::plain(missing)});
        report(step);
        return remainingNotRun(BrokerMessage::EarlierStepFailed);
    }
    MqttSession session(*mosquitto, canceled, deadline);
    // The check's own client id starts a clean session, so it leaves nothing behind on the broker.
    const bool deviceId = m_options.clientIdKind == BrokerClientIdKind::Device;
    // Clean session follows the device's setting only when the device's own id is used. With an
    // Own or Given id it is always true.
    const MqttSession::Connection connection{probe.connectedAddress(), values.port, m_clientId, deviceId ? m_input.cleanSession : true,
                                             values.keepAlive};
    if (!report(session.connect(m_input, connection, tls ? &*tls : nullptr)))
        return remainingNotRun(BrokerMessage::EarlierStepFailed);
    // A refused subscription is the step's failure, not the connection's: the steps go on.
    report(session.subscribe(m_input.subscriptions, values.subscriptionSendable));
    // A refused subscription may have cost the connection. Without the connection, nothing after
    // it can run.
    if (!session.connected())
        return remainingNotRun(BrokerMessage::EarlierStepFailed);
    if (!m_options.publishConnectionMessage) {
        report(BrokerStepReport::notRun(BrokerStep::ConnectionMessage, BrokerMessage::NotAsked));
    } else if (!m_input.publishOnConnection) {
        report(BrokerStepReport::notRun(BrokerStep::ConnectionMessage, BrokerMessage::ConnectionMessageOff));
    } else {
        report(session.publish(m_input.connectionTopic, m_input.connectionMessage, m_input.connectionRetained));
        // A failed publish that dropped the connection leaves Disconnect not run instead of trying
        // it.
        if (!session.connected())
            return remainingNotRun(BrokerMessage::EarlierStepFailed);
    }
    report(session.disconnect());
}
