#pragma once

#include "core/update/Pinger.h"

#include <memory>

// ICMP echo for IPv4 through the operating system.
//
// Linux: a datagram ICMP socket where net.ipv4.ping_group_range lets the user's group have one,
// else a raw ICMP socket (root or CAP_NET_RAW). Windows: the ICMP helper API (IcmpSendEcho2).
// The socket is opened on the first send, so creating a pinger needs no privilege.
class IcmpPinger final : public Pinger {
public:
    enum class SocketKind { Automatic, Datagram, Raw };
    // Which Linux socket to use; Automatic prefers the datagram socket. Windows ignores it.
    explicit IcmpPinger(SocketKind kind = SocketKind::Automatic);
    ~IcmpPinger() override;
    IcmpPinger(const IcmpPinger &) = delete;
    IcmpPinger &operator=(const IcmpPinger &) = delete;

    UserText send(quint32 address, quint16 sequence, const QByteArray &payload) override;
    std::optional<int> awaitReply(int waitMs) override;

    // The socket in use once the first send opened one; Automatic before.
    SocketKind openedKind() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
