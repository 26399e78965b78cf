// Writes an MQTT configuration block of the given size whose subscribe rules all lead into one
// long text, for the decoder's whole-process benchmark.

#include "common/SharedTextImage.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    bool sizeOk = false;
    const qsizetype size = arguments.size() == 3 ? arguments.at(1).toLongLong(&sizeOk) : 0;
    if (!sizeOk || size < 300) {
        std::fputs("usage: make_shared_text_image <size of at least 300 bytes> <file>\n", stderr);
        return 2;
    }
    QFile file(arguments.at(2));
    const QByteArray image = sharedTextImage(size);
    if (!file.open(QIODevice::WriteOnly) || file.write(image) != image.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(arguments.at(2)));
        return 1;
    }
    return 0;
}
