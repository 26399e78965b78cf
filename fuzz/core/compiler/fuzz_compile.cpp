// The compile of a configuration: ParGen.xml, then MQTT_Set_Topic.xml after the separator line
// below (no separator: no topics file; nothing before it: no ParGen.xml). A compile gives the
// same outcome and the same images in a fresh compiler and in one reused after every earlier
// input, and the decoder accepts both images it writes, with the rules the compiler read.

#include "FuzzSupport.h"
#include "core/compiler/ConfigurationCompiler.h"
#include "core/compiler/ImageDecoder.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {
const QByteArray separator = "\n--- MQTT_Set_Topic.xml ---\n";

void writeOrRemove(const QString &path, const std::optional<QByteArray> &content)
{
    QFile::remove(path);
    if (!content)
        return;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(*content) != content->size())
        fuzzFailure("cannot write the configuration", path);
}

QString describe(const CompileOutcome &outcome)
{
    return inEnglish(outcome.failure);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir folder;
    static ConfigurationCompiler reused;
    const QString parGen = folder.filePath(u"ParGen.xml"_s);
    const QString topics = folder.filePath(u"MQTT_Set_Topic.xml"_s);

    const QByteArray bytes = inputBytes(data, size);
    const qsizetype split = bytes.indexOf(separator);
    const QByteArray parameters = split < 0 ? bytes : bytes.left(split);
    writeOrRemove(parGen, parameters.isEmpty() ? std::nullopt : std::optional(parameters));
    writeOrRemove(topics, split < 0 ? std::nullopt : std::optional(bytes.mid(split + separator.size())));

    ConfigurationCompiler fresh;
    const CompileOutcome outcome = fresh.Compile_Configuration(parGen, topics);
    const CompileOutcome again = reused.Compile_Configuration(parGen, topics);
    FUZZ_CHECK(outcome.failure == again.failure, describe(outcome) + u" | "_s + describe(again));
    FUZZ_CHECK(fresh.parameterImage() == reused.parameterImage(), u"bank1 differs in a reused compiler"_s);
    FUZZ_CHECK(fresh.mqttImage() == reused.mqttImage(), u"bank2 differs in a reused compiler"_s);
    if (!outcome.ok()) {
        FUZZ_CHECK(fresh.parameterImage().isEmpty() && fresh.mqttImage().isEmpty(), describe(outcome));
        return 0;
    }

    const ImageInspection bank1 = ImageDecoder::inspect(fresh.parameterImage());
    FUZZ_CHECK(bank1.ok() && bank1.image == ImageInspection::Image::ParameterBlock, bank1.error);
    const ImageInspection bank2 = ImageDecoder::inspect(fresh.mqttImage());
    FUZZ_CHECK(bank2.ok() && bank2.image == ImageInspection::Image::MqttBlock,
               bank2.error + u" at offset "_s + QString::number(bank2.errorOffset));
    const QJsonObject fields = bank2.toJson()[u"fields"_s].toObject();
    const TMQTT &mqtt = fresh.mqtt().MQTT;
    FUZZ_CHECK(fields[u"Subscribe"_s].toArray().size() == mqtt.Topic_Filters.size(), u"subscribe rules"_s);
    FUZZ_CHECK(fields[u"Publish"_s].toArray().size() == mqtt.Publish_Data.size(), u"publish rules"_s);
    FUZZ_CHECK(fields[u"Server_Address"_s][u"text"_s].toString() == mqtt.Server_Address, mqtt.Server_Address);
    return 0;
}
