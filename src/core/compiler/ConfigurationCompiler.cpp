#include "ConfigurationCompiler.h"

#include "core/compiler/ParGenReading.h"
#include "core/compiler/TopicsReading.h"
#include "core/text/TextTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <algorithm>

using namespace Qt::StringLiterals;

QString CompileOutcome::message(const TextTable &texts) const
{
    return textIndex == 0 ? detail : texts(textIndex) + detail;
}

// The buffers are reserved whole but not written here: a run clears only the bytes its blocks
// take, so a process that compiles once does not spend its time faulting in 640 KiB of pages
// it never uses.
ConfigurationCompiler::ConfigurationCompiler()
    : m_parameterImage(ParameterImageSize, Qt::Uninitialized)
    , m_mqttImage(MqttImageSize, Qt::Uninitialized)
{
}

CompileOutcome ConfigurationCompiler::Compile_Configuration(const QString &parGenPath, const QString &topicsPath)
{
    // Lengths are cleared first, so that a run that ends early leaves no image to write.
    m_parameterImageLength = 0;
    m_mqttImageLength = 0;
    m_parameters.Reset_Parameters();
    m_mqtt.Reset_MQTT();
    // ParGen.xml first: the reprogram subscription takes its position from the parameter block.
    if (QString error = Read_ParGen(parGenPath, m_parameters, m_mqtt); !error.isEmpty())
        return {0, error};
    if (QString error = Read_MQTT_Topics(topicsPath, m_mqtt, m_parameters.u16At(ParameterOffsets::ReprogramPosition));
        !error.isEmpty())
        return {0, error};
    m_mqtt.Layout_MQTT_Block();
    if (m_mqtt.blockLength() > MqttImageSize)
        return {BlockTooLargeText, QString::number(m_mqtt.blockLength())};

    m_parameters.setU32(ParameterOffsets::MqttBlockAddress, MqttBlock::BaseAddress);
    // Cleared first, so that no byte of an earlier run can stay in the new image even where
    // the writer leaves one alone.
    std::fill_n(m_mqttImage.data(), m_mqtt.blockLength(), '\0');
    const std::optional<qint64> mqttEnd = m_mqtt.Write_MQTT_Block(MqttBlock::BaseAddress, m_mqttImage, 0);
    if (!mqttEnd) // the layout promised what the writer could not keep: a fault of ours, not the user's
        return {0, QCoreApplication::translate("Compiler", "The MQTT block could not be written as laid out")};
    // Written last, so that the checksum covers the block address.
    const std::optional<qint64> parameterEnd = m_parameters.Write_Parameter_Block(m_parameterImage, 0);
    if (!parameterEnd)
        return {0, QCoreApplication::translate("Compiler", "The parameter block does not fit its buffer")};
    m_mqttImageLength = static_cast<qsizetype>(*mqttEnd);
    m_parameterImageLength = static_cast<qsizetype>(*parameterEnd);
    return {};
}

QString ConfigurationCompiler::bank1Path(const QString &configurationFolder)
{
    return QDir(configurationFolder).filePath(u"bin/bank1.bin"_s);
}

QString ConfigurationCompiler::bank2Path(const QString &configurationFolder)
{
    return QDir(configurationFolder).filePath(u"bin/bank2.bin"_s);
}

QString ConfigurationCompiler::Write_Bank_Files(const QString &configurationFolder) const
{
    const auto tr = [](const char *text) { return QCoreApplication::translate("Compiler", text); };
    if (m_parameterImageLength == 0 || m_mqttImageLength == 0)
        return tr("No device images were compiled");
    // The bin folder is made again when someone deleted it; the configuration folder itself is
    // not, since a configuration whose folder is gone must not come back half-made.
    const QDir folder(configurationFolder);
    if (!QFileInfo(folder.filePath(u"bin"_s)).isDir()) {
        if (!QFileInfo(configurationFolder).isDir())
            return tr("The configuration folder %1 does not exist").arg(QDir::toNativeSeparators(configurationFolder));
        if (!folder.mkdir(u"bin"_s))
            return tr("Cannot create the folder %1").arg(QDir::toNativeSeparators(folder.filePath(u"bin"_s)));
    }
    // The MQTT block's file is committed first: a failure there leaves both old images untouched,
    // and a failure of the second commit puts the first file's old content back.
    return pairWriter.write({bank2Path(configurationFolder), mqttImage()}, {bank1Path(configurationFolder), parameterImage()});
}
