#include "CliOptions.h"

#include "app/AppContext.h"

using namespace Qt::StringLiterals;

int parseCommandLine(QCommandLineParser &parser, const QStringList &arguments, CliStreams &streams,
                     qsizetype minimumPositional, qsizetype maximumPositional)
{
    const QCommandLineOption help = parser.addHelpOption();
    if (!parser.parse(arguments)) {
        streams.err << arguments.first() << ": " << parser.errorText() << "\n\n" << parser.helpText();
        return CliUsageError;
    }
    if (parser.isSet(help)) {
        streams.out << parser.helpText();
        return CliSuccess;
    }
    const qsizetype count = parser.positionalArguments().size();
    if (count < minimumPositional || count > maximumPositional) {
        streams.err << arguments.first() << ": "
                    << (count < minimumPositional ? "missing argument" : "too many arguments") << "\n\n"
                    << parser.helpText();
        return CliUsageError;
    }
    return -1;
}

QCommandLineOption programFolderOption()
{
    return QCommandLineOption(u"program-folder"_s,
                              u"The configurator's program folder (settings, LANGUAGE, PROJECTS). "
                              "Default: the folder the configurator uses."_s,
                              u"DIR"_s);
}

QCommandLineOption languageOption()
{
    return QCommandLineOption(u"language"_s,
                              u"The language file to load, without .lng. Default: the language of the settings file."_s,
                              u"NAME"_s);
}

QString programFolderFrom(const QCommandLineParser &parser)
{
    const QString folder = parser.value(u"program-folder"_s);
    return folder.isEmpty() ? defaultProgramFolder() : folder;
}

void loadProgramState(AppContext &context, const QCommandLineParser &parser)
{
    context.readSettings();
    if (parser.isSet(u"language"_s))
        context.settings.language = parser.value(u"language"_s);
    context.loadLanguage();
}
