#pragma once

#include <QString>

class AppContext;

// What differs between the configurator's start and a command's.
struct StartupChoices {
    // The configurator makes the program folder and its working folders; a command only reads.
    bool createWorkingFolders = true;
    // A language that takes the place of the settings file's one (the command line's choice).
    QString languageOverride;
};

// Writes LANGUAGE/English.lng when it is missing, so that the language pages always offer a way
// back to English; the file holds no text of its own.
void ensureEnglishLanguageFile(const QString &languageFolder);

// The start-up sequence, the same for the configurator and qx41058-cli: the working folders, no
// configuration and the default update options, the settings of the last run, the texts in the
// chosen language (English when its file is missing), then the remembered configuration if its
// folder is still there. The row copy buffer starts empty.
void startProgram(AppContext &context, const StartupChoices &choices = {});
