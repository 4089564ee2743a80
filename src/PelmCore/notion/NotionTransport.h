#pragma once

#include "PelmCore/foundation/Result.h"
#include "PelmCore/records/PelmDataError.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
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
};

} // namespace PelmCore
