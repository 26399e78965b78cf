// record.json of an update record, as history and diff read it from a folder someone may have
// handed over: a record read is written back as a summary that reads as the same record, and
// the files it names stay names in the record's folder.

#include "FuzzSupport.h"
#include "core/records/UpdateRecord.h"

using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    UserText error;
    const std::optional<UpdateRecord> record = UpdateRecord::fromJson(inputBytes(data, size), error);
    if (!record) {
        FUZZ_CHECK(!error.isEmpty(), u"a record refused without a reason"_s);
        return 0;
    }
    const QByteArray written = record->toJson();
    UserText again;
    const std::optional<UpdateRecord> readBack = UpdateRecord::fromJson(written, again);
    FUZZ_CHECK(readBack, inEnglish(again) + u'\n' + QString::fromUtf8(written));
    FUZZ_CHECK(readBack->toJson() == written, QString::fromUtf8(written));

    for (const RecordedFile &file : record->files) {
        FUZZ_CHECK(!file.name.isEmpty() && !file.name.contains(u'/') && !file.name.contains(u'\\')
                       && !file.name.startsWith(u'.'),
                   file.name);
    }
    const QString folder = record->folderName();
    FUZZ_CHECK(!folder.contains(u'/') && !folder.contains(u'\\') && !folder.startsWith(u'.'), folder);
    return 0;
}
