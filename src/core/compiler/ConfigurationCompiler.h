#pragma once

#include "core/compiler/ImagePairWriter.h"
#include "core/compiler/MqttBlock.h"
#include "core/compiler/ParameterBlock.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

class TextTable;

// How a compile run ended: nothing, or why no images were made (a file that cannot be read,
// named with its fault; a block too large for the device).
struct CompileOutcome {
    UserText failure;

    bool ok() const { return failure.isEmpty(); }
    // The message as the user sees it.
    QString message(const TextTable &texts) const;
};

// Turns the saved files of a configuration into the two device images and writes them. The
// image buffers are made once and reused by every run; each run starts from the reset values,
// so nothing of an earlier run reaches the new images.
class ConfigurationCompiler {
public:
    static constexpr qsizetype ParameterImageSize = 0x20000;
    static constexpr qsizetype MqttImageSize = 0x80000;
    // Text shown when the MQTT block would not fit in the device's memory.
    static constexpr int BlockTooLargeText = 75;

    ConfigurationCompiler();

    // Builds both images from the two files. A malformed file, or a block too large for the
    // device, ends the run with no image (both lengths stay 0).
    CompileOutcome Compile_Configuration(const QString &parGenPath, const QString &topicsPath);
    // Writes bin/bank1.bin and bin/bank2.bin of the configuration folder as a pair, making the
    // bin folder again when it is missing. Returns nothing, or why the images could not
    // be written; the previous images are then left as they were.
    UserText Write_Bank_Files(const QString &configurationFolder) const;

    QByteArrayView parameterImage() const { return QByteArrayView(m_parameterImage).first(m_parameterImageLength); }
    QByteArrayView mqttImage() const { return QByteArrayView(m_mqttImage).first(m_mqttImageLength); }
    const ParameterBlock &parameters() const { return m_parameters; }
    const MqttBlock &mqtt() const { return m_mqtt; }

    static QString bank1Path(const QString &configurationFolder);
    static QString bank2Path(const QString &configurationFolder);

    // The writer of the image pair; tests reach its seam through it.
    ImagePairWriter pairWriter;

private:
    ParameterBlock m_parameters;
    MqttBlock m_mqtt;
    QByteArray m_parameterImage;
    QByteArray m_mqttImage;
    qsizetype m_parameterImageLength = 0;
    qsizetype m_mqttImageLength = 0;
};
