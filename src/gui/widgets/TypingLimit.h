#pragma once

#include <QString>
#include <QValidator>

class QLineEdit;

// Limits what the user types into an edit - its length, and if asked to the digits 0 to 9 -
// without judging a text the program puts there: a longer text or one with other characters
// that comes from a file is shown and kept as it is; the user may shorten it but not lengthen it,
// and may not add characters it forbids. (QLineEdit's own length limit would cut such a text.)
class TypingLimit : public QValidator {
    Q_OBJECT
public:
    TypingLimit(QLineEdit *edit, int maxLength, bool digitsOnly);

    State validate(QString &input, int &position) const override;

    // Puts a text into an edit as the program's own, whatever the edit's limit.
    static void setText(QLineEdit *edit, const QString &text);

private:
    int m_maxLength;
    bool m_digitsOnly;
    // The edit's text before the change being judged.
    QString m_accepted;
};
