/*
 * Sends one ICMP echo request at a time and waits for the matching reply, with one implementation
 * per platform behind the same class. On Windows the ICMP helper API runs each request
 * asynchronously into a reply buffer and signals an event. On other systems the code builds the
 * echo packet itself and sends it over a datagram ICMP socket, or over a raw one when asked or
 * when the datagram socket cannot be made. send must come before awaitReply: send records the
 * request and sets awaiting, and awaitReply returns the ICMP message size of the first matching
 * reply, then clears awaiting so that one request yields at most one reply.
 */
#include "IcmpPinger.h"

#include <QCoreApplication>
#include <QtEndian>

#ifdef Q_OS_WIN
// clang-format off
#include <winsock2.h>
#include <windows.h>
#include <iphlpapi.h>
#include <icmpapi.h>
// clang-format on
#else
#include <QRandomGenerator>

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {
// Why no echo request could be sent, in the update window's block of the text table.
constexpr int IcmpFailureText = 1080;
constexpr int SocketFailureText = 1081;
constexpr int DatagramSocketFailureText = 1082;
constexpr int RawSocketFailureText = 1083;
constexpr int EchoNotAllowedText = 1084;
constexpr int IncompleteRequestText = 1085;
}

#ifdef Q_OS_WIN

// The helper API delivers the outcome of one request at a time into a reply buffer and signals
// an event when it is there; it times out by itself after the receive time-out.
struct IcmpPinger::Private {
    // The helper API's own time-out for each request; the waits for a pending request allow 1000
    // ms beyond it.
    static constexpr DWORD receiveTimeoutMs = 400;

    SocketKind opened = SocketKind::Automatic;
    HANDLE icmp = INVALID_HANDLE_VALUE;
    HANDLE event = nullptr;
    QByteArray request;
    QByteArray replies;
    quint32 address = 0;
    bool pending = false; // the system still works on the latest request
    bool awaiting = false; // its reply has not been handed out yet

    // Waits out a pending request before closing, since the system may still write into request
    // and replies, which are freed with this object.
    ~Private()
    {
        if (pending)
            WaitForSingleObject(event, receiveTimeoutMs + 1000);
        if (icmp != INVALID_HANDLE_VALUE)
            IcmpCloseHandle(icmp);
        if (event)
            CloseHandle(event);
    }
};

// The kind asked for is not used here; openedKind reports Datagram once the handle is open.
IcmpPinger::IcmpPinger(SocketKind)
    : d(std::make_unique<Private>())
{
}

IcmpPinger::~IcmpPinger() = default;

// The handle and event are made on the first call and kept; the sequence argument is not used on
// this platform.
UserText IcmpPinger::send(quint32 address, quint16, const QByteArray &payload)
{
    if (d->icmp == INVALID_HANDLE_VALUE) {
        d->icmp = IcmpCreateFile();
        if (d->icmp == INVALID_HANDLE_VALUE)
            return UserText(IcmpFailureText).arg(qt_error_string(int(GetLastError())));
        d->event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        if (!d->event)
            return UserText(IcmpFailureText).arg(qt_error_string(int(GetLastError())));
        d->opened = SocketKind::Datagram;
    }
    // The buffers belong to the system until an earlier request has completed.
    if (d->pending)
        WaitForSingleObject(d->event, Private::receiveTimeoutMs + 1000);
    d->pending = false;
    d->awaiting = false;
    if (payload.size() > 0xFFFF)
        return UserText::words(qt_error_string(int(ERROR_INVALID_PARAMETER)));

    d->request = payload;
    // Sized for one reply structure plus the echoed payload, with extra room; it must stay alive
    // until the request completes.
    d->replies = QByteArray(qsizetype(sizeof(ICMP_ECHO_REPLY)) + payload.size() + 8 + 64, '\0');
    d->address = address;
    // Clears the event so that a signal left from an earlier request cannot end the next wait at
    // once.
    ResetEvent(d->event);
    const IPAddr destination = qToBigEndian(address);
    const DWORD count = IcmpSendEcho2(d->icmp, d->event, nullptr, nullptr, destination, d->request.data(),
        WORD(d->request.size()), nullptr, d->replies.data(), DWORD(d->replies.size()), Private::receiveTimeoutMs);
    // ERROR_IO_PENDING means the request is under way; any other failure is returned and leaves
    // nothing pending.
    if (count == 0 && GetLastError() != ERROR_IO_PENDING)
        return UserText::words(qt_error_string(int(GetLastError())));
    d->pending = true;
    d->awaiting = true;
    return {};
}

std::optional<int> IcmpPinger::awaitReply(int waitMs)
{
    if (!d->awaiting)
        return std::nullopt;
    if (!d->pending) {
        // The request timed out or ended in an ICMP error: no reply will come.
        Sleep(DWORD(qMax(0, waitMs)));
        return std::nullopt;
    }
    // A wait that ends without the event leaves the request pending, so a later call can still
    // take its reply.
    if (WaitForSingleObject(d->event, DWORD(qMax(0, waitMs))) != WAIT_OBJECT_0)
        return std::nullopt;
    d->pending = false;
    if (IcmpParseReplies(d->replies.data(), DWORD(d->replies.size())) == 0)
        return std::nullopt;
    const auto *reply = reinterpret_cast<const ICMP_ECHO_REPLY *>(d->replies.constData());
    // The outcome must be a success from the address the request went to, compared in network byte
    // order.
    if (reply->Status != IP_SUCCESS || reply->Address != qToBigEndian(d->address))
        return std::nullopt;
    d->awaiting = false;
    // The ICMP message size, header plus data, the same measure the socket version returns: a
    // 32-byte payload gives 40.
    return 8 + int(reply->DataSize);
}

#else

namespace {
constexpr quint8 echoReply = 0;
constexpr quint8 echoRequest = 8;
constexpr int icmpHeaderSize = 8;

// The Internet checksum: the ones' complement of the ones' complement sum of 16-bit words.
quint16 internetChecksum(const QByteArray &data)
{
    quint32 sum = 0;
    const auto *bytes = reinterpret_cast<const uchar *>(data.constData());
    qsizetype index = 0;
    for (; index + 1 < data.size(); index += 2)
        sum += quint32(bytes[index]) << 8 | bytes[index + 1];
    if (index < data.size())
        sum += quint32(bytes[index]) << 8;
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return quint16(~sum);
}

QString systemError(int error)
{
    return qt_error_string(error);
}
}

// The socket stays open for the pinger's life; identifier, sequence and address describe the
// request that a reply must match.
struct IcmpPinger::Private {
    SocketKind wanted = SocketKind::Automatic;
    SocketKind opened = SocketKind::Automatic;
    int socket = -1;
    quint16 identifier = 0;
    quint16 sequence = 0;
    quint32 address = 0;
    bool awaiting = false;

    ~Private()
    {
        if (socket >= 0)
            ::close(socket);
    }

    UserText openSocket();
    void discardQueued();
    std::optional<int> takeReply();
    std::optional<int> matchReply(const uchar *data, qsizetype size, quint32 from) const;
};

// Tries a datagram ICMP socket unless Raw is wanted, then a raw one unless Datagram is wanted,
// reporting both system errors when both fail; a datagram socket that opens but cannot be bound or
// named is reported without trying raw.
UserText IcmpPinger::Private::openSocket()
{
    QString datagramFailure;
    if (wanted != SocketKind::Raw) {
        const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
        if (fd >= 0) {
            // The system owns the identifier of a datagram ICMP socket: it writes the socket's
            // port into every request, and hands the socket only replies that carry it.
            sockaddr_in local {};
            local.sin_family = AF_INET;
            socklen_t length = sizeof local;
            // Binding to port 0 lets the system choose the port, which getsockname then reads back
            // as the identifier.
            if (::bind(fd, reinterpret_cast<const sockaddr *>(&local), sizeof local) == 0
                && ::getsockname(fd, reinterpret_cast<sockaddr *>(&local), &length) == 0) {
                socket = fd;
                identifier = ntohs(local.sin_port);
                opened = SocketKind::Datagram;
                return {};
            }
            const int error = errno;
            ::close(fd);
            return UserText(SocketFailureText).arg(systemError(error));
        }
        datagramFailure = systemError(errno);
        if (wanted == SocketKind::Datagram)
            return UserText(DatagramSocketFailureText).arg(datagramFailure);
    }
    const int fd = ::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (fd < 0) {
        const QString rawFailure = systemError(errno);
        if (datagramFailure.isEmpty())
            return UserText(RawSocketFailureText).arg(rawFailure);
        return UserText(EchoNotAllowedText).arg(datagramFailure).arg(rawFailure);
    }
    socket = fd;
    // A raw socket sees every ICMP message of the host: the identifier tells ours apart.
    identifier = quint16(QRandomGenerator::global()->bounded(1, 0x10000));
    opened = SocketKind::Raw;
    return {};
}

// Reads without blocking until the queue is empty; a read cut by a signal is retried.
void IcmpPinger::Private::discardQueued()
{
    char buffer[2048];
    while (::recv(socket, buffer, sizeof buffer, MSG_DONTWAIT) >= 0 || errno == EINTR) { }
}

std::optional<int> IcmpPinger::Private::matchReply(const uchar *data, qsizetype size, quint32 from) const
{
    if (opened == SocketKind::Raw) {
        // A raw socket delivers the IP header too.
        if (size < 20 || (data[0] >> 4) != 4)
            return std::nullopt;
        // The low nibble counts 32-bit words: a first byte of 0x45 means IPv4 with a 20-byte
        // header, so the ICMP message starts at byte 20.
        const int headerSize = (data[0] & 0x0F) * 4;
        if (headerSize < 20 || size < headerSize + icmpHeaderSize)
            return std::nullopt;
        data += headerSize;
        size -= headerSize;
    }
    if (size < icmpHeaderSize)
        return std::nullopt;
    // On loopback a raw socket also sees the request it just sent; that is no answer.
    if (data[0] != echoReply || data[1] != 0)
        return std::nullopt;
    const quint16 replyIdentifier = quint16(data[4] << 8 | data[5]);
    const quint16 replySequence = quint16(data[6] << 8 | data[7]);
    // Identifier and sequence are read big-endian, as send wrote them, and the sender must be the
    // address the request went to.
    if (replyIdentifier != identifier || replySequence != sequence || from != address)
        return std::nullopt;
    // The size counts the ICMP header and data, without any IP header.
    return int(size);
}

std::optional<int> IcmpPinger::Private::takeReply()
{
    alignas(4) uchar buffer[65536];
    // Packets that do not match are dropped and reading goes on; the loop ends when recvfrom finds
    // the queue empty, which it reports as an error under MSG_DONTWAIT.
    for (;;) {
        sockaddr_in from {};
        socklen_t length = sizeof from;
        const ssize_t received
            = ::recvfrom(socket, buffer, sizeof buffer, MSG_DONTWAIT, reinterpret_cast<sockaddr *>(&from), &length);
        if (received < 0) {
            if (errno == EINTR)
                continue;
            return std::nullopt;
        }
        if (const auto reply = matchReply(buffer, received, ntohl(from.sin_addr.s_addr))) {
            awaiting = false;
            return reply;
        }
    }
}

// The socket is opened on the first send, so a pinger that never sends opens nothing.
IcmpPinger::IcmpPinger(SocketKind kind)
    : d(std::make_unique<Private>())
{
    d->wanted = kind;
}

IcmpPinger::~IcmpPinger() = default;

UserText IcmpPinger::send(quint32 address, quint16 sequence, const QByteArray &payload)
{
    if (d->socket < 0) {
        if (const UserText failure = d->openSocket(); !failure.isEmpty())
            return failure;
    }
    // A reply that came after its request had timed out must not pass for the new one's.
    d->discardQueued();
    d->awaiting = false;

    // The checksum field stays zero while the sum is taken and is written afterwards, as the
    // Internet checksum requires.
    QByteArray packet(icmpHeaderSize, '\0');
    packet[0] = char(echoRequest);
    packet[4] = char(d->identifier >> 8);
    packet[5] = char(d->identifier & 0xFF);
    packet[6] = char(sequence >> 8);
    packet[7] = char(sequence & 0xFF);
    packet += payload;
    const quint16 checksum = internetChecksum(packet);
    packet[2] = char(checksum >> 8);
    packet[3] = char(checksum & 0xFF);

    sockaddr_in to {};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(address);
    ssize_t sent;
    // A send cut by a signal is retried.
    do {
        sent = ::sendto(d->socket, packet.constData(), size_t(packet.size()), 0,
            reinterpret_cast<const sockaddr *>(&to), sizeof to);
    } while (sent < 0 && errno == EINTR);
    if (sent < 0)
        return UserText::words(systemError(errno));
    if (sent != packet.size())
        return UserText(IncompleteRequestText);
    // Only a complete send arms awaitReply; after any failure awaiting stays false.
    d->address = address;
    d->sequence = sequence;
    d->awaiting = true;
    return {};
}

std::optional<int> IcmpPinger::awaitReply(int waitMs)
{
    if (d->socket < 0 || !d->awaiting)
        return std::nullopt;
    using Clock = std::chrono::steady_clock;
    // A negative wait counts as zero, which still takes a reply already queued, since the socket
    // is read before the deadline is checked.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(qMax(0, waitMs));
    for (;;) {
        if (const auto reply = d->takeReply())
            return reply;
        // Rounding up keeps a remainder below a millisecond from becoming a zero poll time and a
        // busy loop: 0.3 ms left waits 1 ms.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return std::nullopt;
        pollfd readable { d->socket, POLLIN, 0 };
        // poll only waits for data, which the next pass reads; an interrupted poll just checks
        // again.
        if (::poll(&readable, 1, int(left)) < 0 && errno != EINTR)
            return std::nullopt;
    }
}

#endif

// Automatic until a socket or handle has been opened.
IcmpPinger::SocketKind IcmpPinger::openedKind() const
{
    return d->opened;
}
