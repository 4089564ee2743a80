#pragma once

#include "PelmCore/assistant/AIError.h"

#include <QByteArray>
#include <QJsonObject>

#include <optional>

// What both wire formats read first from a 2xx answer.
namespace PelmCore::AIAnswer {

// The body's top-level object; a body that is not a JSON object, or that holds a raw control
// character (a NUL, say), reads as an empty one.
QJsonObject object(const QByteArray &body);
// A provider error reported inside a 2xx answer: "error" as an object with a text "message".
std::optional<AIError> reportedError(const QJsonObject &answer);

} // namespace PelmCore::AIAnswer
