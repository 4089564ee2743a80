#pragma once

#include <QJsonValue>
#include <QString>
#include <QUrl>

#include <optional>

namespace PelmCore {
class AppBundle;
}

// The prefilled public issue a piece of feedback becomes: "[Category] " and the start of the
// message as its title, the message and, when asked for, the app's and the system's versions as
// its body, under the "feedback" label.
namespace Pelmora::FeedbackIssue {

// The new-issue page of the product's public repository.
QString newIssueAddress();

// What the body's context names.
struct Context {
    QString appName;
    // The information file's CFBundleShortVersionString and CFBundleVersion, of whatever type.
    QJsonValue shortVersion;
    QJsonValue build;
    QString systemVersion;

    static Context of(const PelmCore::AppBundle &bundle, const QString &appName);
};

// The message without white space and line breaks at either end.
QString trimmed(const QString &message);
// "[", the category, "] " and the first 70 characters a person sees of the trimmed message.
QString title(const QString &category, const QString &trimmedMessage);
// The trimmed message, followed by the versions when a context is given.
QString body(const QString &trimmedMessage, const std::optional<Context> &context);
// The new-issue address with exactly the labels, title and body in its query, each value
// percent-encoded on its own so that every character arrives as typed; empty for a blank message.
QUrl address(const QString &category, const QString &message, const std::optional<Context> &context);

} // namespace Pelmora::FeedbackIssue
