/*
 * Implements the history command. It resolves the configuration folder to an absolute path, lists
 * its update records through UpdateHistory, and prints them as one JSON document or as one text
 * line each. A damaged record is not an error: it is listed with its reason, and the command still
 * succeeds. Option names, endings and errors come from the texts of the loaded program state, so
 * loading must come before printing.
 */
#include "cli/CliOptions.h"
#include "core/app/AppContext.h"
#include "core/records/UpdateHistory.h"
#include "core/update/UpdateJob.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace {
int runHistory(const QStringList &arguments, CliStreams &streams)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Lists the update records of a configuration, newest first, one line each: the time (UTC),\n"
        "the device address, what was updated, how the update program ended, and the record's\n"
        "folder (to give to 'qx41058-cli diff'). A damaged record is listed with the reason.\n"
        "Nothing is written."_s);
    parser.addPositionalArgument(u"configuration-folder"_s, u"The configuration's folder."_s);
    const QCommandLineOption jsonOption(u"json"_s, u"Print the records' summaries as JSON."_s);
    parser.addOption(jsonOption);
    parser.addOption(programFolderOption());
    parser.addOption(languageOption());
    if (const int status = parseCommandLine(parser, arguments, streams, 1, 1); status >= 0)
        return status;

    AppContext context(programFolderFrom(parser));
    loadProgramState(context, parser);
    const TextTable &texts = context.texts;

    // The absolute path serves both the existence check and the JSON output, and it is the base
    // that the text lines' record folders are made relative to.
    const QString folder = QFileInfo(parser.positionalArguments().first()).absoluteFilePath();
    if (!QFileInfo(folder).isDir()) {
        streams.err << arguments.first() << ": no configuration folder " << QDir::toNativeSeparators(folder) << '\n';
        return CliRefused;
    }
    const QList<HistoryEntry> history = UpdateHistory::list(folder);
    const QDir configuration(folder);

    if (parser.isSet(jsonOption)) {
        QJsonArray records;
        for (const HistoryEntry &entry : history) {
            // A damaged entry has no record to read, so its object holds only the formatted error;
            // in both cases the folder is added afterwards.
            QJsonObject object
                = entry.ok() ? entry.record->toJsonObject() : QJsonObject { { u"error"_s, texts.format(entry.error) } };
            object.insert(u"folder"_s, QDir::toNativeSeparators(entry.folder));
            records.append(object);
        }
        // The 'format' and 'formatVersion' keys name the kind and layout of the document for
        // programs that read it.
        const QJsonObject root { { u"format"_s, u"qx41058-history"_s }, { u"formatVersion"_s, 1 },
            { u"configuration"_s, QDir::toNativeSeparators(folder) }, { u"records"_s, records } };
        streams.out << QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Indented));
        return CliSuccess;
    }
    for (const HistoryEntry &entry : history) {
        // Text lines give the record folder relative to the configuration folder, while the JSON
        // gives the absolute path.
        const QString where = QDir::toNativeSeparators(configuration.relativeFilePath(entry.folder));
        if (!entry.ok()) {
            streams.out << where << ": damaged: " << texts.format(entry.error) << '\n';
            continue;
        }
        const UpdateRecord &record = *entry.record;
        // The option's text is found by adding the option's integer value to a base text index, so
        // the option values and the texts from that base must stay in the same order.
        QString option = texts(1015 + int(record.option));
        if (record.readBack)
            option += u", "_s + texts(1018);
        streams.out << record.timeText() << "  " << record.deviceAddress << "  " << option << "  "
                    << record.endingText(texts) << "  " << where << '\n';
    }
    return CliSuccess;
}
}

CliCommand historyCommand()
{
    return { u"history"_s, u"list the update records of a configuration, newest first"_s, runHistory };
}
