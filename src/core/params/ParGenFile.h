#pragma once

#include "core/base/UserText.h"
#include "core/params/ParameterSet.h"

#include <QString>

class QDomDocument;
struct XmlElement;

// The outcome of reading a configuration's ParGen.xml.
struct ParGenReading {
    // The values read, each falling back on its own; a new configuration's values when the file
    // does not exist. Meaningless when error is set.
    ParameterSet values;
    bool fileMissing = false;
    // Why the file could not be read (not well-formed, unreadable), with line and column where
    // the parser gives them. The caller keeps the values it had.
    UserText error;

    bool ok() const { return error.isEmpty(); }
};

namespace ParGenFile {
// The comment written after the root element; it names the program version that wrote the file.
QString versionComment();

// Reads the file at path. A missing file is not an error: it is a new configuration.
ParGenReading read(const QString &path);

// The values of a root element: each value found by its element name (the first of equal
// names), taken by its kind, and its own fallback when the element is missing or holds elements.
ParameterSet fromXml(const XmlElement &root);

// The whole document: root Par_Gen with the 108 elements in file order, then the version
// comment after the root.
QDomDocument toXml(const ParameterSet &values);

// Replaces the file at path whole or not at all; an empty text, or why it could not be written.
UserText write(const ParameterSet &values, const QString &path);
}
