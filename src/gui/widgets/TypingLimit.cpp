#include "TypingLimit.h"

#include <QLineEdit>

namespace {
bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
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

QValidator::State TypingLimit::validate(QString &input, int &position) const
{
    // What the change inserted lies between the part before it and the part after it, both
    // unchanged. Only the insertion is judged: of a paste, what the limit allows is kept (the
    // digits of a PIN, the first characters of a name), so a paste never vanishes whole.
    const qsizetype common = qMin(input.size(), m_accepted.size());
    qsizetype before = 0;
    while (before < common && input.at(before) == m_accepted.at(before))
        ++before;
    qsizetype after = 0;
    while (after < common - before && input.at(input.size() - 1 - after) == m_accepted.at(m_accepted.size() - 1 - after))
        ++after;
    QString inserted = input.mid(before, input.size() - before - after);
    if (m_digitsOnly)
        inserted.removeIf([](QChar c) { return !isDigit(c); });
    // A longer text that came from a file may be kept and shortened, never lengthened.
    const qsizetype room = qMax(qsizetype(m_maxLength), m_accepted.size()) - before - after;
    if (inserted.size() > room)
        inserted.truncate(qMax(room, qsizetype(0)));
    const QString kept = input.left(before) + inserted + input.right(after);
    if (kept != input) {
        input = kept;
        position = int(before + inserted.size());
    }
    return Acceptable;
}

void TypingLimit::setText(QLineEdit *edit, const QString &text)
{
    if (auto *limit = qobject_cast<TypingLimit *>(const_cast<QValidator *>(edit->validator())))
        limit->m_accepted = text;
    edit->setText(text);
}
