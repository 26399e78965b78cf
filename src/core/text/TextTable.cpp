#include "TextTable.h"

#include "core/base/TextTrim.h"
#include "core/text/BuiltInTexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

using namespace Qt::StringLiterals;

std::optional<LanguageLine> parseLanguageLine(QStringView line, int highestIndex)
{
    // Views until the very end: a language file has thousands of lines and most set a text.
    const QStringView trimmed = trimmedOfBlanksAndControls(line);
    if (!trimmed.startsWith(u"STR"))
        return std::nullopt;
    const qsizetype equals = trimmed.indexOf(u'=');
    if (equals < 0)
        return std::nullopt;

    // The index is everything between "STR" and "=", so both "STR12 = x" and "STR12=x" set 12.
    QStringView indexText = trimmed.mid(3, equals - 3);
    while (!indexText.isEmpty() && indexText.front() == u' ')
        indexText = indexText.sliced(1);
    while (!indexText.isEmpty() && indexText.back() == u' ')
        indexText.chop(1);
    if (indexText.isEmpty() || indexText.size() > 9)
        return std::nullopt;
    int index = 0;
    for (const QChar c : indexText) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        index = index * 10 + (c.unicode() - u'0');
    }
    if (index > highestIndex)
        return std::nullopt;

    QStringView value = trimmedOfBlanksAndControls(trimmed.sliced(equals + 1));
    if (value.isEmpty())
        return std::nullopt;
    const qsizetype remark = value.indexOf(u"/#/");
    if (remark >= 0) {
        value = trimmedOfBlanksAndControls(value.left(remark));
        // A value that is only a remark sets nothing: a translator's note must not blank a text.
        if (value.isEmpty())
            return std::nullopt;
    }
    if (value.startsWith(u'\u00B6'))
        value = value.sliced(1);
    const qsizetype pilcrow = value.indexOf(u'\u00B6');
    if (pilcrow >= 0)
        value = value.left(pilcrow);
    return LanguageLine{index, value.toString()};
}

namespace {
// The upper half of windows-1252 where it differs from Latin-1; 0 marks the five undefined bytes,
// which are taken as their Latin-1 control characters.
constexpr char16_t windows1252High[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178,
};

QString decodeWindows1252(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        const char16_t mapped = value >= 0x80 && value < 0xA0 ? windows1252High[value - 0x80] : 0;
        *out++ = QChar(mapped ? mapped : char16_t(value));
    }
    return text;
}

// UTF-16 as the UTF-8 path reads it: a surrogate without its partner, and an odd byte at the
// end, become U+FFFD. Kept as they are, they would be texts that no file can hold: printed
// they would read back as something else.
QString decodeUtf16(QByteArrayView bytes, QStringDecoder::Encoding encoding)
{
    QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless);
    QString text = decoder(bytes);
    QChar *c = text.data();
    QChar *const end = c + text.size();
    for (; c != end; ++c) {
        if (c->isHighSurrogate() && c + 1 != end && (c + 1)->isLowSurrogate())
            ++c;
        else if (c->isSurrogate())
            *c = QChar::ReplacementCharacter;
    }
    return text;
}
}

QString decodeLanguageFile(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(QByteArrayView(bytes).sliced(3));
    if (bytes.startsWith("\xFF\xFE"))
        return decodeUtf16(QByteArrayView(bytes).sliced(2), QStringDecoder::Utf16LE);
    if (bytes.startsWith("\xFE\xFF"))
        return decodeUtf16(QByteArrayView(bytes).sliced(2), QStringDecoder::Utf16BE);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    return decodeWindows1252(bytes);
}

QString TextTable::text(int index) const
{
    if (index < 0 || index >= m_texts.size())
        return {};
    return m_texts.at(index);
}

QString TextTable::format(const UserText &sentence) const
{
    if (sentence.index() == 0)
        return sentence.plainWords();
    const QString pattern = text(sentence.index());
    const std::vector<UserText> &arguments = sentence.arguments();
    QString result;
    result.reserve(pattern.size());
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        const auto isAsciiDigit = [&](qsizetype at) { return at < pattern.size() && pattern.at(at) >= u'0' && pattern.at(at) <= u'9'; };
        if (c == u'%' && isAsciiDigit(i + 1)) {
            qsizetype end = i + 1;
            int place = 0;
            while (end < i + 3 && isAsciiDigit(end))
                place = place * 10 + (pattern.at(end++).unicode() - u'0');
            if (place >= 1 && std::size_t(place) <= arguments.size()) {
                result += format(arguments[std::size_t(place) - 1]);
                i = end - 1;
                continue;
            }
        }
        result += c;
    }
    return result;
}

void TextTable::Default_Texts()
{
    m_texts = builtInTexts();
    m_highestOverridable = OverrideLimit;
}

bool TextTable::Read_Lang_File(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    applyLanguageFile(bytes);
    return true;
}

void TextTable::applyLanguageFile(const QByteArray &bytes)
{
    if (m_texts.size() != Size)
        Default_Texts();
    applyLanguageText(decodeLanguageFile(bytes));
}

QString TextTable::languageFileLine(int index, const QString &text)
{
    return u"STR"_s + QString::number(index) + u" = \u00B6"_s + text + u'\u00B6';
}

void TextTable::applyLanguageText(QStringView content)
{
    qsizetype start = 0;
    const qsizetype size = content.size();
    while (start <= size) {
        qsizetype end = start;
        while (end < size && content[end] != u'\r' && content[end] != u'\n')
            ++end;
        if (const auto line = parseLanguageLine(content.mid(start, end - start), m_highestOverridable))
            m_texts[line->index] = line->text;
        if (end >= size)
            break;
        start = end + ((content[end] == u'\r' && end + 1 < size && content[end + 1] == u'\n') ? 2 : 1);
    }
}

bool TextTable::isLanguageName(QStringView language)
{
    // An empty name names no file, not the file ".lng".
    if (language.isEmpty() || language == u"..")
        return false;
    for (const QChar c : language) {
        // Either separator on every system, so a settings file copied from another one cannot
        // reach out either; a colon makes a drive ("C:x") or, on Windows, a stream of a file.
        if (c == u'/' || c == u'\\' || c == u':' || c.unicode() < 0x20)
            return false;
    }
    // The names Windows keeps for devices open the device whatever the extension: COM1.lng
    // would read a serial port at start-up.
    static const QStringList deviceNames = {
        u"CON"_s, u"PRN"_s, u"AUX"_s, u"NUL"_s, u"CONIN$"_s, u"CONOUT$"_s,
        u"COM1"_s, u"COM2"_s, u"COM3"_s, u"COM4"_s, u"COM5"_s, u"COM6"_s, u"COM7"_s, u"COM8"_s, u"COM9"_s,
        u"LPT1"_s, u"LPT2"_s, u"LPT3"_s, u"LPT4"_s, u"LPT5"_s, u"LPT6"_s, u"LPT7"_s, u"LPT8"_s, u"LPT9"_s,
    };
    const QStringView stem = language.left(language.indexOf(u'.')).trimmed();
    for (const QString &device : deviceNames) {
        if (stem.compare(device, Qt::CaseInsensitive) == 0)
            return false;
    }
    return !QDir::isAbsolutePath(language.toString());
}

QString TextTable::languageFilePath(const QString &languageFolder, const QString &language)
{
    if (!isLanguageName(language))
        return {};
    return QDir(languageFolder).filePath(language + u".lng"_s);
}

QString TextTable::Load_Language(const QString &languageFolder, const QString &language)
{
    Default_Texts();
    // A name that is no language name is a language whose file does not exist: whatever it
    // names, nothing outside the language folder is read.
    const QString path = languageFilePath(languageFolder, language);
    // Only a plain file: a pipe or a device there would stop the start-up until it gives data.
    if (!path.isEmpty() && QFileInfo(path).isFile() && Read_Lang_File(path))
        return language;
    const QString english = u"English"_s;
    const QString englishPath = languageFilePath(languageFolder, english);
    if (QFileInfo(englishPath).isFile())
        Read_Lang_File(englishPath);
    return english;
}
