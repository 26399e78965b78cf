/*
 * Implements the check-update command. It parses an optional --server base address and checks that
 * it is an absolute http or https URL with a host. It then asks VersionCheck once, through a
 * VersionServer that holds a network client, whether a newer release exists. The answer picks one
 * of two messages on stdout, and the exit status is success either way. Only a bad --server value
 * gives a usage error.
 */
#include "cli/CliOptions.h"
#include "core/app/NetworkHttpClient.h"
#include "core/app/VersionCheck.h"

using namespace Qt::StringLiterals;

namespace {
int runCheckUpdate(const QStringList &arguments, CliStreams &streams)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Asks the maker's web server once whether a newer release than "_s + ProgramInfo::programVersion()
        + u" exists, and prints the answer\n(with the download page when there is one). A server that cannot be "
          "reached, or does not answer\nwithin 10 seconds, counts as no newer release."_s);
    const QCommandLineOption serverOption(u"server"_s,
                                          u"The base address of the server to ask, e.g. http://mirror.example:8080 or https://mirror.example. "
                                          "Default: "_s + ProgramInfo::makerBaseUrl().toString() + u"."_s,
                                          u"URL"_s);
    parser.addOption(serverOption);
    // No positional arguments are allowed, so any extra word is a usage error; a status of zero or
    // more means help was printed or the command line was refused.
    if (const int status = parseCommandLine(parser, arguments, streams, 0, 0); status >= 0)
        return status;

    VersionServer server;
    if (parser.isSet(serverOption)) {
        const QUrl base(parser.value(serverOption), QUrl::StrictMode);
        // StrictMode refuses malformed input, but a value without a scheme, such as
        // mirror.example, still parses with an empty scheme and no host, so the scheme and host
        // are checked as well.
        if (!base.isValid() || (base.scheme() != u"http" && base.scheme() != u"https") || base.host().isEmpty()) {
            streams.err << arguments.first() << ": --server needs an http or https address such as http://host:port, not '"
                        << parser.value(serverOption) << "'.\n";
            return CliUsageError;
        }
        server.baseUrl = base;
    }
    NetworkHttpClient client;
    // The client lives on this stack frame, and the server holds only its address, so the check
    // below must finish before the function returns.
    server.client = &client;

    if (VersionCheck::Check_VersionAndWait(server)) {
        streams.out << "A newer release is available.\nDownload page: "
                    << VersionCheck::downloadPageUrl(server.baseUrl).toString(QUrl::FullyEncoded) << '\n';
    } else {
        streams.out << "No newer release is available.\n";
    }
    return CliSuccess;
}
}

CliCommand checkUpdateCommand()
{
    return {u"check-update"_s, u"ask the maker's server whether a newer release exists"_s, runCheckUpdate};
}
