#pragma once

#include "core/base/UserText.h"

#include <QString>
#include <QtGlobal>

class MqttBlock;

// Read_MQTT_Topics: reads the first 50 publish and subscribe rows of MQTT_Set_Topic.xml into the
// rule lists and, when the reprogram switch is on, appends the reprogram subscription with
// reprogramPosition as its position. A missing file leaves both lists empty and adds nothing.
// Returns nothing, or the error - naming the file and the row, the attribute or the
// element at fault - for a file that cannot be read, is not well-formed, lacks a section or a
// required attribute, or has a QoS that is not a number.
UserText Read_MQTT_Topics(const QString &path, MqttBlock &mqtt, quint32 reprogramPosition);
