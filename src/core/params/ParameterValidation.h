#pragma once

#include <QString>

class ParameterSet;
class TextTable;

namespace ParameterValidation {
// Texts of the checks added for the Wi-Fi name and password, which the device keeps in fields
// of 32 and 64 characters.
inline constexpr int WiFiSsidTooLongText = 4290;
inline constexpr int WiFiPasswordTooLongText = 4291;
inline constexpr int WiFiSsidMaxLength = 32;
inline constexpr int WiFiPasswordMaxLength = 64;
// A text holding a character that ParGen.xml cannot store (a pasted control character).
inline constexpr int UnstorableText = 4292;

// The element name of the first text that ParGen.xml cannot store, or an empty text.
QString unstorableTag(const ParameterSet &values);
// The message the user is shown for a fault Controllo_Dati returned.
QString faultMessage(const ParameterSet &values, int fault, const TextTable &texts);
}

// Checks the values the device cannot accept, in a fixed order, and stops at the first fault.
// Returns 0 when every check passes, otherwise the index of the text that names the fault.
int Controllo_Dati(const ParameterSet &values);
