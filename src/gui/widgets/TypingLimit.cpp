#include "TypingLimit.h"

#include <QLineEdit>

namespace {
qsizetype countNonDigits(const QString &text)
{
    qsizetype count = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            ++count;
    }
    return count;
}
}

TypingLimit::TypingLimit(QLineEdit *edit, int maxLength, bool digitsOnly)
    : QValidator(edit)
    , m_maxLength(maxLength)
    , m_digitsOnly(digitsOnly)
    , m_accepted(edit->text())
{
    connect(edit, &QLineEdit::textChanged, this, [this](const QString &text) { m_accepted = text; });
    edit->setValidator(this);
}

QValidator::State TypingLimit::validate(QString &input, int &) const
{
    if (input.size() > m_maxLength && input.size() > m_accepted.size())
        return Invalid;
    if (m_digitsOnly && countNonDigits(input) > countNonDigits(m_accepted))
        return Invalid;
    return Acceptable;
}

void TypingLimit::setText(QLineEdit *edit, const QString &text)
{
    if (auto *limit = qobject_cast<TypingLimit *>(const_cast<QValidator *>(edit->validator())))
        limit->m_accepted = text;
    edit->setText(text);
}
