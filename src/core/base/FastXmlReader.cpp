#include "FastXmlReader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {
// What an ASCII byte may be. Bytes from 0x80 up are none of these: in names they make the reader
// decline (QXmlStreamReader's rules for non-ASCII names are its own), in text they are UTF-8
// that was checked before parsing began.
enum ByteClass : unsigned char {
    NameStart = 1,
    NameChar = 2,
    Blank = 4,
    EndsTextRun = 8, // character data: markup, reference, line break, and ']' for "]]>"
    EndsValueRun = 16, // attribute value: reference, '<', and the blanks that become spaces
};

constexpr std::array<unsigned char, 256> byteClasses()
{
    std::array<unsigned char, 256> classes{};
    for (int c = 'a'; c <= 'z'; ++c)
        classes[c] = NameStart | NameChar;
    for (int c = 'A'; c <= 'Z'; ++c)
        classes[c] = NameStart | NameChar;
    classes['_'] = NameStart | NameChar;
    for (int c = '0'; c <= '9'; ++c)
        classes[c] = NameChar;
    classes['.'] = NameChar;
    classes['-'] = NameChar;
    classes[' '] = Blank;
    classes['\t'] = Blank | EndsValueRun;
    classes['\n'] = Blank | EndsValueRun;
    classes['\r'] = Blank | EndsValueRun | EndsTextRun;
    classes['<'] = EndsTextRun | EndsValueRun;
    classes['&'] = EndsTextRun | EndsValueRun;
    classes[']'] = EndsTextRun;
    return classes;
}

constexpr std::array<unsigned char, 256> classes = byteClasses();

bool is(char c, ByteClass byteClass)
{
    return classes[static_cast<unsigned char>(c)] & byteClass;
}

// Code points the reader takes. XML 1.0 allows more (C1 controls, noncharacters, a byte-order
// mark inside the text), but those never stand in the files the system writes, so the reader
// declines them rather than rely on QXmlStreamReader treating them as plain characters.
bool isPlainCodePoint(char32_t c)
{
    if (c < 0x20)
        return c == u'\t' || c == u'\n' || c == u'\r';
    if (c >= 0x80 && c < 0xA0)
        return false;
    if (c >= 0xD800 && c < 0xE000)
        return false;
    if (c >= 0xFDD0 && c <= 0xFDEF)
        return false;
    if ((c & 0xFFFE) == 0xFFFE || c == 0xFEFF)
        return false;
    return c <= 0x10FFFF;
}

// Whether the bytes are UTF-8 without a fault (no overlong form, no surrogate, nothing past
// U+10FFFF) and hold only plain code points.
bool isPlainUtf8(const unsigned char *s, const unsigned char *end)
{
    constexpr quint64 ones = 0x0101010101010101ull;
    constexpr quint64 highBits = 0x8080808080808080ull;
    while (s < end) {
        // Eight bytes at a time while they are all printable ASCII (none from 0x80, none below
        // 0x20); a line break or tab among them costs the slow step for that one byte.
        if (end - s >= 8) {
            quint64 word;
            std::memcpy(&word, s, 8);
            if (((word | ((word - 0x20 * ones) & ~word)) & highBits) == 0) {
                s += 8;
                continue;
            }
        }
        const unsigned char c = *s;
        if (c < 0x80) {
            if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
                return false;
            ++s;
            continue;
        }
        int length;
        char32_t codePoint;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
            codePoint = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            codePoint = c & 0x0F;
            if (c == 0xE0)
                low = 0xA0;
            else if (c == 0xED)
                high = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            codePoint = c & 0x07;
            if (c == 0xF0)
                low = 0x90;
            else if (c == 0xF4)
                high = 0x8F;
        } else {
            return false;
        }
        if (end - s < length || s[1] < low || s[1] > high)
            return false;
        codePoint = (codePoint << 6) | (s[1] & 0x3F);
        for (int i = 2; i < length; ++i) {
            if (s[i] < 0x80 || s[i] > 0xBF)
                return false;
            codePoint = (codePoint << 6) | (s[i] & 0x3F);
        }
        if (!isPlainCodePoint(codePoint))
            return false;
        s += length;
    }
    return true;
}

// Writes c as UTF-8 at out; where the writing ended.
char *appendUtf8(char *out, char32_t c)
{
    if (c < 0x80) {
        *out++ = static_cast<char>(c);
    } else if (c < 0x800) {
        *out++ = static_cast<char>(0xC0 | (c >> 6));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (c >> 12));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (c >> 18));
        *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

QString fromUtf8(const char *data, size_t size)
{
    return QString::fromUtf8(data, static_cast<qsizetype>(size));
}

// One parse. Every step returns false when the reader declines; the document is then left to
// QXmlStreamReader, so no step needs to say why.
class Parser {
public:
    Parser(const char *begin, const char *end)
        : m_p(begin)
        , m_end(end)
    {
    }

    std::optional<XmlElement> document()
    {
        if (!declaration() || !prolog() || !rootElement() || !epilog())
            return std::nullopt;
        return std::move(m_root);
    }

private:
    // An element whose start tag was read and whose end tag was not yet.
    struct OpenElement {
        XmlElement element;
        std::string_view name;
    };

    bool startsWith(std::string_view text) const
    {
        return static_cast<size_t>(m_end - m_p) >= text.size() && std::memcmp(m_p, text.data(), text.size()) == 0;
    }

    // Where text next stands from start on, or nothing.
    const char *find(const char *start, std::string_view text) const
    {
        const size_t at = std::string_view(start, static_cast<size_t>(m_end - start)).find(text);
        return at == std::string_view::npos ? nullptr : start + at;
    }

    bool skipBlanks()
    {
        const char *start = m_p;
        while (m_p < m_end && is(*m_p, Blank))
            ++m_p;
        return m_p != start;
    }

    // A name of plain ASCII letters, digits, '_', '.' and '-'. A colon (a namespace prefix) or a
    // non-ASCII character right after it makes the reader decline.
    bool name(std::string_view &result)
    {
        const char *start = m_p;
        if (m_p == m_end || !is(*m_p, NameStart))
            return false;
        ++m_p;
        while (m_p < m_end && is(*m_p, NameChar))
            ++m_p;
        if (m_p < m_end && (*m_p == ':' || static_cast<unsigned char>(*m_p) >= 0x80))
            return false;
        result = std::string_view(start, static_cast<size_t>(m_p - start));
        return true;
    }

    // The same names come back in every row of a table; they share one string.
    const QString &interned(std::string_view name)
    {
        auto found = m_names.find(name);
        if (found == m_names.end())
            found = m_names.emplace(name, fromUtf8(name.data(), name.size())).first;
        return found->second;
    }

    // S? '=' S? and a quoted value; the value without its quotes.
    bool quotedValue(std::string_view &value)
    {
        skipBlanks();
        if (m_p == m_end || *m_p != '=')
            return false;
        ++m_p;
        skipBlanks();
        if (m_p == m_end || (*m_p != '"' && *m_p != '\''))
            return false;
        const char *close = static_cast<const char *>(std::memchr(m_p + 1, *m_p, static_cast<size_t>(m_end - m_p - 1)));
        if (!close)
            return false;
        value = std::string_view(m_p + 1, static_cast<size_t>(close - m_p - 1));
        m_p = close + 1;
        return true;
    }

    static bool equalsIgnoringCase(std::string_view text, std::string_view lowerCase)
    {
        if (text.size() != lowerCase.size())
            return false;
        for (size_t i = 0; i < text.size(); ++i) {
            char c = text[i];
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
            if (c != lowerCase[i])
                return false;
        }
        return true;
    }

    // An XML declaration, if the document starts with one: version 1.0, encoding UTF-8 if
    // named, standalone yes or no. Any other processing instruction is declined.
    bool declaration()
    {
        if (!startsWith("<?"))
            return true;
        if (!startsWith("<?xml") || m_end - m_p < 6 || !is(m_p[5], Blank))
            return false;
        m_p += 5;
        skipBlanks();
        std::string_view value;
        if (!startsWith("version"))
            return false;
        m_p += 7;
        if (!quotedValue(value) || value != "1.0")
            return false;
        bool encodingAllowed = true;
        bool standaloneAllowed = true;
        for (;;) {
            const bool blank = skipBlanks();
            if (startsWith("?>")) {
                m_p += 2;
                return true;
            }
            if (!blank)
                return false;
            if (encodingAllowed && startsWith("encoding")) {
                m_p += 8;
                if (!quotedValue(value) || !equalsIgnoringCase(value, "utf-8"))
                    return false;
                encodingAllowed = false;
            } else if (standaloneAllowed && startsWith("standalone")) {
                m_p += 10;
                if (!quotedValue(value) || (value != "yes" && value != "no"))
                    return false;
                encodingAllowed = false;
                standaloneAllowed = false;
            } else {
                return false;
            }
        }
    }

    // <!-- ... --> with no "--" inside.
    bool comment()
    {
        const char *body = m_p + 4;
        const char *close = find(body, "--");
        if (!close || m_end - close < 3 || close[2] != '>')
            return false;
        m_p = close + 3;
        return true;
    }

    // Blanks and comments before the document element.
    bool prolog()
    {
        for (;;) {
            skipBlanks();
            if (startsWith("<!--")) {
                if (!comment())
                    return false;
                continue;
            }
            return m_end - m_p >= 2 && *m_p == '<' && is(m_p[1], NameStart);
        }
    }

    // Blanks and comments after it, up to the end.
    bool epilog()
    {
        for (;;) {
            skipBlanks();
            if (m_p == m_end)
                return true;
            if (!startsWith("<!--") || !comment())
                return false;
        }
    }

    // The reference at p (at '&'), which must end before limit, resolved into out; p is left
    // after it. Written into a buffer sized beforehand: no reference is shorter than what it
    // stands for.
    static bool reference(char *&out, const char *&p, const char *limit)
    {
        const char *s = p + 1;
        const size_t left = static_cast<size_t>(limit - s);
        const auto entity = [&](std::string_view name, char replacement) {
            if (left < name.size())
                return false;
            for (size_t i = 1; i < name.size(); ++i) {
                if (s[i] != name[i])
                    return false;
            }
            *out++ = replacement;
            p = s + name.size();
            return true;
        };
        switch (left ? s[0] : 0) {
        case 'q':
            return entity("quot;", '"');
        case 'a':
            return entity("amp;", '&') || entity("apos;", '\'');
        case 'l':
            return entity("lt;", '<');
        case 'g':
            return entity("gt;", '>');
        default:
            break;
        }
        if (left < 3 || s[0] != '#')
            return false;
        const bool hex = s[1] == 'x';
        const char *digit = s + (hex ? 2 : 1);
        const char *digitsEnd = digit + std::min<ptrdiff_t>(limit - digit, 9);
        char32_t value = 0;
        const char *first = digit;
        for (; digit < digitsEnd && *digit != ';'; ++digit) {
            int number;
            if (*digit >= '0' && *digit <= '9')
                number = *digit - '0';
            else if (hex && *digit >= 'a' && *digit <= 'f')
                number = *digit - 'a' + 10;
            else if (hex && *digit >= 'A' && *digit <= 'F')
                number = *digit - 'A' + 10;
            else
                return false;
            value = value * (hex ? 16 : 10) + static_cast<char32_t>(number);
        }
        // At most eight digits: leading zeros beyond that are legal but never written.
        if (digit == first || digit == digitsEnd || *digit != ';' || !isPlainCodePoint(value))
            return false;
        p = digit + 1;
        out = appendUtf8(out, value);
        return true;
    }

    // An attribute value as XML normalises it: references resolved, each literal tab, line
    // feed, carriage return or CR LF pair made one space.
    bool attributeValue(std::string_view raw, QString &value)
    {
        const char *p = raw.data();
        const char *end = p + raw.size();
        while (p < end && !is(*p, EndsValueRun))
            ++p;
        if (p == end) {
            value = fromUtf8(raw.data(), raw.size());
            return true;
        }
        if (m_scratch.size() < raw.size())
            m_scratch.resize(raw.size());
        char *out = m_scratch.data();
        std::memcpy(out, raw.data(), static_cast<size_t>(p - raw.data()));
        out += p - raw.data();
        while (p < end) {
            switch (*p) {
            case '&':
                if (!reference(out, p, end))
                    return false;
                break;
            case '<':
                return false;
            case '\r':
                *out++ = ' ';
                p += (p + 1 < end && p[1] == '\n') ? 2 : 1;
                break;
            case '\t':
            case '\n':
                *out++ = ' ';
                ++p;
                break;
            default:
                do
                    *out++ = *p++;
                while (p < end && !is(*p, EndsValueRun));
                break;
            }
        }
        value = fromUtf8(m_scratch.data(), static_cast<size_t>(out - m_scratch.data()));
        return true;
    }

    // A start tag at m_p (at '<'); whether it closed itself is told in empty.
    bool startTag(OpenElement &open, bool &empty)
    {
        ++m_p;
        if (!name(open.name))
            return false;
        open.element.name = interned(open.name);
        // The names as written, for finding a repeated one, and the attributes, handed to the
        // element at once so that its list is allocated once.
        m_attributeNames.clear();
        m_attributes.clear();
        for (;;) {
            const bool blank = skipBlanks();
            if (m_p == m_end)
                return false;
            if (*m_p == '>' || *m_p == '/') {
                if (*m_p == '/' && (m_end - m_p < 2 || m_p[1] != '>'))
                    return false;
                empty = *m_p == '/';
                m_p += empty ? 2 : 1;
                open.element.attributes.reserve(static_cast<qsizetype>(m_attributes.size()));
                for (auto &attribute : m_attributes)
                    open.element.attributes.append(std::move(attribute));
                return true;
            }
            std::string_view attributeName;
            std::string_view raw;
            // Namespace declarations are not attributes to QXmlStreamReader: declined.
            if (!blank || !name(attributeName) || attributeName.substr(0, 5) == "xmlns")
                return false;
            for (const std::string_view &earlier : m_attributeNames) {
                if (earlier == attributeName)
                    return false;
            }
            m_attributeNames.push_back(attributeName);
            QString value;
            if (!quotedValue(raw) || !attributeValue(raw, value))
                return false;
            m_attributes.emplace_back(interned(attributeName), std::move(value));
        }
    }

    // Character data, references, CDATA sections, comments and child elements up to the end
    // tag of the document element.
    bool rootElement()
    {
        std::vector<OpenElement> open;
        // The text of each open element, by depth; the strings keep their capacity between
        // elements.
        std::vector<std::string> texts;
        const auto closeTop = [&]() -> bool {
            OpenElement &top = open.back();
            std::string &text = texts[open.size() - 1];
            if (!text.empty())
                top.element.text = fromUtf8(text.data(), text.size());
            XmlElement done = std::move(top.element);
            open.pop_back();
            if (open.empty()) {
                m_root = std::move(done);
                return true;
            }
            open.back().element.children.append(std::move(done));
            return false;
        };

        const auto openElement = [&]() -> std::optional<bool> {
            // QXmlStreamReader's side words the refusal.
            if (open.size() == static_cast<size_t>(XmlMaximumDepth))
                return std::nullopt;
            OpenElement element;
            bool empty = false;
            if (!startTag(element, empty))
                return std::nullopt;
            open.push_back(std::move(element));
            if (texts.size() < open.size())
                texts.emplace_back();
            texts[open.size() - 1].clear();
            if (empty)
                return closeTop();
            return false;
        };

        std::optional<bool> done = openElement();
        if (!done)
            return false;
        while (!*done) {
            std::string &text = texts[open.size() - 1];
            const char *run = m_p;
            const char *runEnd = run;
            while (runEnd < m_end && !is(*runEnd, EndsTextRun))
                ++runEnd;
            text.append(run, runEnd);
            m_p = runEnd;
            if (m_p == m_end)
                return false;
            switch (*m_p) {
            case '<':
                if (startsWith("</")) {
                    m_p += 2;
                    std::string_view endName;
                    if (!name(endName) || endName != open.back().name)
                        return false;
                    skipBlanks();
                    if (m_p == m_end || *m_p != '>')
                        return false;
                    ++m_p;
                    done = closeTop();
                } else if (startsWith("<!--")) {
                    if (!comment())
                        return false;
                } else if (startsWith("<![CDATA[")) {
                    const char *body = m_p + 9;
                    const char *close = find(body, "]]>");
                    if (!close)
                        return false;
                    appendWithLineFeeds(text, body, close);
                    m_p = close + 3;
                } else {
                    done = openElement();
                    if (!done)
                        return false;
                }
                break;
            case '&': {
                char buffer[8];
                char *out = buffer;
                if (!reference(out, m_p, m_end))
                    return false;
                text.append(buffer, out);
                break;
            }
            case '\r':
                text += '\n';
                m_p += (m_end - m_p >= 2 && m_p[1] == '\n') ? 2 : 1;
                break;
            default: // ']'
                if (startsWith("]]>"))
                    return false;
                text += ']';
                ++m_p;
                break;
            }
        }
        return true;
    }

    // Text as written, each CR LF pair and each lone CR made one line feed.
    static void appendWithLineFeeds(std::string &out, const char *p, const char *end)
    {
        while (p < end) {
            const char *cr = static_cast<const char *>(std::memchr(p, '\r', static_cast<size_t>(end - p)));
            if (!cr) {
                out.append(p, end);
                return;
            }
            out.append(p, cr);
            out += '\n';
            p = cr + ((cr + 1 < end && cr[1] == '\n') ? 2 : 1);
        }
    }

    const char *m_p;
    const char *m_end;
    XmlElement m_root;
    std::string m_scratch;
    std::vector<std::string_view> m_attributeNames;
    std::vector<std::pair<QString, QString>> m_attributes;
    std::unordered_map<std::string_view, QString> m_names;
};
}

std::optional<XmlElement> FastXmlReader::read(QByteArrayView bytes)
{
    const char *begin = bytes.data();
    const char *end = begin + bytes.size();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        begin += 3;
    if (!isPlainUtf8(reinterpret_cast<const unsigned char *>(begin), reinterpret_cast<const unsigned char *>(end)))
        return std::nullopt;
    return Parser(begin, end).document();
}
