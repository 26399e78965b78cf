#pragma once

#include <QString>
#include <QStringView>

// Removes blanks and control characters (every code point up to 32) from both ends. The files
// and tables of the system compare and test texts this way; Qt's trimmed() would also remove
// Unicode spaces that the system keeps.
QString trimBlanksAndControls(QStringView text);

// The same without a copy: the part of text between its blanks and control characters.
QStringView trimmedOfBlanksAndControls(QStringView text);

// Removes only the blank character (U+0020) from both ends.
QString trimBlanks(QStringView text);
