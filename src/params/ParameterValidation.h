#pragma once

class ParameterSet;

namespace ParameterValidation {
// Texts of the checks added for the Wi-Fi name and password, which the device keeps in fields
// of 32 and 64 characters.
inline constexpr int WiFiSsidTooLongText = 4290;
inline constexpr int WiFiPasswordTooLongText = 4291;
inline constexpr int WiFiSsidMaxLength = 32;
inline constexpr int WiFiPasswordMaxLength = 64;
}

// Checks the values the device cannot accept, in a fixed order, and stops at the first fault.
// Returns 0 when every check passes, otherwise the index of the text that names the fault.
int Controllo_Dati(const ParameterSet &values);
