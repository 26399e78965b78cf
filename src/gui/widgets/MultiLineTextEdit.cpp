/*
 * Keeps the exact text it was given beside the document's copy, so an unchanged edit returns it
 * unaltered and a changed one gets back the original kind of line break.
 */
#include "MultiLineTextEdit.h"

#include <QTextDocument>

using namespace Qt::StringLiterals;

MultiLineTextEdit::MultiLineTextEdit(QWidget *parent)
    : QPlainTextEdit(parent)
    , m_lineBreak(u"\r\n"_s)
{
    // Tab moves on, as in every other field of the window; Enter starts a new line.
    setTabChangesFocus(true);
}

void MultiLineTextEdit::setStoredText(const QString &text)
{
    m_stored = text;
    // CR LF is tested first because such a text also holds LF and CR; a text with no line break
    // falls back to CR LF.
    if (text.contains(u"\r\n"))
        m_lineBreak = u"\r\n"_s;
    else if (text.contains(u'\n'))
        m_lineBreak = u"\n"_s;
    else if (text.contains(u'\r'))
        m_lineBreak = u"\r"_s;
    else
        m_lineBreak = u"\r\n"_s;
    setPlainText(text);
    // m_shown holds the document's raw form, so storedText can tell whether the user changed
    // anything.
    m_shown = document()->toRawText();
}

QString MultiLineTextEdit::storedText() const
{
    QString raw = document()->toRawText();
    if (raw == m_shown)
        return m_stored;
    raw.replace(QChar::ParagraphSeparator, m_lineBreak);
    raw.replace(QChar::LineSeparator, m_lineBreak);
    return raw;
}
