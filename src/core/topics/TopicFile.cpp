/*
 * Loads and saves the publish and subscribe topic tables as one XML file, and words the load
 * report for the user. read parses the document; when it is damaged, read reports the fault and
 * parses again from the start, keeping every element up to the fault. fillTable then copies each
 * section's rows into its table in file order. load wraps read with the checks on the path that
 * can fail before any parsing. content writes both tables through writeTable, and save hands those
 * bytes to the atomic file writer or reports an empty result as a character that cannot be stored.
 */
#include "TopicFile.h"

#include "core/app/ProgramInfo.h"
#include "core/base/FileSaving.h"
#include "core/base/XmlTree.h"
#include "core/text/TextTable.h"
#include "core/topics/TopicTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

using namespace Qt::StringLiterals;

namespace {
// Indices into the text table for the lines of the load report; message fills their places with
// arg, so their order of places must match the arguments given there.
constexpr int firstLineText = 792;
constexpr int unreadableText = 793;
constexpr int UnstorableCharacterText = 794; // %1 the file
constexpr int notWellFormedText = 787;
constexpr int missingSectionText = 788;
constexpr int missingAttributesText = 789;
constexpr int tooManyRowsText = 790;
// A file with every row broken would list a hundred lines; the first few tell the story.
constexpr int listedRowsAtMost = 10;

// The elements of a damaged document up to its fault: every element whose start tag was read,
// with the children read before the fault.
std::optional<XmlElement> readUpToFault(QIODevice &device)
{
    QXmlStreamReader reader(&device);
    QList<XmlElement> open;
    std::optional<XmlElement> root;
    // Finishes the innermost open element: it becomes a child of the element around it, or the
    // root once nothing is left open, which also stops the loop below.
    auto close = [&] {
        XmlElement done = open.takeLast();
        if (open.isEmpty())
            root = std::move(done);
        else
            open.last().children.append(std::move(done));
    };
    // Stopping once the root is closed leaves anything after the root end tag unread; at a fault
    // the reader reports atEnd, so the loop ends with elements still open.
    while (!reader.atEnd() && !root) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            XmlElement element;
            element.name = reader.name().toString();
            for (const QXmlStreamAttribute &attribute : reader.attributes())
                element.attributes.append({ attribute.qualifiedName().toString(), attribute.value().toString() });
            open.append(std::move(element));
            break;
        }
        case QXmlStreamReader::EndElement:
            if (!open.isEmpty())
                close();
            break;
        default:
            break;
        }
    }
    // Closes what the fault left open, innermost first, so each partial element still joins its
    // parent: for '<r><S><row Topic="a"/><row' the result is r holding S holding the one complete
    // row.
    while (!open.isEmpty())
        close();
    // Nothing when no start tag was read at all.
    return root;
}

// The n-th child element of the table's section becomes row n, since row 0 is the header; each
// field takes its attribute by name, or the field's missingValue when absent.
void fillTable(const XmlElement &root, TopicTable &table, bool reportMissingSection, TopicLoadReport &report)
{
    const QString section = table.sectionName();
    const XmlElement *rows = root.firstChild(section);
    if (!rows) {
        // read passes false for a damaged file, so no missing section is reported there: the fault
        // may have cut the file before the section.
        if (reportMissingSection)
            report.problems.append({ TopicLoadProblem::Kind::MissingSection, section, 0, {}, 0, {} });
        return;
    }
    const QList<TopicField> &fields = table.fields();
    // At most Capacity rows are taken; 53 children fill rows 1 to 50 and add one TooManyRows
    // problem with rowCount 53.
    const int loaded = qMin(static_cast<int>(rows->children.size()), TopicTable::Capacity);
    for (int i = 0; i < loaded; ++i) {
        const XmlElement &element = rows->children.at(i);
        QStringList cells;
        QStringList missing;
        cells.reserve(fields.size());
        // Cells are built in field order, the same order writeTable reads the columns back in.
        for (const TopicField &field : fields) {
            const std::optional<QString> value = element.attribute(field.attribute);
            if (value) {
                cells.append(*value);
            } else {
                cells.append(field.missingValue);
                // Only required fields are reported; an optional one quietly takes its
                // missingValue, such as N for FormatHex.
                if (field.required)
                    missing.append(field.attribute);
            }
        }
        table.setRowCells(i + 1, cells);
        if (!missing.isEmpty())
            report.problems.append({ TopicLoadProblem::Kind::MissingAttributes, section, i + 1, missing, 0, {} });
    }
    if (rows->children.size() > TopicTable::Capacity)
        report.problems.append(
            { TopicLoadProblem::Kind::TooManyRows, section, 0, {}, static_cast<int>(rows->children.size()), {} });
}

// One empty row element per rule, rows 1 up to endOfRules; rows after the first non-rule are not
// written, which is why the validation rejects a rule after that row.
void writeTable(QXmlStreamWriter &writer, const TopicTable &table)
{
    writer.writeStartElement(table.sectionName());
    const QList<TopicField> &fields = table.fields();
    const int end = table.endOfRules();
    for (int row = 1; row < end; ++row) {
        writer.writeEmptyElement(u"row"_s);
        // Field i sits in column i + 1 because column 0 is the number column.
        for (int i = 0; i < fields.size(); ++i)
            writer.writeAttribute(fields.at(i).attribute, table.cell(i + 1, row));
    }
    writer.writeEndElement();
}
}

QString TopicLoadReport::message(const TextTable &texts) const
{
    // A complete report yields no message, so callers can test the result for emptiness.
    if (problems.isEmpty())
        return {};
    QStringList lines { texts(firstLineText) };
    // Counts only rows with missing attributes: the first listedRowsAtMost are listed, the next
    // adds one line of dots and the rest add nothing, so 13 broken rows give 10 lines and "...".
    int listedRows = 0;
    for (const TopicLoadProblem &problem : problems) {
        switch (problem.kind) {
        case TopicLoadProblem::Kind::Unreadable:
            // The detail is itself a sentence of the core, so it is put in this table's language
            // before it fills the place.
            lines.append(texts(unreadableText).arg(texts.format(problem.detail)));
            break;
        case TopicLoadProblem::Kind::NotWellFormed:
            lines.append(texts(notWellFormedText).arg(texts.format(problem.detail)));
            break;
        case TopicLoadProblem::Kind::MissingSection:
            lines.append(texts(missingSectionText).arg(problem.section));
            break;
        case TopicLoadProblem::Kind::MissingAttributes:
            if (++listedRows <= listedRowsAtMost)
                lines.append(texts(missingAttributesText)
                                 .arg(QString::number(problem.row), problem.section, problem.attributes.join(u", "_s)));
            else if (listedRows == listedRowsAtMost + 1)
                lines.append(u"..."_s);
            break;
        case TopicLoadProblem::Kind::TooManyRows:
            lines.append(texts(tooManyRowsText).arg(problem.section, QString::number(problem.rowCount)));
            break;
        }
    }
    return lines.join(u'\n');
}

// Both tables are cleared first, so a failure leaves them empty or holding only what was read;
// fileFound is set because a device is at hand.
TopicLoadReport TopicFile::read(QIODevice &device, TopicTable &publish, TopicTable &subscribe)
{
    TopicLoadReport report;
    report.fileFound = true;
    publish.clearData();
    subscribe.clearData();

    XmlReadResult document = readXml(device);
    bool wellFormed = document.ok();
    if (!wellFormed) {
        report.problems.append({ TopicLoadProblem::Kind::NotWellFormed, {}, 0, {}, 0, document.describeError() });
        // What stands before the fault is still the user's work.
        if (device.seek(0))
            document.root = readUpToFault(device);
    }
    // No root means nothing could be read: the tables stay empty and the report holds only the
    // fault.
    if (!document.root)
        return report;
    // The root's name is not tested: the sections are what the file is about.
    fillTable(*document.root, publish, wellFormed, report);
    // Each table looks up its own section under the same root, so the subscribe section is read
    // even when the publish one is missing.
    fillTable(*document.root, subscribe, wellFormed, report);
    return report;
}

// A path that does not exist gives a default report, fileFound false and no problems, so the
// caller sees a complete load of empty tables.
TopicLoadReport TopicFile::load(const QString &path, TopicTable &publish, TopicTable &subscribe)
{
    publish.clearData();
    subscribe.clearData();
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    QFile file(path);
    // A folder is reported with its own text and the path in native separators; any other open
    // failure carries the system's error string.
    if (info.isDir() || !file.open(QIODevice::ReadOnly)) {
        TopicLoadReport report;
        report.fileFound = true;
        const UserText reason = info.isDir() ? UserText(FileTexts::IsAFolder).arg(QDir::toNativeSeparators(path))
                                             : UserText::words(file.errorString());
        report.problems.append({ TopicLoadProblem::Kind::Unreadable, {}, 0, {}, 0, reason });
        return report;
    }
    return read(file, publish, subscribe);
}

QByteArray TopicFile::content(const TopicTable &publish, const TopicTable &subscribe)
{
    // Written with a stream writer, not QDomDocument: the attributes must stay in field order,
    // which QDom does not keep. The writer escapes line breaks and tabs in attribute values, so
    // they read back unchanged, and writes no declaration and no indentation.
    QByteArray bytes;
    QXmlStreamWriter writer(&bytes);
    writer.writeStartElement(u"MQTT_Set_Topic"_s);
    writeTable(writer, publish);
    writeTable(writer, subscribe);
    writer.writeEndElement();
    // The version comment comes after the root's end tag, outside the root element.
    writer.writeComment(u"SW_VERSION = "_s + ProgramInfo::programVersion());
    // An empty result is how a writer error reaches save; a successful write is never empty, since
    // the root element alone gives bytes.
    if (writer.hasError())
        return {};
    return bytes;
}

// When content fails, the message names only the file; otherwise the atomic writer's result, empty
// on success, is returned as it is.
UserText TopicFile::save(const QString &path, const TopicTable &publish, const TopicTable &subscribe)
{
    const QByteArray bytes = content(publish, subscribe);
    if (bytes.isEmpty())
        return UserText(UnstorableCharacterText).arg(QFileInfo(path).fileName());
    return saveFileAtomically(path, bytes);
}
