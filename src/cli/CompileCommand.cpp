/*
 * Implements the compile command. It checks that exactly one argument is given and that it is a
 * folder. It then compiles the folder's ParGen.xml and MQTT_Set_Topic.xml with
 * ConfigurationCompiler, writes the two bank files and prints each file's path and size.
 * Write_Bank_Files and the image accessors use the images the compiler holds, so
 * Compile_Configuration must come first. A compile or write failure is printed on stderr and ends
 * with the refused status.
 */
#include "cli/CliOptions.h"
#include "core/compiler/ConfigurationCompiler.h"
#include "core/text/TextTable.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {
int runCompile(const QStringList &arguments, CliStreams &streams)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Compiles a configuration into its two device images, as step 4 of the configurator does\n"
        "before the update: bin/bank1.bin (the parameter block) and bin/bank2.bin (the MQTT\n"
        "configuration block), from the folder's ParGen.xml and MQTT_Set_Topic.xml. A missing file\n"
        "counts as a new configuration's. Prints the paths and sizes of the two images.\n"
        "Exit status: 0 written, 1 refused (malformed file, block too large, write failure), 2 usage."_s);
    parser.addPositionalArgument(u"configuration-folder"_s, u"The configuration's folder."_s);
    if (const int status = parseCommandLine(parser, arguments, streams, 1, 1); status >= 0)
        return status;

    const QString folder = parser.positionalArguments().constFirst();
    if (!isFolderArgument(folder, arguments.first(), streams))
        return CliRefused;

    ConfigurationCompiler compiler;
    const QDir configuration(folder);
    const CompileOutcome outcome = compiler.Compile_Configuration(configuration.filePath(u"ParGen.xml"_s),
                                                                   configuration.filePath(u"MQTT_Set_Topic.xml"_s));
    // The built-in texts are loaded only when a message needs them.
    const auto refuse = [&](const UserText &failure) {
        // The table is built inside the lambda, so a successful compile never loads texts; no
        // language option is read, so every failure is told in the built-in texts.
        TextTable texts;
        texts.Default_Texts();
        streams.err << arguments.first() << ": " << texts.format(failure) << '\n';
        return CliRefused;
    };
    // The write is attempted only after a successful compile, so a failed compile leaves the bin
    // folder untouched by this command.
    if (!outcome.ok())
        return refuse(outcome.failure);
    if (const UserText failure = compiler.Write_Bank_Files(folder); !failure.isEmpty())
        return refuse(failure);
    // The sizes come from the images held in memory by the compiler, not from the files just
    // written.
    streams.out << QDir::toNativeSeparators(ConfigurationCompiler::bank1Path(folder)) << "  "
                << compiler.parameterImage().size() << " bytes\n"
                << QDir::toNativeSeparators(ConfigurationCompiler::bank2Path(folder)) << "  "
                << compiler.mqttImage().size() << " bytes\n";
    return CliSuccess;
}
}

CliCommand compileCommand()
{
    return {u"compile"_s, u"compile a configuration folder into bin/bank1.bin and bin/bank2.bin"_s, runCompile};
}
