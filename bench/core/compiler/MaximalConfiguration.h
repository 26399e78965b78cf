#pragma once

#include <QString>

// Writes ParGen.xml and MQTT_Set_Topic.xml of the largest configuration a user can make into
// folder (created when missing): every text filled, certificates and key of 4 KiB, 50 publish
// and 50 subscribe rules with 512-character templates, remote reprogramming on. Returns an
// empty text or why it could not.
QString writeMaximalConfiguration(const QString &folder);
