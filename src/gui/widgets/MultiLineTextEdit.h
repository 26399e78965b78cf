#pragma once

#include <QPlainTextEdit>

// A multi-line edit for certificates, keys and passwords. A text document keeps neither the kind
// of line break (CR LF, LF, CR) nor non-breaking blanks, so the edit hands back the text it was
// given exactly, as long as what it shows is unchanged; text the user changed takes the line
// break the given text used, CR LF when it had none.
class MultiLineTextEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit MultiLineTextEdit(QWidget *parent = nullptr);

    void setStoredText(const QString &text);
    QString storedText() const;

private:
    QString m_stored;
    QString m_shown;
    QString m_lineBreak;
};
