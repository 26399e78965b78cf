/*
 * Builds the XML job document that the external updater reads and writes it with saveXmlFile. The
 * option selects operations from three: the firmware image from the master folder and two
 * configuration banks from the configuration folder, each with its own start address, bank type
 * and CSS flag. Every operation carries the same fixed settings, and only the last one has
 * Ope_GoToApp_After set. Image paths are made absolute, cleaned and put into native notation
 * before they are written.
 */
#include "UpdateJob.h"

#include "core/base/FileSaving.h"

#include <QDir>
#include <QDomDocument>

using namespace Qt::StringLiterals;

namespace {
// One operation of the job: what differs between the firmware and the two configuration banks.
struct Operation {
    QString fileName;
    QString startAddress;
    QString bankType;
    QString writeCss;
    bool lastOperation;
};

// An empty text leaves the element without a child, as in <Ope_IP_Address/>, instead of adding an
// empty text node.
void addText(QDomDocument &document, QDomElement &parent, const QString &name, const QString &text = QString())
{
    QDomElement element = document.createElement(name);
    if (!text.isEmpty())
        element.appendChild(document.createTextNode(text));
    parent.appendChild(element);
}

QString fullNativePath(const QString &folder, const QString &relative)
{
    // A relative path is resolved against folder, and cleanPath removes . and .. and doubled
    // separators: folder C:/x/cfg/ with bin/bank1.bin gives C:\x\cfg\bin\bank1.bin on Windows.
    return QDir::toNativeSeparators(QDir::cleanPath(QDir(folder).absoluteFilePath(relative)));
}
}

QString UpdateJob::filePath(const QString &programFolder)
{
    // Unlike the image paths, this is not made absolute: a relative folder gives a relative path.
    return QDir(programFolder).filePath(u"Ethernet_Update.xml"_s);
}

std::optional<UpdateOption> UpdateJob::optionFromIndex(int index)
{
    // Indices match UpdateOption's values; any other index gives nothing.
    switch (index) {
    case 0:
        return UpdateOption::FirmwareAndConfiguration;
    case 1:
        return UpdateOption::Firmware;
    case 2:
        return UpdateOption::Configuration;
    default:
        return std::nullopt;
    }
}

QString UpdateJob::firmwarePath() const
{
    return fullNativePath(masterFolder, u"Sim41058.sim"_s);
}

QString UpdateJob::bank1Path() const
{
    return fullNativePath(configurationFolder, u"bin/bank1.bin"_s);
}

QString UpdateJob::bank2Path() const
{
    return fullNativePath(configurationFolder, u"bin/bank2.bin"_s);
}

QDomDocument UpdateJob::document() const
{
    const Operation firmware { firmwarePath(), u"0x8000"_s, u"1"_s, u"1"_s, false };
    const Operation bank1 { bank1Path(), u"0x07000"_s, u"2"_s, u"0"_s, false };
    const Operation bank2 { bank2Path(), u"0x80000"_s, u"2"_s, u"0"_s, false };
    QList<Operation> operations;
    // Each option yields at least one operation, which last() below needs.
    switch (option) {
    case UpdateOption::FirmwareAndConfiguration:
        operations = { firmware, bank1, bank2 };
        break;
    case UpdateOption::Firmware:
        operations = { firmware };
        break;
    case UpdateOption::Configuration:
        operations = { bank1, bank2 };
        break;
    }
    // The updater returns the device to its application after the last operation only.
    operations.last().lastOperation = true;

    // Fixed header settings come first, then the protection list, then one Operation element for
    // each entry, in order.
    QDomDocument document;
    QDomElement root = document.createElement(u"Ethernet_Update"_s);
    document.appendChild(root);
    addText(document, root, u"Version"_s, u"1000"_s);
    addText(document, root, u"Title"_s, u"Velmora - QX41058 Ethernet Update"_s);
    // The address is written as stored, with no trimming or checking here.
    addText(document, root, u"IP_Address_Dev"_s, deviceAddress);
    addText(document, root, u"Application_Port"_s, u"10000"_s);
    addText(document, root, u"Boot_Port"_s, u"2008"_s);
    addText(document, root, u"Boot_Port_Sec"_s, u"2007"_s);
    addText(document, root, u"Address_Protection"_s, u"0x07800"_s);
    QDomElement protections = document.createElement(u"Protections"_s);
    root.appendChild(protections);
    for (const QString &protection : { u"0x1B6"_s, u"0x425"_s, u"0x426"_s })
        addText(document, protections, u"Protection"_s, protection);

    QDomElement operationsElement = document.createElement(u"Operations"_s);
    root.appendChild(operationsElement);
    for (const Operation &operation : std::as_const(operations)) {
        QDomElement element = document.createElement(u"Operation"_s);
        operationsElement.appendChild(element);
        // Ope_Protection_Enabled and Ope_IP_Address are written as empty elements.
        addText(document, element, u"Ope_Protection_Enabled"_s);
        addText(document, element, u"Ope_GoToBoot_Before"_s, u"0"_s);
        addText(document, element, u"Ope_GoToApp_Before"_s, u"0"_s);
        addText(document, element, u"Ope_IP_Address"_s);
        addText(document, element, u"Ope_Port"_s, u"2008"_s);
        addText(document, element, u"Ope_Port_Sec"_s, u"2007"_s);
        addText(document, element, u"Ope_Erase_Memory"_s, u"0"_s);
        addText(document, element, u"Ope_FileName"_s, operation.fileName);
        addText(document, element, u"Ope_Start_Address"_s, operation.startAddress);
        addText(document, element, u"Ope_Memory_Type"_s, u"0"_s);
        addText(document, element, u"Ope_Bank_Type"_s, operation.bankType);
        // readBack applies to every operation alike.
        addText(document, element, u"Ope_Read_Back"_s, readBack ? u"1"_s : u"0"_s);
        addText(document, element, u"Ope_Write_CSS"_s, operation.writeCss);
        addText(document, element, u"Ope_Address_CSS"_s, u"0x07A00"_s);
        addText(document, element, u"Ope_Command_CSS"_s, u"0x02"_s);
        addText(document, element, u"Ope_Write_Internal_Data"_s, u"0"_s);
        addText(document, element, u"Ope_WID_Address"_s, u"0x07810"_s);
        addText(document, element, u"Ope_WID_Command"_s, u"0x02"_s);
        addText(document, element, u"Ope_WID_Data"_s, u"0x00, 0x00, 0x00, 0x01"_s);
        addText(document, element, u"Ope_GoToApp_After"_s, operation.lastOperation ? u"1"_s : u"0"_s);
    }
    return document;
}

UserText Compile_XML_Parameter_New_Boot(const UpdateJob &job, const QString &path)
{
    // Returns an empty text when the file was written, otherwise saveXmlFile's reason.
    return saveXmlFile(job.document(), path);
}
