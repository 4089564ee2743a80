#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// Where model requests may go, and the request address built from the configured base.
namespace PelmCore::AIEndpoint {

// https anywhere, or plain http to this machine (127.0.0.1, localhost or ::1) only.
bool isAllowed(const QUrl &url);
// The configured base, trimmed of white space, parsed and checked as `isAllowed`.
bool isAllowedBase(const QString &baseURL);
// The base with slashes trimmed from both ends, https:// put in front when it names no scheme, and
// the format's path ("/messages" or "/chat/completions") appended unless it already ends with one.
// Absent when the result is not a valid address.
std::optional<QUrl> requestURL(const QString &baseURL, bool messagesFormat);
// Same scheme, host and port: the only place an API key may be sent again after a redirect.
bool sameOrigin(const QUrl &first, const QUrl &second);

} // namespace PelmCore::AIEndpoint
