/*
 * Implements the texts command. It loads the program state for the chosen language and writes
 * every entry of the text table, in index order, as a language-file line, so the output can serve
 * as the start of a new language file.
 */
#include "cli/CliOptions.h"
#include "core/app/AppContext.h"
#include "core/text/TextTable.h"

using namespace Qt::StringLiterals;

namespace {
int runTexts(const QStringList &arguments, CliStreams &streams)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Prints the text table as loaded for a language, as a UTF-8 language file: one line\n"
        "STR<index> = \u00B6<text>\u00B6 per index, in index order. Translators start from it."_s);
    parser.addOption(programFolderOption());
    parser.addOption(languageOption());
    if (const int status = parseCommandLine(parser, arguments, streams, 0, 0); status >= 0)
        return status;

    AppContext context(programFolderFrom(parser));
    loadProgramState(context, parser);

    // The byte-order mark makes the output read back as UTF-8 whatever the reader's code page.
    streams.out.setEncoding(QStringConverter::Utf8);
    streams.out.setGenerateByteOrderMark(true);
    const QStringList &texts = context.texts.texts();
    // Every index is printed, so the number of lines equals the size of the table.
    for (int index = 0; index < texts.size(); ++index)
        streams.out << TextTable::languageFileLine(index, texts.at(index)) << "\r\n";
    // Flushed so the byte-order mark and every line are out before the command returns.
    streams.out.flush();
    return CliSuccess;
}
}

CliCommand textsCommand()
{
    return {u"texts"_s, u"print the text table of a language as a language file"_s, runTexts};
}
