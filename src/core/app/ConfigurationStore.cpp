/*
 * Maps a configuration name to its folder under PROJECTS and to the fixed list of file paths
 * inside it. It also checks and creates such folders and finds a name in a listing without regard
 * to ASCII case. activate is how a configuration becomes active: the name must pass
 * isSafeConfigurationName and its folder must exist, otherwise name and folder stay empty. Either
 * way the file list is rebuilt from the folder, and the ActiveConfiguration accessors read it by
 * fixed position.
 */
#include "ConfigurationStore.h"

#include "core/base/XmlTree.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

QString ActiveConfiguration::parGenPath() const
{
    // value gives an empty string when the list is shorter, so a configuration without a file list
    // yields empty paths.
    return files.value(0);
}

QString ActiveConfiguration::topicsPath() const
{
    return files.value(1);
}

namespace ConfigurationStore {

QStringList Set_Files(const QString &configurationFolder)
{
    // The order is fixed: parGenPath reads position 0 and topicsPath reads position 1.
    static const QStringList fileNames = {
        u"ParGen.xml"_s, u"MQTT_Set_Topic.xml"_s, u"M_Bus.xml"_s, u"ModbusM_SetAccess.xml"_s,
        u"ModbusTCPM_SetAccess.xml"_s, u"MQTT_Set_Access.xml"_s, u"CAN_Rec_Frames.xml"_s,
        u"CAN_Send_Frames.xml"_s, u"SDO_Server_CANopen.xml"_s, u"SDO_Client_CANopen.xml"_s,
        u"PDO_CANopen.xml"_s, u"DNETM_Net.xml"_s, u"DNETM_DefOff.xml"_s, u"J1939_Rec_Frames.xml"_s,
        u"J1939_Send_Frames.xml"_s, u"NMEA_Rec_Frames.xml"_s, u"NMEA_Send_Frames.xml"_s,
        u"DMX_Default_Values.xml"_s, u"KNX_SetAccess.xml"_s, u"SNMP_Trap.xml"_s, u"SNMP_Manager.xml"_s,
        u"BACnet_Slave_SetAccess.xml"_s, u"DALI_Access.xml"_s, u"DALI2_Access.xml"_s,
        u"BACnet_Master_Access.xml"_s,
    };
    QStringList paths;
    paths.reserve(fileNames.size());
    for (const QString &fileName : fileNames)
        paths.append(configurationFolder + u'/' + fileName);
    return paths;
}

QString configurationFolder(const QString &projectsFolder, const QString &name)
{
    return QDir(projectsFolder).filePath(name);
}

bool isSafeConfigurationName(const QString &name)
{
    // These are tested apart from the loop because "." and ".." consist of allowed characters but
    // name PROJECTS itself or its parent.
    if (name.isEmpty() || name == u"." || name == u"..")
        return false;
    // Both separators are refused everywhere, so a configuration folder copied between systems
    // keeps meaning the same folder.
    for (const QChar c : name) {
        // A control character - a pasted line break or worse - has no place in a folder name; some
        // would even make the settings file and the update job, which carry the name, unreadable.
        if (c == u'/' || c == u'\\' || c.unicode() < 0x20)
            return false;
    }
    // The last test is whether the name can be held in an XML file at all.
    return isStorableInXml(name);
}

int createConfiguration(const QString &projectsFolder, const QString &name)
{
    // Empty is tested first so it gets its own text index, 107, although isSafeConfigurationName
    // would also refuse it.
    if (name.isEmpty())
        return 107;
    if (!isSafeConfigurationName(name))
        return 105;
    const QString folder = configurationFolder(projectsFolder, name);
    // An existing entry of any kind, folder or file, gives 106.
    if (QFileInfo::exists(folder))
        return 106;
    // If mkdir fails, or what exists afterwards is not a folder, the name gives 105.
    if (!QDir(projectsFolder).mkdir(name) || !QFileInfo(folder).isDir())
        return 105;
    // A missing bin folder is not reported here; the image writer makes it again when needed.
    QDir(folder).mkpath(u"bin"_s);
    return 0;
}

QStringList Load_Existing_Configuration(const QString &projectsFolder)
{
    // Unsorted keeps the order the file system lists them in.
    return QDir(projectsFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted);
}

namespace {
char16_t foldAscii(char16_t c)
{
    // Only A to Z are folded, so "ABC" matches "abc" but "Äx" and "äx" stay different.
    return (c >= u'A' && c <= u'Z') ? char16_t(c - u'A' + u'a') : c;
}
}

int Search_Open_Conf(const QStringList &names, const QString &name)
{
    for (int i = 0; i < names.size(); ++i) {
        const QString &candidate = names.at(i);
        // With one-to-one folding, names of different length can never match, so they are skipped
        // before comparing characters. Example: searching {"Alpha","beta"} for "BETA" skips
        // "Alpha" on length and returns 1.
        if (candidate.size() != name.size())
            continue;
        bool equal = true;
        for (qsizetype k = 0; k < name.size() && equal; ++k)
            equal = foldAscii(candidate.at(k).unicode()) == foldAscii(name.at(k).unicode());
        if (equal)
            return i;
    }
    return -1;
}

ActiveConfiguration activate(const QString &projectsFolder, const QString &name)
{
    ActiveConfiguration configuration;
    if (isSafeConfigurationName(name)) {
        const QString folder = configurationFolder(projectsFolder, name);
        if (QFileInfo(folder).isDir()) {
            configuration.name = name;
            configuration.folder = folder;
        }
    }
    configuration.files = Set_Files(configuration.folder);
    return configuration;
}
}
