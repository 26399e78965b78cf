#pragma once

#include "core/base/UserText.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

// One line of a language file that sets a text.
struct LanguageLine {
    int index = 0;
    QString text;
};

// Reads one line of a language file: "STR<index> = <text>", the text optionally between
// pilcrows (to keep its blanks) and optionally followed by a remark after "/#/". Nothing when
// the line sets no text: a heading, a remark, a malformed line or an index above highestIndex.
std::optional<LanguageLine> parseLanguageLine(QStringView line, int highestIndex);

// Turns the bytes of a language file into text: a byte-order mark selects UTF-8 or UTF-16;
// without one, valid UTF-8 is taken as UTF-8 and anything else in the Windows ANSI code page
// (windows-1252) that language files are written in.
QString decodeLanguageFile(const QByteArray &bytes);

// All user-visible texts of the program by index.
class TextTable {
public:
    static constexpr int Size = 5300;
    // Language files may override indices up to here; 5100 to 5299 always keep their built-in text.
    static constexpr int OverrideLimit = 5099;

    // Empty until Default_Texts or Load_Language fills it.
    TextTable() = default;

    // The text at index, or an empty text outside the table.
    QString text(int index) const;
    QString operator()(int index) const { return text(index); }
    // A sentence of the core in this table's language: its text with each place %1 ... %99
    // filled in one pass, so that a path holding "%1" is shown as it is.
    QString format(const UserText &sentence) const;
    const QStringList &texts() const { return m_texts; }
    bool isEmpty() const { return m_texts.isEmpty(); }

    // Refills the table with the built-in English texts.
    void Default_Texts();
    // Applies one language file over the table; a later line wins over an earlier one. Returns
    // false, changing nothing, when the file cannot be read.
    bool Read_Lang_File(const QString &path);
    // The built-in texts, then LANGUAGE/<language>.lng. Returns the language loaded: language,
    // or "English" when its file is missing (LANGUAGE/English.lng is then applied if it exists).
    QString Load_Language(const QString &languageFolder, const QString &language);

    // The path of a language's file in the language folder.
    static QString languageFilePath(const QString &languageFolder, const QString &language);

private:
    void applyLanguageText(QStringView content);

    QStringList m_texts;
    int m_highestOverridable = OverrideLimit;
};
