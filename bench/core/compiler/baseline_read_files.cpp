// The baseline of the whole-process benchmarks: a bare QCoreApplication process that reads the
// files a command reads, and nothing else: ParGen.xml and MQTT_Set_Topic.xml of each folder
// given (qx41058-cli compile reads one, diff two) and, with --images, their bin/bank1.bin and
// bin/bank2.bin.

#include <QCoreApplication>
#include <QDir>
#include <QFile>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    const bool images = arguments.removeAll(QStringLiteral("--images")) > 0;
    if (arguments.isEmpty())
        return 2;
    QStringList names { QStringLiteral("ParGen.xml"), QStringLiteral("MQTT_Set_Topic.xml") };
    if (images)
        names << QStringLiteral("bin/bank1.bin") << QStringLiteral("bin/bank2.bin");
    qint64 total = 0;
    for (const QString &argument : arguments) {
        const QDir folder(argument);
        for (const QString &name : names) {
            QFile file(folder.filePath(name));
            if (!file.open(QIODevice::ReadOnly))
                return 1;
            total += file.readAll().size();
        }
    }
    return total > 0 ? 0 : 1;
}
