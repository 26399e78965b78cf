#pragma once

#include <QString>

// Where the program keeps MASTER, PROJECTS, LANGUAGE and its settings. The executable's own
// folder only when that was chosen: a marker file beside the executable (a portable copy; the
// build tree gets one from the build) or Windows, where the program has always lived in its
// folder. Anywhere else the user's application data folder - never the executable's folder just
// because it happens to be writable, which would fill /usr/bin when root starts an installed copy.
namespace ProgramFolder {
// The file whose presence beside the executable makes a copy portable.
inline constexpr char16_t portableMarker[] = u"qx41058.portable";

// Names the application as both programs do, so they agree on the user's data folder.
void identifyApplication();

// The choice itself, for a given executable folder and data folder.
QString choose(const QString &executableFolder, const QString &dataFolder);

// The choice for this process; the folder is not created here.
QString forThisProcess();
}
