// The answer of the maker's server to the version query, taken as the client takes its body:
// a version number is 0-9999 or none, reads back from its own "VER. d.ddd" form, and the verdict
// "newer" agrees with the number whatever the program's own version.

#include "FuzzSupport.h"
#include "core/app/VersionCheck.h"
#include "core/base/TextTrim.h"

using namespace Qt::StringLiterals;

namespace {
QString versionText(int number)
{
    return u"VER. %1.%2"_s.arg(number / 1000).arg(number % 1000, 3, 10, QChar(u'0'));
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString answer = QString::fromLatin1(inputView(data, size));
    const int number = VersionCheck::Conv_Version(answer);
    FUZZ_CHECK(number >= -1 && number <= 9999, answer);
    if (number >= 0)
        FUZZ_CHECK(VersionCheck::Conv_Version(versionText(number)) == number, answer);

    const int latest = VersionCheck::Conv_Version(trimBlanksAndControls(answer));
    for (const int own : {0, 1006, 9999}) {
        const bool newer = VersionCheck::isNewerRelease(answer, versionText(own).mid(5));
        FUZZ_CHECK(!newer || latest > own, answer + u" newer than "_s + QString::number(own));
    }
    if (latest > 1006)
        FUZZ_CHECK(VersionCheck::isNewerRelease(answer, u"1.006"_s), answer);
    return 0;
}
