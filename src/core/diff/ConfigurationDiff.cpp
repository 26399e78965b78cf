/*
 * Builds the list of differences between two loaded inputs and renders it for a person or as JSON.
 * compare decides what can be compared. Two sides with sources get their parameters, publish rules
 * and subscribe rules compared. Images are compared field by field when options ask for it or when
 * either side is an image, and an image with no counterpart of its kind on the other side ends
 * with an error and no entries. lines walks the entries in order and prints a title each time the
 * section changes, so each section's entries must be contiguous; compare ensures this by appending
 * one section at a time. toJson writes every entry with its raw values, alongside both inputs'
 * paths and kinds.
 */
#include "ConfigurationDiff.h"

#include "core/base/QuotedText.h"
#include "core/diff/DiffInput.h"
#include "core/diff/ImageComparison.h"
#include "core/diff/ParameterComparison.h"
#include "core/diff/TopicComparison.h"
#include "core/params/ParameterCaptions.h"
#include "core/text/TextTable.h"
#include "core/topics/TopicTable.h"

#include <QDir>
#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace {
// The update window's texts that the lines are made of.
constexpr int rowText = 1069;
constexpr int secretChangedText = 1072;
constexpr int pointersMovedText = 1073;

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Both offsets known and different give " @12 -> @20" for 12 and 20; otherwise the new offset is
// shown, or the old one when there is no new, as " @20"; a negative offset means none, and with
// neither side the result is empty.
QString offsets(const DiffEntry &entry)
{
    if (entry.oldOffset >= 0 && entry.newOffset >= 0 && entry.oldOffset != entry.newOffset)
        return u" @%1 -> @%2"_s.arg(entry.oldOffset).arg(entry.newOffset);
    const qint64 offset = entry.newOffset >= 0 ? entry.newOffset : entry.oldOffset;
    return offset >= 0 ? u" @%1"_s.arg(offset) : QString();
}

// Old row 3 and new row 5 give the row text filled with 3, then " -> ", then the row text filled
// with 5. A row of 0 means that side has no rule, so only the other side is shown; when both rows
// are equal, the new row is shown.
QString rows(const DiffEntry &entry, const TextTable &texts)
{
    const QString oldRow = texts(rowText).arg(entry.oldRow);
    const QString newRow = texts(rowText).arg(entry.newRow);
    if (entry.oldRow && entry.newRow && entry.oldRow != entry.newRow)
        return oldRow + u" -> "_s + newRow;
    return entry.newRow ? newRow : oldRow;
}

QString sign(DiffEntry::Kind kind)
{
    switch (kind) {
    case DiffEntry::Kind::Added:
        return u"+"_s;
    case DiffEntry::Kind::Removed:
        return u"-"_s;
    case DiffEntry::Kind::Changed:
        return u"~"_s;
    case DiffEntry::Kind::Moved:
        return u">"_s;
    }
    return {};
}

// Parameter and topic sections take their titles from the text table; image sections use their
// name from DiffEntry::sectionName.
QString sectionTitle(DiffEntry::Section section, const TextTable &texts)
{
    switch (section) {
    case DiffEntry::Section::Parameters:
        return texts(400).trimmed();
    case DiffEntry::Section::Publish:
        return texts(733).trimmed();
    case DiffEntry::Section::Subscribe:
        return texts(734).trimmed();
    case DiffEntry::Section::ParameterImage:
    case DiffEntry::Section::MqttImage:
        return DiffEntry::sectionName(section);
    }
    return {};
}

// A changed topic field is labelled with its header text when it has one, and otherwise with its
// attribute name, as for a field whose header text is 0.
QString fieldCaption(const DiffEntry &entry, const TextTable &texts)
{
    return entry.headerText ? texts(entry.headerText).trimmed() : entry.attribute;
}

QString line(const DiffEntry &entry, const TextTable &texts)
{
    // Every line is indented by two spaces and carries its kind's mark, for example "  ~ " for a
    // change.
    const QString start = u"  "_s + sign(entry.kind) + u' ';
    // A secret that was not asked to be shown arrives with both values undefined; such an entry
    // says only that the secret changed and never shows its values.
    const bool hidden = entry.secret && entry.oldValue.isUndefined() && entry.newValue.isUndefined();
    switch (entry.section) {
    case DiffEntry::Section::Parameters: {
        const QString caption = entry.parameter->caption(texts);
        if (hidden)
            return start + caption + u": "_s + texts(secretChangedText);
        const ParameterCaption &item = *entry.parameter;
        // Text parameters that are not addresses go through textChange, so long texts are cut down
        // to the stretch around their first difference; other parameters show both displayed
        // values in full.
        if (!item.isAddress() && ParameterSet::definition(item.name).kind == ParameterKind::Text)
            return start + caption + u": "_s
                + DiffEntry::textChange(entry.oldValue.toString(), entry.newValue.toString());
        return start + caption + u": "_s + ParameterComparison::display(item, entry.oldValue, texts) + u" -> "_s
            + ParameterComparison::display(item, entry.newValue, texts);
    }
    case DiffEntry::Section::Publish:
    case DiffEntry::Section::Subscribe:
        // A changed field names the rows and the field; an added, removed or moved rule is shown
        // by its rows and its topic, on one line.
        if (entry.kind == DiffEntry::Kind::Changed)
            return start + rows(entry, texts) + u", "_s + fieldCaption(entry, texts) + u": "_s
                + DiffEntry::textChange(entry.oldValue.toString(), entry.newValue.toString());
        return start + rows(entry, texts) + u": "_s + quotedOnOneLine(entry.topic);
    case DiffEntry::Section::ParameterImage:
    case DiffEntry::Section::MqttImage: {
        const QString where = start + entry.field + offsets(entry);
        // An added field shows its new display, and a removed or moved field its old one; when
        // there is nothing to display, the line ends after the offsets.
        if (entry.kind != DiffEntry::Kind::Changed) {
            const QString &shown = entry.kind == DiffEntry::Kind::Added ? entry.newDisplay : entry.oldDisplay;
            return shown.isEmpty() ? where : where + u": "_s + shown;
        }
        if (hidden)
            return where + u": "_s + texts(secretChangedText);
        // Values that are objects with a "text" member on both sides are compared as texts and
        // shortened by textChange; any other change shows both displays.
        const bool bothTexts = entry.oldValue.isObject() && entry.newValue.isObject()
            && entry.oldValue.toObject().contains(u"text"_s) && entry.newValue.toObject().contains(u"text"_s);
        if (bothTexts)
            return where + u": "_s
                + DiffEntry::textChange(entry.oldValue.toObject().value(u"text"_s).toString(),
                    entry.newValue.toObject().value(u"text"_s).toString());
        return where + u": "_s + entry.oldDisplay + u" -> "_s + entry.newDisplay;
    }
    }
    return {};
}

// The file name for a nonempty image by its block, or empty when there is no image; used only in
// the error messages of compare.
QString imageKind(const QByteArray &image, bool parameterBlock)
{
    return image.isEmpty() ? QString() : parameterBlock ? u"bank1.bin"_s : u"bank2.bin"_s;
}
}

ConfigurationDiff ConfigurationDiff::compare(const DiffInput &older, const DiffInput &newer, const DiffOptions &options)
{
    ConfigurationDiff diff;
    diff.olderPath = older.path;
    diff.newerPath = newer.path;
    diff.olderKind = DiffInput::kindName(older.kind);
    diff.newerKind = DiffInput::kindName(newer.kind);

    // An image input forces the image comparison below, even when options.images is off.
    const bool imageGiven = older.kind == DiffInput::Kind::Image || newer.kind == DiffInput::Kind::Image;
    // Only Image inputs lack sources, so the else branch runs when at least one side is an image,
    // and the image side is the older one if it is an image, else the newer.
    if (older.hasSources() && newer.hasSources()) {
        // Sections are appended in order, parameters, publish, subscribe, then images, which keeps
        // each section's entries together for lines().
        diff.entries += ParameterComparison::compare(older.parameters, newer.parameters, options.showSecrets);
        diff.entries += TopicComparison::compare(DiffEntry::Section::Publish,
            TopicTable::fieldsOf(TopicTableKind::Publish), older.publishRules, newer.publishRules);
        diff.entries += TopicComparison::compare(DiffEntry::Section::Subscribe,
            TopicTable::fieldsOf(TopicTableKind::Subscribe), older.subscribeRules, newer.subscribeRules);
    } else {
        // An image is compared with the image of the same kind on the other side, which must have one.
        const DiffInput &image = older.kind == DiffInput::Kind::Image ? older : newer;
        const DiffInput &other = older.kind == DiffInput::Kind::Image ? newer : older;
        // An image input holds one block, so an empty parameter image means it holds the other
        // one.
        const bool parameterBlock = !image.parameterImage.isEmpty();
        const QByteArray &counterpart = parameterBlock ? other.parameterImage : other.mqttImage;
        // Without a counterpart nothing is compared. When the other side is also an image, the
        // error names the block that side holds instead; otherwise it names only the missing one.
        // The entries stay empty.
        if (counterpart.isEmpty()) {
            const QString name = imageKind(parameterBlock ? image.parameterImage : image.mqttImage, parameterBlock);
            diff.error = other.kind == DiffInput::Kind::Image
                ? UserText(1092).arg(native(image.path)).arg(name).arg(native(other.path))
                      .arg(imageKind(parameterBlock ? other.mqttImage : other.parameterImage, !parameterBlock))
                : UserText(1093).arg(native(other.path)).arg(name).arg(native(image.path));
            return diff;
        }
    }

    if (options.images || imageGiven) {
        // A block is compared only when both sides have it; if either side lacks a block, that
        // block yields no entries.
        const bool bothParameter = !older.parameterImage.isEmpty() && !newer.parameterImage.isEmpty();
        const bool bothMqtt = !older.mqttImage.isEmpty() && !newer.mqttImage.isEmpty();
        // Equal bytes decode to equal fields: no need to walk them.
        if (bothParameter && older.parameterImage != newer.parameterImage)
            diff.entries += ImageComparison::compare(DiffEntry::Section::ParameterImage, older.parameterFields,
                newer.parameterFields, options.showSecrets);
        if (bothMqtt && older.mqttImage != newer.mqttImage)
            diff.entries += ImageComparison::compare(
                DiffEntry::Section::MqttImage, older.mqttFields, newer.mqttFields, options.showSecrets);
    }
    return diff;
}

QStringList ConfigurationDiff::lines(const TextTable &texts) const
{
    QStringList out;
    std::optional<DiffEntry::Section> section;
    // Moved image fields are counted per section rather than listed, and endSection adds one count
    // line before the next title. For example, three moved fields in the last section end the
    // output with the moved text filled with 3.
    qsizetype moved = 0;
    auto endSection = [&] {
        if (moved > 0)
            out.append(u"  "_s + texts(pointersMovedText).arg(moved));
        moved = 0;
    };
    for (const DiffEntry &entry : entries) {
        // section starts empty, so the first entry always opens with a title.
        if (entry.section != section) {
            endSection();
            section = entry.section;
            out.append(sectionTitle(entry.section, texts));
        }
        // Texts that only moved are told as a count: listing each says nothing a person needs.
        if (entry.kind == DiffEntry::Kind::Moved
            && (entry.section == DiffEntry::Section::ParameterImage || entry.section == DiffEntry::Section::MqttImage))
            ++moved;
        else
            out.append(line(entry, texts));
    }
    // Closes the last section, which no later title would close.
    endSection();
    return out;
}

QJsonObject ConfigurationDiff::toJson(const TextTable &texts) const
{
    QJsonArray changes;
    for (const DiffEntry &entry : entries) {
        // Every change carries its section and kind by their fixed names, which are the same in
        // every output.
        QJsonObject object { { u"section"_s, DiffEntry::sectionName(entry.section) },
            { u"kind"_s, DiffEntry::kindName(entry.kind) } };
        switch (entry.section) {
        case DiffEntry::Section::Parameters:
            object.insert(u"element"_s, entry.parameter->name);
            object.insert(u"elements"_s, QJsonArray::fromStringList(entry.elements));
            object.insert(u"caption"_s, entry.parameter->caption(texts));
            // A parameter whose old value is undefined, such as an unshown secret, gets no display
            // texts.
            if (!entry.oldValue.isUndefined()) {
                object.insert(u"oldText"_s, ParameterComparison::display(*entry.parameter, entry.oldValue, texts));
                object.insert(u"newText"_s, ParameterComparison::display(*entry.parameter, entry.newValue, texts));
            }
            break;
        case DiffEntry::Section::Publish:
        case DiffEntry::Section::Subscribe:
            // A row is written only on a side where it is not 0, that is, where the rule exists.
            if (entry.oldRow)
                object.insert(u"oldRow"_s, entry.oldRow);
            if (entry.newRow)
                object.insert(u"newRow"_s, entry.newRow);
            object.insert(u"topic"_s, entry.topic);
            // The attribute and its caption appear only when the entry names an attribute.
            if (!entry.attribute.isEmpty()) {
                object.insert(u"attribute"_s, entry.attribute);
                object.insert(u"caption"_s, fieldCaption(entry, texts));
            }
            break;
        case DiffEntry::Section::ParameterImage:
        case DiffEntry::Section::MqttImage:
            object.insert(u"field"_s, entry.field);
            if (entry.oldOffset >= 0)
                object.insert(u"oldOffset"_s, entry.oldOffset);
            if (entry.newOffset >= 0)
                object.insert(u"newOffset"_s, entry.newOffset);
            break;
        }
        if (entry.secret)
            object.insert(u"secret"_s, true);
        // Undefined values, including unshown secrets, are left out, while the secret flag still
        // marks the entry.
        if (!entry.oldValue.isUndefined())
            object.insert(u"old"_s, entry.oldValue);
        if (!entry.newValue.isUndefined())
            object.insert(u"new"_s, entry.newValue);
        changes.append(object);
    }
    // same is true when there are no entries; both paths are written with the platform's
    // separators.
    return { { u"format"_s, u"qx41058-diff"_s }, { u"formatVersion"_s, FormatVersion },
        { u"a"_s, QJsonObject { { u"path"_s, native(olderPath) }, { u"kind"_s, olderKind } } },
        { u"b"_s, QJsonObject { { u"path"_s, native(newerPath) }, { u"kind"_s, newerKind } } },
        { u"same"_s, same() }, { u"changes"_s, changes } };
}
