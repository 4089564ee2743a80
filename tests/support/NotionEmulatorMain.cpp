/*
 * Starts a NotionEmulator on a fixture, applies the command-line options to it and then runs the
 * Qt event loop. The order matters: the server starts first, then the identity, the write delays
 * and the ntn wrapper are set up, the wrapper from the running server's URL. The base URL goes to
 * stdout only when all of that worked; a failed step writes to stderr and returns 1.
 */
#include "support/NotionEmulator.h"
#include "support/NtnWrapper.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

// Serves the workspace fixture on 127.0.0.1 until it is killed, so that anyone can run the
// application against the emulator by hand (scripts/run-against-emulator.sh).
int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Notion API emulator serving the Pelmora workspace fixture."));
    parser.addHelpOption();
    const QCommandLineOption port(QStringLiteral("port"),
                                  QStringLiteral("Port on 127.0.0.1 (0: any free port)."),
                                  QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption fixture(QStringLiteral("fixture"), QStringLiteral("Workspace fixture (JSON)."),
                                     QStringLiteral("file"), PelmTest::NotionEmulator::defaultFixturePath());
    const QCommandLineOption home(
        QStringLiteral("home"), QStringLiteral("Install the ntn wrapper for this emulator under this HOME."),
        QStringLiteral("folder"));
    const QCommandLineOption identity(QStringLiteral("identity"),
                                      QStringLiteral("Identity users/me reports."), QStringLiteral("name"));
    const QCommandLineOption slowWrites(
        QStringLiteral("slow-writes"),
        QStringLiteral("Answer every page update and creation this many milliseconds late, to watch a "
                       "save while it runs."),
        QStringLiteral("milliseconds"), QStringLiteral("0"));
    const QCommandLineOption withoutToken(
        QStringLiteral("without-token"),
        QStringLiteral(
            "Leave the wrapper's helper signed in without a token, as `ntn login` alone leaves it."));
    parser.addOptions({port, fixture, home, identity, slowWrites, withoutToken});
    parser.process(application);

    QTextStream err(stderr);
    PelmTest::NotionEmulator emulator;
    if (!emulator.start(parser.value(fixture), parser.value(port).toUShort())) {
        err << emulator.errorString() << Qt::endl;
        return 1;
    }
    if (parser.isSet(identity) && !emulator.signIn(parser.value(identity))) {
        err << "Unknown identity " << parser.value(identity) << Qt::endl;
        return 1;
    }
    // Text that is not a number converts to 0 and so adds no delay, like the default. The star in
    // the PATCH pattern stands for one path segment, so the rule covers page updates and not paths
    // below a page.
    if (const int delay = parser.value(slowWrites).toInt(); delay > 0) {
        emulator.delayNext(QStringLiteral("PATCH"), QStringLiteral("/v1/pages/*"), delay, 0);
        emulator.delayNext(QStringLiteral("POST"), QStringLiteral("/v1/pages"), delay, 0);
    }
    QString error;
    // This has to follow start: with port 0 the URL to install is known only once the server
    // listens.
    if (parser.isSet(home) &&
        !PelmTest::NtnWrapper::install(parser.value(home), emulator.baseUrl(),
                                       parser.isSet(withoutToken) ? QString() : emulator.token(), &error)) {
        err << error << Qt::endl;
        return 1;
    }
    // Qt::endl flushes, so a script reading the pipe gets the URL at once and not when the process
    // ends.
    QTextStream(stdout) << emulator.baseUrl().toString() << Qt::endl;
    return application.exec();
}
