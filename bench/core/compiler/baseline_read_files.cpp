// The baseline of the whole-process benchmark: a bare QCoreApplication process that reads the
// two files qx41058-cli compile reads, and nothing else.

#include <QCoreApplication>
#include <QDir>
#include <QFile>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 2)
        return 2;
    const QDir folder(arguments.at(1));
    qint64 total = 0;
    for (const QString &name : {QStringLiteral("ParGen.xml"), QStringLiteral("MQTT_Set_Topic.xml")}) {
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            return 1;
        total += file.readAll().size();
    }
    return total > 0 ? 0 : 1;
}
