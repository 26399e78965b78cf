#pragma once

#include <QStringView>
#include <QtGlobal>
#include <optional>

// The one way every numeric text of the system is read: leading blanks, an optional sign, then
// decimal digits or hexadecimal digits after "$", "x", "X", "0x" or "0X", and nothing after
// them. Anything else - an empty text, a trailing blank, a decimal point, a value beyond 32
// bits - is not a number, and the caller decides what that means (a default, -1, an error).
std::optional<qint32> readInteger(QStringView text);

// The reading with the caller's meaning of "not a number" folded in.
qint32 readIntegerOr(QStringView text, qint32 notANumber);
