#pragma once

#include "core/params/ParameterSet.h"

#include <QString>
#include <QStringList>

// A value as ParGen.xml writes it: the text, "1"/"0" for a flag, the index in decimal.
QString encodedValue(const ParameterSet &values, const QString &tag);
// Sets a value from its written form.
void setEncodedValue(ParameterSet &values, const QString &tag, const QString &encoded);
// Applies "tag=value" changes in order.
void applyChanges(ParameterSet &values, const QStringList &changes);

// Every value changed away from its fallback, texts with blanks at both ends, line breaks of all
// three kinds and characters XML must escape, the values the window never shows included.
ParameterSet everyValueChanged();

