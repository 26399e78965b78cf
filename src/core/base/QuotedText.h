#pragma once

#include <QString>
#include <QStringView>

// A text on one line in double quotes: quotes, backslashes, line breaks, tabs and the other
// control characters escaped, so that a text that differs only in its line breaks or invisible
// characters reads differently. The image decoder and the diff print every text this way.
QString quotedOnOneLine(QStringView text);
