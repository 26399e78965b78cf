/*
 * Implements ByteWriter's bounded writes and a UTF-8 encoder that measures before it writes. Every
 * write goes through fits(), which answers whether the range lies inside the span and, when it
 * does not, sets the sticky overflow flag. Integers are stored low byte first. putUtf8 sizes its
 * output with utf8Length, checks that whole range once, and then encodes with no further checks,
 * so the two functions must count every code unit the same way.
 */
#include "ByteWriter.h"

#include <cstring>

bool ByteWriter::fits(qint64 offset, qint64 size)
{
    // Written as size <= this->size() - offset, which cannot overflow once offset <= size() holds.
    // For example, with 10 bytes and offset 8, a size of 2 fits and a size of 3 is refused.
    const bool inside = offset >= 0 && size >= 0 && offset <= this->size() && size <= this->size() - offset;
    if (!inside)
        m_overflowed = true;
    return inside;
}

bool ByteWriter::putU8(qint64 offset, quint32 value)
{
    if (!fits(offset, 1))
        return false;
    // Only the low byte is kept, so putU8 of 0x1FF writes 0xFF. The wider puts likewise keep only
    // the low 16 or 32 bits.
    m_bytes[static_cast<size_t>(offset)] = static_cast<char>(value & 0xFFu);
    return true;
}

bool ByteWriter::putU16(qint64 offset, quint32 value)
{
    if (!fits(offset, 2))
        return false;
    const auto at = static_cast<size_t>(offset);
    m_bytes[at] = static_cast<char>(value & 0xFFu);
    m_bytes[at + 1] = static_cast<char>((value >> 8) & 0xFFu);
    return true;
}

bool ByteWriter::putU32(qint64 offset, quint32 value)
{
    if (!fits(offset, 4))
        return false;
    const auto at = static_cast<size_t>(offset);
    for (size_t i = 0; i < 4; ++i)
        m_bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFFu);
    return true;
}

bool ByteWriter::putBytes(qint64 offset, const char *data, qint64 size)
{
    if (!fits(offset, size))
        return false;
    if (size > 0)
        std::memcpy(m_bytes.data() + offset, data, static_cast<size_t>(size));
    return true;
}

bool ByteWriter::fill(qint64 offset, qint64 size, char value)
{
    if (!fits(offset, size))
        return false;
    if (size > 0)
        std::memset(m_bytes.data() + offset, value, static_cast<size_t>(size));
    return true;
}

qint64 ByteWriter::putText8(qint64 offset, qint64 fieldWidth, QStringView text)
{
    // An empty text or a zero or negative width returns 0 before fits() is called, so it never
    // marks the writer as overflowed. Each unit keeps only its low byte: U+20AC becomes 0xAC.
    const qint64 count = qMin(fieldWidth, static_cast<qint64>(text.size()));
    if (count <= 0)
        return 0;
    if (!fits(offset, count))
        return 0;
    char *out = m_bytes.data() + offset;
    for (qint64 i = 0; i < count; ++i)
        out[i] = static_cast<char>(text[i].unicode() & 0xFFu);
    return count;
}

namespace {
constexpr char32_t replacementCharacter = 0xFFFD;

bool isHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowSurrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// The number of code units from i on, in whole groups of four, that are all ASCII. Texts are
// mostly ASCII, and testing four units at a time keeps the common case cheap.
qsizetype asciiRun(const char16_t *units, qsizetype i, qsizetype size)
{
    const qsizetype start = i;
    // Four units are copied into one 64-bit word, and the mask tests every unit for bits at 0x80
    // and above. The mask is the same in each 16-bit lane, so the test holds in either byte order.
    // A tail of fewer than four units is left to the caller's per-unit loop.
    while (i + 4 <= size) {
        quint64 group;
        std::memcpy(&group, units + i, sizeof group);
        if (group & 0xFF80FF80FF80FF80ull)
            break;
        i += 4;
    }
    return i - start;
}
}

qint64 utf8Length(QStringView text)
{
    // Every code unit takes at least one byte; only what lies above ASCII adds to that.
    const char16_t *units = text.utf16();
    const qsizetype size = text.size();
    qint64 length = size;
    for (qsizetype i = 0; i < size; ++i) {
        // After the ASCII run, i points at the first unit not yet handled. The loop's ++i then
        // steps past the unit handled below.
        i += asciiRun(units, i, size);
        if (i >= size)
            break;
        const char16_t unit = units[i];
        if (unit < 0x80)
            continue;
        // Worked example: U+00E9 counts 1 + 1 = 2 bytes, U+20AC counts 1 + 2 = 3 bytes, and a
        // surrogate pair counts 2 + 2 = 4 bytes.
        if (unit < 0x800) {
            length += 1;
        } else if (isHighSurrogate(unit) && i + 1 < size && isLowSurrogate(units[i + 1])) {
            length += 2; // two units, four bytes
            ++i;
        } else {
            length += 2; // three bytes, a lone surrogate as U+FFFD
        }
    }
    return length;
}

qint64 ByteWriter::putUtf8(qint64 offset, QStringView text)
{
    const qint64 length = utf8Length(text);
    // When the text does not fit, nothing is written.
    if (!fits(offset, length))
        return -1;
    auto *out = reinterpret_cast<unsigned char *>(m_bytes.data() + offset);
    const char16_t *units = text.utf16();
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        // The inner loop leaves i at the first non-ASCII unit, or at the tail.
        for (const qsizetype run = i + asciiRun(units, i, size); i < run; ++i)
            *out++ = static_cast<unsigned char>(units[i]);
        if (i >= size)
            break;
        const char16_t unit = units[i];
        if (unit < 0x80) {
            *out++ = static_cast<unsigned char>(unit);
            continue;
        }
        char32_t c = unit;
        if (isHighSurrogate(unit) && i + 1 < size && isLowSurrogate(units[i + 1])) {
            // Example: the pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, written
            // as four bytes.
            c = 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(units[i + 1]) - 0xDC00);
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            c = replacementCharacter;
        }
        if (c < 0x800) {
            *out++ = static_cast<unsigned char>(0xC0 | (c >> 6));
            *out++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            *out++ = static_cast<unsigned char>(0xE0 | (c >> 12));
            *out++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
            *out++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
        } else {
            *out++ = static_cast<unsigned char>(0xF0 | (c >> 18));
            *out++ = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
            *out++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
            *out++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
        }
    }
    return length;
}
