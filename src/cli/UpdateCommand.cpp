/*
 * Runs the update command in stages, and any stage can end it. The stages are: the command line
 * with its --ip and --option checks, the program state, the configuration folder and its two
 * images, a reachability test, the job file, and then the updater run. Once the updater has been
 * run or failed to start, a record is written either way, and a record failure never changes the
 * exit status. The wait for the updater comes from UpdateCommandSeams, so tests can pass a shorter
 * limit than the tool's.
 */
#include "UpdateCommand.h"

#include "cli/CliOptions.h"
#include "core/app/AppContext.h"
#include "core/records/UpdateRecordWriter.h"
#include "core/update/IcmpPinger.h"
#include "core/update/NativeProgramRunner.h"
#include "core/update/ReachabilityTest.h"
#include "core/update/StartProgram.h"
#include "core/update/SteadyClock.h"
#include "core/update/UpdateJob.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

int runUpdateCommand(const QStringList &arguments, CliStreams &streams, const UpdateCommandSeams &seams)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Updates a device over Ethernet as the update window does: tests with ICMP echo requests\n"
        "(for up to 5 s) whether the device answers at the address, writes Ethernet_Update.xml in the\n"
        "program folder and runs the update program Ethernet_Update found there, waiting at most\n"
        "150 s for it to end. It sends the images already in the configuration's bin folder: run\n"
        "'qx41058-cli compile' first. Messages go to stderr; the exit status is 0 only when the\n"
        "update program ended by itself with status 0, 1 otherwise (its status, or that it was still\n"
        "running, is told on stderr), 2 for a wrong command line. Once the update program is run\n"
        "(or cannot be started), a record of the update is kept in the configuration's updates folder (see\n"
        "'qx41058-cli history')."_s);
    parser.addPositionalArgument(
        u"configuration-folder"_s, u"The configuration's folder, holding bin/bank1.bin and bin/bank2.bin."_s);
    const QCommandLineOption ipOption(
        u"ip"_s, u"The device's IPv4 address, dotted (required; never looked up as a name)."_s, u"A.B.C.D"_s);
    const QCommandLineOption updateOption(u"option"_s,
        u"What to update: 0 firmware and configuration, 1 firmware, 2 configuration. Default: 0."_s, u"0|1|2"_s,
        u"0"_s);
    const QCommandLineOption noReadBackOption(
        u"no-read-back"_s, u"Do not have the device's memory read back after writing it."_s);
    parser.addOption(ipOption);
    parser.addOption(updateOption);
    parser.addOption(noReadBackOption);
    parser.addOption(programFolderOption());
    parser.addOption(languageOption());
    if (const int status = parseCommandLine(parser, arguments, streams, 1, 1); status >= 0)
        return status;

    // --ip has no default, so its presence is checked by hand; a missing address is a usage error
    // printed with the command's help.
    if (!parser.isSet(ipOption)) {
        streams.err << arguments.first() << ": --ip is required\n\n" << commandHelp(parser, arguments);
        return CliUsageError;
    }
    const QString optionText = parser.value(updateOption);
    const std::optional<UpdateOption> option
        = optionText.size() == 1 ? UpdateJob::optionFromIndex(optionText.at(0).digitValue()) : std::nullopt;
    if (!option) {
        streams.err << arguments.first() << ": --option must be 0, 1 or 2, not '" << optionText << "'\n\n"
                    << commandHelp(parser, arguments);
        return CliUsageError;
    }

    // The program state is loaded only after the command-line checks, so a usage error never reads
    // the settings.
    AppContext context(programFolderFrom(parser));
    loadProgramState(context, parser);
    const TextTable &texts = context.texts;

    const QString configurationFolder = QFileInfo(parser.positionalArguments().first()).absoluteFilePath();
    if (!QFileInfo(configurationFolder).isDir()) {
        streams.err << arguments.first() << ": no configuration folder "
                    << QDir::toNativeSeparators(configurationFolder) << '\n';
        return CliRefused;
    }
    // Both images must already exist; this command never compiles them, so whatever is in bin is
    // what gets sent.
    for (const QString &image : { u"bin/bank1.bin"_s, u"bin/bank2.bin"_s }) {
        const QString path = QDir(configurationFolder).filePath(image);
        if (!QFileInfo(path).isFile()) {
            streams.err << arguments.first() << ": the device image " << QDir::toNativeSeparators(path)
                        << " is missing; run 'qx41058-cli compile' first\n";
            return CliRefused;
        }
    }

    const QString host = parser.value(ipOption);
    IcmpPinger pinger;
    // The same clock serves the reachability test and the wait for the updater.
    SteadyClock clock(SteadyClock::Events::Ignore);
    ReachabilityTest test(pinger, clock);
    if (!test.Send_Ping(host)) {
        // ping_res chooses between two messages; for a request that could not be sent, the send
        // failure's own text follows when there is one.
        if (test.ping_res == ReachabilityTest::NotAnswered) {
            streams.err << texts(1036) << '\n';
        } else {
            streams.err << texts(1037) << '\n';
            if (!test.sendFailure().isEmpty())
                streams.err << texts.format(test.sendFailure()) << '\n';
        }
        return CliRefused;
    }
    streams.out << "Device " << host << " answered.\n";

    UpdateJob job;
    job.deviceAddress = host;
    job.option = *option;
    job.readBack = !parser.isSet(noReadBackOption);
    // The master and program folders come from the loaded context, so the job follows
    // --program-folder or the folder of this process.
    job.masterFolder = context.masterFolder();
    job.configurationFolder = configurationFolder;
    const QString jobPath = UpdateJob::filePath(context.programFolder());
    // If the job cannot be written, the command ends before the updater is started, so no record
    // is written in that case.
    if (const UserText failure = Compile_XML_Parameter_New_Boot(job, jobPath); !failure.isEmpty()) {
        streams.err << texts(1038) << texts.format(failure) << '\n';
        return CliRefused;
    }
    streams.out << "Update job written to " << QDir::toNativeSeparators(jobPath) << ".\n";
    // Flushed so the lines so far appear before the wait for the updater, which can be long.
    streams.out.flush();

    // What the job sends is taken now, before the updater could see anything change.
    UpdateRecordWriter record(job);
    NativeProgramRunner runner;
    const QString program = updaterProgramPath(context.programFolder());
    // The updater is run with no arguments and waited for at most seams.updaterWaitLimitMs
    // milliseconds.
    const ProgramRunOutcome outcome = Start_Program(runner, clock, program, {}, false, seams.updaterWaitLimitMs);
    // A record that cannot be kept is told, but never changes how the update itself went.
    if (const UserText failure = record.write(outcome); failure.isEmpty())
        streams.out << "Update record written to " << QDir::toNativeSeparators(record.folder()) << ".\n";
    else
        streams.err << texts.format(UserText(1062).arg(failure)) << '\n';
    if (!outcome.started) {
        // When the updater could not be started, the path that was tried and the runner's reason
        // are printed.
        streams.err << texts(1039) << program << '\n' << outcome.failure << '\n';
        return CliRefused;
    }
    // The updater's own status is the only word on whether the device took the update.
    if (!outcome.succeeded()) {
        streams.err << outcome.describe(texts) << '\n';
        return CliRefused;
    }
    // On success the same description goes to stdout instead of stderr.
    streams.out << outcome.describe(texts) << '\n';
    return CliSuccess;
}

CliCommand updateCommand()
{
    return { u"update"_s, u"test the device, write the update job and run the update program"_s,
        [](const QStringList &arguments, CliStreams &streams) { return runUpdateCommand(arguments, streams); } };
}
