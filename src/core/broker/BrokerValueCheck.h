#pragma once

#include "core/broker/BrokerReport.h"

#include <QDateTime>
#include <QList>
#include <QStringView>

struct BrokerCheckInput;

// The first step of a broker check: the values themselves, without the network. Its findings
// are warnings and errors of the report; they never keep the parameters window from saving.
struct BrokerValueCheck {
    BrokerStepReport step;
    // Whether there is a broker to reach at all: a Server URL and a port from 1 to 65535.
    bool serverUsable = false;
    quint16 port = 0;
    // The keep-alive the device sends: the value, or 0 when it is empty or not a number.
    int keepAlive = 0;
    // Per subscription of the input: whether it can be sent (a well-formed topic and QoS).
    QList<bool> subscriptionSendable;

    // Certificates are judged at the moment now.
    static BrokerValueCheck run(const BrokerCheckInput &input, const QDateTime &now);

    // A subscribe topic whose + and # each fill a whole level, # being the last one.
    static bool isWellFormedFilter(QStringView topic);
    // Whether a topic holds + or #, which no published message may.
    static bool hasWildcard(QStringView topic);
    // A QoS text of 0, 1 or 2, or -1.
    static int qosOf(QStringView text);
};
