/*
 * Reads and writes the settings file as a small XML tree: a root with the groups lastproj,
 * lastipadd, lastlang and lastinternet, each holding leaf elements. Reading goes through
 * readXmlFile and fills a StoredSettings that starts from the defaults, so any gap keeps its
 * default value. Writing builds the same shape with QDomDocument, serializes it and passes the
 * bytes to saveFileAtomically, so what this writer produces is what the reader expects.
 */
#include "ApplicationSettings.h"

#include "core/base/FileSaving.h"
#include "core/base/XmlTree.h"

#include <QDir>
#include <QDomDocument>
#include <QFileInfo>

using namespace Qt::StringLiterals;

QString settingsFilePath(const QString &programFolder)
{
    return QDir(programFolder).filePath(u"Tessaro.xml"_s);
}

namespace {
// The text of root/group/leaf; nothing when either element is missing.
std::optional<QString> leafText(const XmlElement &root, QStringView group, QStringView leaf)
{
    // Only the first child of each name counts; a second group or leaf of the same name is
    // ignored.
    const XmlElement *groupElement = root.firstChild(group);
    if (!groupElement)
        return std::nullopt;
    const XmlElement *leafElement = groupElement->firstChild(leaf);
    if (!leafElement)
        return std::nullopt;
    // A leaf that is present replaces the default with its text, so a present but empty ipaddress
    // leaf gives an empty address rather than the default.
    return leafElement->text;
}

bool readFlag(const XmlElement *group, QStringView name)
{
    // A missing lastinternet group turns every flag off, which is also each flag's default.
    if (!group)
        return false;
    const XmlElement *element = group->firstChild(name);
    // Only the exact text "1" is on, so "true", "01" or " 1" all read as off.
    return element && element->text == u"1";
}
}

StoredSettings readSettingsFile(const QString &path)
{
    StoredSettings stored;
    if (!QFileInfo::exists(path))
        return stored;
    // A damaged file must not stop the start: it is read like a missing one.
    const XmlReadResult document = readXmlFile(path);
    if (!document.ok())
        return stored;
    const XmlElement &root = *document.root;

    // value_or turns a missing project name into an empty one, the same as the default.
    stored.projectname = leafText(root, u"lastproj", u"projectname").value_or(QString());
    if (const auto ip = leafText(root, u"lastipadd", u"ipaddress"))
        stored.settings.ipaddress = *ip;
    if (const auto language = leafText(root, u"lastlang", u"language"))
        stored.settings.language = *language;
    const XmlElement *flags = root.firstChild(u"lastinternet");
    stored.settings.enable_internet = readFlag(flags, u"enable_internet");
    stored.settings.enable_update = readFlag(flags, u"enable_update");
    stored.settings.enable_jump_field_tables = readFlag(flags, u"enable_jump_field_tables");
    stored.settings.Double_Click_Auto_Size = readFlag(flags, u"Double_Click_Auto_Size");
    return stored;
}

QByteArray settingsFileContent(const StoredSettings &stored)
{
    QDomDocument document;
    QDomElement root = document.createElement(u"Conf_Settings"_s);
    document.appendChild(root);
    const auto addGroup = [&](const QString &name) {
        QDomElement group = document.createElement(name);
        root.appendChild(group);
        return group;
    };
    const auto addLeaf = [&](QDomElement &group, const QString &name, const QString &value) {
        QDomElement leaf = document.createElement(name);
        // A leaf is written even when its value is empty, so the reader finds the element and
        // takes its empty text instead of the default.
        if (!value.isEmpty())
            leaf.appendChild(document.createTextNode(value));
        group.appendChild(leaf);
    };
    // Flags are written as "1" or "0", the form readFlag expects; any other text would read back
    // as off.
    const auto flag = [](bool on) { return on ? u"1"_s : u"0"_s; };

    // The order of these calls fixes the order in the file: project, address, language, then the
    // four flags.
    QDomElement project = addGroup(u"lastproj"_s);
    addLeaf(project, u"projectname"_s, stored.projectname);
    QDomElement ip = addGroup(u"lastipadd"_s);
    addLeaf(ip, u"ipaddress"_s, stored.settings.ipaddress);
    QDomElement language = addGroup(u"lastlang"_s);
    addLeaf(language, u"language"_s, stored.settings.language);
    QDomElement flags = addGroup(u"lastinternet"_s);
    addLeaf(flags, u"enable_internet"_s, flag(stored.settings.enable_internet));
    addLeaf(flags, u"enable_update"_s, flag(stored.settings.enable_update));
    addLeaf(flags, u"enable_jump_field_tables"_s, flag(stored.settings.enable_jump_field_tables));
    addLeaf(flags, u"Double_Click_Auto_Size"_s, flag(stored.settings.Double_Click_Auto_Size));
    return serializeXml(document);
}

UserText writeSettingsFile(const QString &path, const StoredSettings &stored)
{
    return saveFileAtomically(path, settingsFileContent(stored));
}
