#pragma once

#include <QStringList>

// The 5300 built-in English texts in index order: the wording of every index a window of this
// device shows, and a single blank for every index no window uses.
const QStringList &builtInTexts();
