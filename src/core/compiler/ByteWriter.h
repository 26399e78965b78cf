#pragma once

#include <QStringView>
#include <QtGlobal>
#include <span>

// Writes little-endian integers and texts into a fixed run of bytes at explicit offsets. Every
// write is checked against the end of the run (and, for texts, against the width of their
// field): a write that would not fit is refused whole, nothing lands past the end, and the
// refusal is remembered so that a caller can check once after a series of writes.
class ByteWriter {
public:
    explicit ByteWriter(std::span<char> bytes)
        : m_bytes(bytes)
    {
    }

    bool putU8(qint64 offset, quint32 value);
    bool putU16(qint64 offset, quint32 value);
    bool putU32(qint64 offset, quint32 value);
    bool putBytes(qint64 offset, const char *data, qint64 size);
    bool fill(qint64 offset, qint64 size, char value);

    // One byte per UTF-16 code unit, its low 8 bits; at most fieldWidth bytes, the rest of the
    // field left as it is. Returns the number of bytes written.
    qint64 putText8(qint64 offset, qint64 fieldWidth, QStringView text);
    // The text in UTF-8 without terminator; returns the number of bytes written, which is
    // always utf8Length(text), or -1 when they would not fit.
    qint64 putUtf8(qint64 offset, QStringView text);

    bool overflowed() const { return m_overflowed; }
    qint64 size() const { return static_cast<qint64>(m_bytes.size()); }

private:
    bool fits(qint64 offset, qint64 size);

    std::span<char> m_bytes;
    bool m_overflowed = false;
};

// The length of the text in UTF-8 bytes, counted exactly as putUtf8 writes it: a surrogate pair
// is one 4-byte character, and a lone surrogate, which UTF-8 cannot hold, becomes U+FFFD
// (3 bytes), as the Windows conversion to UTF-8 makes it.
qint64 utf8Length(QStringView text);
