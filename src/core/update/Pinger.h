#pragma once

#include <QByteArray>
#include "core/base/UserText.h"

#include <QString>
#include <optional>

// One ICMP echo at a time to an IPv4 address. The program uses IcmpPinger; tests script replies,
// silences and failures with a fake.
class Pinger {
public:
    virtual ~Pinger() = default;
    // Sends one echo request to address (host byte order) carrying payload. Returns nothing
    // when it left, otherwise why it could not be sent. A reply still owed for an earlier
    // request no longer counts.
    virtual UserText send(quint32 address, quint16 sequence, const QByteArray &payload) = 0;
    // Waits at most waitMs for the reply to the latest request. Returns the size in bytes of the
    // ICMP reply once it has arrived, nothing while it has not.
    virtual std::optional<int> awaitReply(int waitMs) = 0;
};
