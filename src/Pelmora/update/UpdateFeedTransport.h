#pragma once

#include "PelmCore/foundation/Result.h"
#include "Pelmora/update/UpdateError.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QUrl>

namespace Pelmora {

// The one road from the update check to its feed: one download of the appcast, answered with its
// bytes or the reason there are none. Tests stand an in-process fake in its place.
class UpdateFeedTransport {
public:
    virtual ~UpdateFeedTransport() = default;

    virtual QCoro::Task<PelmCore::Result<QByteArray, UpdateError>> fetch(QUrl feed) = 0;
};

} // namespace Pelmora
