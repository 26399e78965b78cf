#pragma once

#include "core/base/UserText.h"

#include <QString>

class MqttBlock;
class ParameterBlock;

// Read_ParGen: one pass over ParGen.xml fills the parameter block and the MQTT settings (and the
// reprogram switch and topic). A missing file changes nothing. Every value is read on its own: a
// missing or unreadable element takes its default and never affects another. Returns nothing,
// or - for a file that exists but cannot be read or is not well-formed XML - the error,
// naming the file; the blocks are then to be thrown away.
UserText Read_ParGen(const QString &path, ParameterBlock &parameters, MqttBlock &mqtt);

