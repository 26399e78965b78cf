// MQTT_Set_Topic.xml as the topics window and validate load it, damaged files and the rows
// recovered before a fault included: what was loaded is saved as a file that loads completely,
// as the same tables, and saves again byte for byte.

#include "FuzzSupport.h"
#include "core/topics/TopicFile.h"
#include "core/topics/TopicTable.h"

#include <QBuffer>

using namespace Qt::StringLiterals;

namespace {
TopicLoadReport load(QByteArray bytes, TopicTable &publish, TopicTable &subscribe)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return TopicFile::read(buffer, publish, subscribe);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TopicTable publish(TopicTableKind::Publish);
    TopicTable subscribe(TopicTableKind::Subscribe);
    load(inputBytes(data, size), publish, subscribe);
    const QByteArray saved = TopicFile::content(publish, subscribe);
    FUZZ_CHECK(!saved.isEmpty(), u"a loaded value cannot be saved"_s);

    TopicTable publishAgain(TopicTableKind::Publish);
    TopicTable subscribeAgain(TopicTableKind::Subscribe);
    const TopicLoadReport report = load(saved, publishAgain, subscribeAgain);
    FUZZ_CHECK(report.complete(), QString::fromUtf8(saved));
    FUZZ_CHECK(TopicFile::content(publishAgain, subscribeAgain) == saved, QString::fromUtf8(saved));
    return 0;
}
