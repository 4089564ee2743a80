/*
 * Prints what a test's helper did through Qt's info log: a heading with the count, then one
 * indented line per entry. The runs come first, then the emulator's requests, which can also be
 * printed alone.
 */
#include "support/HelperRunLog.h"

#include "support/NotionEmulator.h"

#include <QtDebug>

namespace PelmTest {

void HelperRunLog::print(const NotionEmulator &emulator) const
{
    qInfo().noquote() << "Helper runs:" << m_runs.size();
    // The joined arguments are filled in last, so a percent sign in them is never taken for a
    // placeholder.
    for (const Run &run : m_runs)
        qInfo().noquote() << QStringLiteral("  %1 ms%2: ntn %3")
                                 .arg(run.milliseconds)
                                 .arg(run.failed ? QStringLiteral(", failed") : QString())
                                 .arg(run.arguments.join(QLatin1Char(' ')));
    printRequests(emulator);
}

void printRequests(const NotionEmulator &emulator)
{
    qInfo().noquote() << "Requests the Notion emulator received:" << emulator.requests().size();
    for (const NotionRequestRecord &request : emulator.requests())
        qInfo().noquote() << QStringLiteral("  at %1 ms: %2 %3")
                                 .arg(request.receivedAtMilliseconds)
                                 .arg(request.method, request.path);
}

} // namespace PelmTest
