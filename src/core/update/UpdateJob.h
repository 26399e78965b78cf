#pragma once

#include "core/base/UserText.h"

#include <QString>
#include <optional>

class QDomDocument;

// What the update option of the update window asks the updater to write, by item index.
enum class UpdateOption { FirmwareAndConfiguration = 0, Firmware = 1, Configuration = 2 };

// The update job the external updater reads from Ethernet_Update.xml.
struct UpdateJob {
    // The device address exactly as the user typed it.
    QString deviceAddress;
    UpdateOption option = UpdateOption::FirmwareAndConfiguration;
    bool readBack = true;
    // Where the firmware image (MASTER/Sim41058.sim) and the configuration's images (bin/) are.
    QString masterFolder;
    QString configurationFolder;

    // The job file's path in a program folder.
    static QString filePath(const QString &programFolder);
    // The option of an item index of the update window, nothing for an index it has no item for.
    static std::optional<UpdateOption> optionFromIndex(int index);

    // What the job sends, and the files it names: full paths in the system's own notation.
    bool sendsFirmware() const { return option != UpdateOption::Configuration; }
    bool sendsConfiguration() const { return option != UpdateOption::Firmware; }
    QString firmwarePath() const;
    QString bank1Path() const;
    QString bank2Path() const;

    // The job file's document.
    QDomDocument document() const;
};

// Compile_XML_Parameter_New_Boot: writes the job file at path, replacing any older one whole or
// not at all. Returns an empty text, or why it could not be written.
UserText Compile_XML_Parameter_New_Boot(const UpdateJob &job, const QString &path);
