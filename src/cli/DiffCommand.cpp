/*
 * Implements the diff command. It loads two inputs, each a configuration folder, an update record
 * or an image, compares them with ConfigurationDiff and prints the changes as lines or as JSON.
 * The program state is loaded first, so load errors, change lines and JSON names use the chosen
 * language. The exit status follows diff(1) rather than CliStatus, so the parser's results are
 * translated before returning.
 */
#include "cli/CliOptions.h"
#include "core/app/AppContext.h"
#include "core/diff/ConfigurationDiff.h"
#include "core/diff/DiffInput.h"

#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace {
// As diff(1): the same, different, or trouble.
enum DiffStatus { DiffSame = 0, DiffDifferent = 1, DiffTrouble = 2 };

int runDiff(const QStringList &arguments, CliStreams &streams)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Shows what changes from A to B, each a configuration folder, an update record (a folder\n"
        "under a configuration's updates folder) or a device image (bank1.bin, bank2.bin).\n"
        "Parameters are compared by item, named as the parameters window names them; topic rules\n"
        "by table and row; the images field by field through the decoder, with their offsets.\n"
        "Passwords, PINs and keys show as changed, never their values, unless --show-secrets.\n"
        "Nothing is written. Exit status as diff(1): 0 the same, 1 different, 2 trouble (a damaged\n"
        "or foreign input, named on stderr with the reason, or a wrong command line)."_s);
    parser.addPositionalArgument(u"A"_s, u"The older side: what the device holds, say an update record."_s);
    parser.addPositionalArgument(u"B"_s, u"The newer side: what an update would send, say the configuration."_s);
    const QCommandLineOption jsonOption(u"json"_s, u"Print every change with its values as JSON."_s);
    const QCommandLineOption secretsOption(u"show-secrets"_s, u"Show the values of passwords, PINs and keys."_s);
    const QCommandLineOption noImagesOption(
        u"no-images"_s, u"Between configurations and records, compare the parameters and rules only."_s);
    parser.addOption(jsonOption);
    parser.addOption(secretsOption);
    parser.addOption(noImagesOption);
    parser.addOption(programFolderOption());
    parser.addOption(languageOption());
    if (const int status = parseCommandLine(parser, arguments, streams, 2, 2); status >= 0)
        return status == CliSuccess ? DiffSame : DiffTrouble;

    AppContext context(programFolderFrom(parser));
    loadProgramState(context, parser);
    const TextTable &texts = context.texts;

    const QStringList paths = parser.positionalArguments();
    const DiffInput older = DiffInput::load(paths.at(0), texts);
    // The older input is passed to the newer one's load, so A must always be loaded before B.
    const DiffInput newer = DiffInput::load(paths.at(1), texts, &older);
    // The inputs are checked in order, so when both fail only A's error is reported.
    for (const DiffInput *input : { &older, &newer }) {
        if (!input->ok()) {
            streams.err << arguments.first() << ": " << texts.format(input->error) << '\n';
            return DiffTrouble;
        }
    }
    const ConfigurationDiff diff = ConfigurationDiff::compare(older, newer,
        DiffOptions { .showSecrets = parser.isSet(secretsOption), .images = !parser.isSet(noImagesOption) });
    if (!diff.ok()) {
        streams.err << arguments.first() << ": " << texts.format(diff.error) << '\n';
        return DiffTrouble;
    }
    if (parser.isSet(jsonOption))
        streams.out << QString::fromUtf8(QJsonDocument(diff.toJson(texts)).toJson(QJsonDocument::Indented));
    else
        for (const QString &line : diff.lines(texts))
            streams.out << line << '\n';
    // Every kind of trouble has already returned above, so only 0 or 1 is left; with --json the
    // status still tells whether anything changed.
    return diff.same() ? DiffSame : DiffDifferent;
}
}

CliCommand diffCommand()
{
    return { u"diff"_s, u"show what changes between two configurations, update records or images"_s, runDiff };
}
