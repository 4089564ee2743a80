#pragma once

#include "PelmCore/foundation/Result.h"
#include "PelmCore/records/PelmDataError.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>

namespace PelmCore {

// The one road from the Notion service to Notion: one request, given as the helper's arguments
// and an optional body, answered with the helper's standard output or a data error. Tests stand
// an in-process fake in its place.
class NotionTransport {
public:
    virtual ~NotionTransport() = default;

    virtual QCoro::Task<Result<QByteArray, PelmDataError>> run(QStringList arguments,
                                                               std::optional<QByteArray> input) const = 0;

    // What the helper now installed has shown of itself in earlier runs: a subcommand it refused
    // as unknown (the published helper has no `datasources`), and whether its API calls need an
    // integration token this transport does not give it. A transport without a helper lacks nothing.
    virtual bool lacksSubcommand(const QString &name) const
    {
        Q_UNUSED(name)
        return false;
    }
    virtual bool needsIntegrationToken() const { return false; }

    // How many runs this transport has been asked for so far, counting the one in flight; absent
    // when it cannot tell. A reader that saw no run start since its last identity check may let
    // that check stand for the next one.
    virtual std::optional<quint64> runsStarted() const { return std::nullopt; }
};

} // namespace PelmCore
