/*
 * Reads and writes a configuration's parameter XML. fromXml walks the parameter definitions in
 * order and passes each element's text to applyText, which converts it according to the
 * definition's kind. toXml walks the same definitions and writes encode's text for each one. read
 * adds the missing-file and parse-error cases, and write hands the built document to saveXmlFile.
 */
#include "ParGenFile.h"

#include "core/app/ProgramInfo.h"
#include "core/base/FileSaving.h"
#include "core/base/IntegerReading.h"
#include "core/base/XmlTree.h"

#include <QDir>
#include <QDomDocument>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace ParGenFile {

QString versionComment()
{
    return u"SW_VERSION = "_s + ProgramInfo::programVersion();
}

namespace {
void applyText(ParameterSet &values, int position, const ParameterDefinition &definition, const QString &stored)
{
    switch (definition.kind) {
    case ParameterKind::Text:
        // Taken as it stands: an empty element is an empty text, not the default.
        values.setTextAt(position, stored);
        break;
    case ParameterKind::Flag:
        // ExactlyOne treats only the text "1" as set. Otherwise the flag is set when readInteger
        // gives 1, and text readInteger cannot read leaves it unset.
        if (definition.flagReading == FlagReading::ExactlyOne)
            values.setFlagAt(position, stored == u"1");
        else
            values.setFlagAt(position, readInteger(stored) == 1);
        break;
    case ParameterKind::IndexChoice: {
        const std::optional<qint32> index = readInteger(stored);
        if (!index)
            values.setIndexAt(position, definition.defaultIndex);
        else if (*index >= 0 && *index < definition.itemCount())
            values.setIndexAt(position, *index);
        else
            values.setIndexAt(position, -1); // the list shows no selection and is saved as -1
        break;
    }
    case ParameterKind::TextChoice: {
        QString selected = definition.defaultText;
        // A case-insensitive match stores the list's own spelling; text that matches no item gives
        // the default text.
        for (const QString &item : definition.items) {
            if (item.compare(stored, Qt::CaseInsensitive) == 0) {
                selected = item;
                break;
            }
        }
        values.setTextAt(position, selected);
        break;
    }
    }
}

QString encode(const ParameterSet &values, int position, const ParameterDefinition &definition)
{
    switch (definition.kind) {
    case ParameterKind::Text:
    case ParameterKind::TextChoice:
        return values.textAt(position);
    case ParameterKind::Flag:
        return values.flagAt(position) ? u"1"_s : u"0"_s;
    case ParameterKind::IndexChoice:
        // A list with no selection is written as -1, which applyText maps back to no selection.
        return QString::number(values.indexAt(position));
    }
    return {};
}
}

ParameterSet fromXml(const XmlElement &root)
{
    // Starts from the fallbacks; a missing element leaves its value there.
    ParameterSet values;
    const QList<ParameterDefinition> &definitions = ParameterSet::definitions();
    for (int position = 0; position < definitions.size(); ++position) {
        const ParameterDefinition &definition = definitions.at(position);
        if (const std::optional<QString> stored = root.childText(definition.tag))
            applyText(values, position, definition, *stored);
    }
    return values;
}

ParGenReading read(const QString &path)
{
    ParGenReading reading;
    // A missing file gives a new configuration's values and sets fileMissing while leaving error
    // empty, so ok() is true.
    if (!QFileInfo::exists(path)) {
        reading.values = ParameterSet::newConfiguration();
        reading.fileMissing = true;
        return reading;
    }
    const XmlReadResult parsed = readXmlFile(path);
    // On a parse error the values are left as a default ParameterSet.
    if (!parsed.ok() || !parsed.root) {
        reading.error = cannotRead(path, parsed.describeError());
        return reading;
    }
    reading.values = fromXml(*parsed.root);
    return reading;
}

QDomDocument toXml(const ParameterSet &values)
{
    QDomDocument document;
    QDomElement root = document.createElement(u"Par_Gen"_s);
    document.appendChild(root);
    // Appended to the document rather than to the root, so the comment follows the closing root
    // tag.
    document.appendChild(document.createComment(versionComment()));
    const QList<ParameterDefinition> &definitions = ParameterSet::definitions();
    for (int position = 0; position < definitions.size(); ++position) {
        const ParameterDefinition &definition = definitions.at(position);
        QDomElement element = document.createElement(definition.tag);
        const QString content = encode(values, position, definition);
        // An empty value is written as an empty element rather than left out, so every definition
        // has its element.
        if (!content.isEmpty())
            element.appendChild(document.createTextNode(content));
        root.appendChild(element);
    }
    return document;
}

UserText write(const ParameterSet &values, const QString &path)
{
    return saveXmlFile(toXml(values), path);
}
}
