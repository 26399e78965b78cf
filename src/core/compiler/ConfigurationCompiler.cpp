#include "ConfigurationCompiler.h"

#include "core/compiler/ParGenReading.h"
#include "core/compiler/TopicsReading.h"
#include "core/text/TextTable.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
// In the main window's block of the text table.
constexpr int BlockNotWrittenText = 86;
constexpr int ParameterBlockTooLargeText = 87;
constexpr int NothingCompiledText = 88;
constexpr int NoConfigurationFolderText = 89; // %1 the folder
constexpr int CannotCreateFolderText = 90; // %1 the folder
}

QString CompileOutcome::message(const TextTable &texts) const
{
    return texts.format(failure);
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
    if (UserText error = Read_ParGen(parGenPath, m_parameters, m_mqtt); !error.isEmpty())
        return {error};
    if (UserText error = Read_MQTT_Topics(topicsPath, m_mqtt, m_parameters.u16At(ParameterOffsets::ReprogramPosition));
        !error.isEmpty())
        return {error};
    m_mqtt.Layout_MQTT_Block();
    if (m_mqtt.blockLength() > MqttImageSize)
        return {UserText(BlockTooLargeText).arg(m_mqtt.blockLength())};

    m_parameters.setU32(ParameterOffsets::MqttBlockAddress, MqttBlock::BaseAddress);
    // Cleared first, so that no byte of an earlier run can stay in the new image even where
    // the writer leaves one alone.
    std::fill_n(m_mqttImage.data(), m_mqtt.blockLength(), '\0');
    const std::optional<qint64> mqttEnd = m_mqtt.Write_MQTT_Block(MqttBlock::BaseAddress, m_mqttImage, 0);
    if (!mqttEnd) // the layout promised what the writer could not keep: a fault of ours, not the user's
        return {UserText(BlockNotWrittenText)};
    // Written last, so that the checksum covers the block address.
    const std::optional<qint64> parameterEnd = m_parameters.Write_Parameter_Block(m_parameterImage, 0);
    if (!parameterEnd)
        return {UserText(ParameterBlockTooLargeText)};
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

UserText ConfigurationCompiler::Write_Bank_Files(const QString &configurationFolder) const
{
    if (m_parameterImageLength == 0 || m_mqttImageLength == 0)
        return UserText(NothingCompiledText);
    // The bin folder is made again when someone deleted it; the configuration folder itself is
    // not, since a configuration whose folder is gone must not come back half-made.
    const QDir folder(configurationFolder);
    if (!QFileInfo(folder.filePath(u"bin"_s)).isDir()) {
        if (!QFileInfo(configurationFolder).isDir())
            return UserText(NoConfigurationFolderText).arg(QDir::toNativeSeparators(configurationFolder));
        if (!folder.mkdir(u"bin"_s))
            return UserText(CannotCreateFolderText).arg(QDir::toNativeSeparators(folder.filePath(u"bin"_s)));
    }
    // The MQTT block's file is committed first: a failure there leaves both old images untouched,
    // and a failure of the second commit puts the first file's old content back.
    return pairWriter.write({bank2Path(configurationFolder), mqttImage()}, {bank1Path(configurationFolder), parameterImage()});
}
