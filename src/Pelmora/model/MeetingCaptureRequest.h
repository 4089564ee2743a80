#pragma once

#include <QString>
#include <QUuid>

#include <optional>

namespace Pelmora {

// What the meeting capture sheet opens for: the project and client the meeting starts linked to.
struct MeetingCaptureRequest {
    QUuid id = QUuid::createUuid();
    std::optional<QString> projectID;
    std::optional<QString> clientID;

    friend bool operator==(const MeetingCaptureRequest &, const MeetingCaptureRequest &) = default;
};

} // namespace Pelmora
