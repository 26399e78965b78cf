#pragma once

#include <QString>
#include <vector>

// A sentence for the user, as the core hands it to a window or a command: a text of the text
// table by its index, with what fills its places %1, %2, ... - the system's own words (a path,
// a number, the operating system's reason, which stay as the system words them) or another such
// sentence. The core never words a message itself; TextTable::format words this one in the
// language loaded, so a translated window shows no English fragment.
class UserText {
public:
    // Nothing to tell.
    UserText() = default;
    explicit UserText(int index);
    // Words that are shown as they are.
    static UserText words(const QString &words);

    UserText &arg(const UserText &sentence);
    UserText &arg(const QString &words) { return arg(UserText::words(words)); }
    UserText &arg(qint64 number) { return arg(QString::number(number)); }

    bool isEmpty() const { return m_index == 0 && m_words.isEmpty(); }
    // The text's index; 0 for plain words.
    int index() const { return m_index; }
    const QString &plainWords() const { return m_words; }
    const std::vector<UserText> &arguments() const { return m_arguments; }

    friend bool operator==(const UserText &, const UserText &);

private:
    int m_index = 0;
    QString m_words;
    std::vector<UserText> m_arguments;
};
