#pragma once

// An element tree as one line, shared by the reader's tests and its fuzzing harness:
// name[attribute="value" ...]{text}(children), every character outside printable ASCII (and the
// backslash) as \uXXXX, so that two trees print alike exactly when a reader saw the same - a
// blank or a line break that went missing shows.

#include "core/base/XmlTree.h"

#include <QString>
#include <QStringList>

inline QString xmlTextShown(const QString &text)
{
    QString result;
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7E || c == u'\\')
            result += QStringLiteral("\\u") + QString::number(c.unicode(), 16).rightJustified(4, u'0');
        else
            result += c;
    }
    return result;
}

// Recursive, which the depth limit of every reader keeps within a few thousand frames.
inline QString xmlTreeShown(const XmlElement &element)
{
    QString result = xmlTextShown(element.name);
    if (!element.attributes.isEmpty()) {
        QStringList attributes;
        for (const auto &[name, value] : element.attributes)
            attributes.append(xmlTextShown(name) + QStringLiteral("=\"") + xmlTextShown(value) + u'"');
        result += u'[' + attributes.join(u' ') + u']';
    }
    if (!element.text.isEmpty())
        result += u'{' + xmlTextShown(element.text) + u'}';
    if (!element.children.isEmpty()) {
        QStringList children;
        for (const XmlElement &child : element.children)
            children.append(xmlTreeShown(child));
        result += u'(' + children.join(u' ') + u')';
    }
    return result;
}
