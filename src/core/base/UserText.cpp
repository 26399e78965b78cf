/*
 * A sentence is a tree: a text index or plain words, with arguments appended in the order of their
 * places.
 */
#include "UserText.h"

UserText::UserText(int index)
    : m_index(index)
{
}

UserText UserText::words(const QString &words)
{
    UserText text;
    text.m_words = words;
    return text;
}

UserText &UserText::arg(const UserText &sentence)
{
    m_arguments.push_back(sentence);
    return *this;
}

bool operator==(const UserText &a, const UserText &b)
{
    // Equality compares the whole argument tree recursively.
    return a.m_index == b.m_index && a.m_words == b.m_words && a.m_arguments == b.m_arguments;
}
