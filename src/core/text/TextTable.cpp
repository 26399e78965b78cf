/*
 * Holds the program's texts by index and fills them from language files: the built-in texts come
 * first, then each STR line of a file replaces the text at its index, up to m_highestOverridable.
 * A file's bytes are decoded by their byte-order mark, else as UTF-8, else as windows-1252, then
 * split into lines and parsed one by one. format builds a message from a UserText by putting its
 * arguments into the %n places of the indexed text, formatting each argument the same way.
 */
#include "TextTable.h"

#include "core/base/TextTrim.h"
#include "core/text/BuiltInTexts.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

using namespace Qt::StringLiterals;

std::optional<LanguageLine> parseLanguageLine(QStringView line, int highestIndex)
{
    // Views until the very end: a language file has thousands of lines and most set a text.
    const QStringView trimmed = trimmedOfBlanksAndControls(line);
    // Only lines starting with an upper-case "STR" after trimming set a text; all others, blank
    // lines included, are skipped.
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
    // Nine digits at most keep the index within int: 999999999 fits.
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

    // An empty value sets nothing, so "STR12 =" keeps the built-in text.
    QStringView value = trimmedOfBlanksAndControls(trimmed.sliced(equals + 1));
    if (value.isEmpty())
        return std::nullopt;
    // A remark starts at "/#/": "STR12 = Open /#/ button" sets text 12 to "Open".
    const qsizetype remark = value.indexOf(u"/#/");
    if (remark >= 0) {
        value = trimmedOfBlanksAndControls(value.left(remark));
        // A value that is only a remark sets nothing: a translator's note must not blank a text.
        if (value.isEmpty())
            return std::nullopt;
    }
    // A leading pilcrow is dropped and the value ends before the next one, so blanks between them
    // survive the trimming: "¶ Save ¶" gives " Save ".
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
        // Bytes 0x80 to 0x9F are looked up in the table; a 0 entry, and every other byte, becomes
        // the character with the byte's own value.
        const char16_t mapped = value >= 0x80 && value < 0xA0 ? windows1252High[value - 0x80] : 0;
        *out++ = QChar(mapped ? mapped : char16_t(value));
    }
    return text;
}
}

QString decodeLanguageFile(const QByteArray &bytes)
{
    // A byte-order mark picks the encoding and is not part of the text.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(QByteArrayView(bytes).sliced(3));
    if (bytes.startsWith("\xFF\xFE")) {
        QStringDecoder decoder(QStringDecoder::Utf16LE);
        return decoder(QByteArrayView(bytes).sliced(2));
    }
    if (bytes.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(QStringDecoder::Utf16BE);
        return decoder(QByteArrayView(bytes).sliced(2));
    }
    // Any invalid UTF-8 sequence anywhere in the file makes the whole file be read as windows-1252
    // instead.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    return decodeWindows1252(bytes);
}

QString TextTable::text(int index) const
{
    // An index outside the table gives an empty text.
    if (index < 0 || index >= m_texts.size())
        return {};
    return m_texts.at(index);
}

QString TextTable::format(const UserText &sentence) const
{
    // Index 0 carries its words directly instead of naming a text.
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
            // At most two digits are read: "%12" takes argument 12, and "%123" takes argument 12
            // followed by "3".
            while (end < i + 3 && isAsciiDigit(end))
                place = place * 10 + (pattern.at(end++).unicode() - u'0');
            // A place of 0 or past the last argument is copied as written: with one argument "%12"
            // stays "%12", not argument 1 followed by "2".
            if (place >= 1 && std::size_t(place) <= arguments.size()) {
                // Arguments are formatted recursively, so an argument may itself be an indexed
                // text with its own arguments.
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
    // Resets the limit together with the texts, so every load starts from the same highest
    // overridable index.
    m_highestOverridable = OverrideLimit;
}

bool TextTable::Read_Lang_File(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    // Open and read failures return false before any text changes.
    if (file.error() != QFileDevice::NoError)
        return false;
    // A table not yet holding Size texts gets the built-ins first, so the file's lines land over
    // them.
    if (m_texts.size() != Size)
        Default_Texts();
    applyLanguageText(decodeLanguageFile(bytes));
    return true;
}

void TextTable::applyLanguageText(QStringView content)
{
    qsizetype start = 0;
    const qsizetype size = content.size();
    // The <= lets empty content still be parsed as one empty line; a line ends at CR, LF or CR LF.
    while (start <= size) {
        qsizetype end = start;
        while (end < size && content[end] != u'\r' && content[end] != u'\n')
            ++end;
        // Later lines for the same index win.
        if (const auto line = parseLanguageLine(content.mid(start, end - start), m_highestOverridable))
            m_texts[line->index] = line->text;
        if (end >= size)
            break;
        // CR LF counts as one line end, not as an empty line between two.
        start = end + ((content[end] == u'\r' && end + 1 < size && content[end + 1] == u'\n') ? 2 : 1);
    }
}

QString TextTable::languageFilePath(const QString &languageFolder, const QString &language)
{
    return QDir(languageFolder).filePath(language + u".lng"_s);
}

QString TextTable::Load_Language(const QString &languageFolder, const QString &language)
{
    // Starting from the built-ins drops the previous language's texts, so lines missing from the
    // new file do not keep the old wording.
    Default_Texts();
    // An empty name names no file, not the file ".lng".
    if (!language.isEmpty()) {
        const QString path = languageFilePath(languageFolder, language);
        if (QFileInfo::exists(path) && Read_Lang_File(path))
            return language;
    }
    const QString english = u"English"_s;
    const QString englishPath = languageFilePath(languageFolder, english);
    // English is returned even when its file is missing or unreadable; the texts are then the
    // built-ins.
    if (QFileInfo::exists(englishPath))
        Read_Lang_File(englishPath);
    return english;
}
