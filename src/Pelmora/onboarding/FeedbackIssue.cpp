/*
 * Turns a feedback category and message into a link that opens a new issue with its label, title
 * and body already filled in. `address` drives the rest: it trims the message, stops with an empty
 * URL if nothing is left, then encodes the results of `title` and `body` into the query. Nothing
 * is stored or sent here.
 */
#include "Pelmora/onboarding/FeedbackIssue.h"

#include "PelmCore/platform/AppBundle.h"
#include "PelmCore/platform/PlatformWording.h"

#include <QSysInfo>
#include <QTextBoundaryFinder>

using namespace Qt::StringLiterals;

namespace Pelmora::FeedbackIssue {

namespace {

constexpr int titleLength = 70;

// A missing or non-string value reads "unknown", so the version line keeps its shape.
QString versionText(const QJsonValue &value)
{
    return value.isString() ? value.toString() : u"unknown"_s;
}

// The first `count` grapheme clusters: an emoji of several code points is one character.
QString leadingCharacters(const QString &text, int count)
{
    QTextBoundaryFinder boundaries(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (int taken = 0; taken < count; ++taken) {
        const qsizetype next = boundaries.toNextBoundary();
        // The finder returns -1 once the text has no further boundary, so a text shorter than
        // `count` comes back whole.
        if (next < 0)
            return text;
        end = next;
    }
    return text.left(end);
}

} // namespace

QString newIssueAddress()
{
    return u"https://github.com/pelmora/pelmora/issues/new"_s;
}

Context Context::of(const PelmCore::AppBundle &bundle, const QString &appName)
{
    return {
        .appName = appName,
        .shortVersion = bundle.infoValue(u"CFBundleShortVersionString"_s),
        .build = bundle.infoValue(u"CFBundleVersion"_s),
        .systemVersion = QSysInfo::prettyProductName(),
    };
}

QString trimmed(const QString &message)
{
    return message.trimmed();
}

// The limit covers the message alone: "Bug" and "Crash" give "[Bug] Crash", and the prefix comes
// on top of the 70 characters.
QString title(const QString &category, const QString &trimmedMessage)
{
    return u"["_s + category + u"] "_s + leadingCharacters(trimmedMessage, titleLength);
}

QString body(const QString &trimmedMessage, const std::optional<Context> &context)
{
    if (!context)
        return trimmedMessage;
    // The blank line before "---" matters: in Markdown, dashes directly under text would turn that
    // text into a heading.
    return trimmedMessage + u"\n\n---\nApp: "_s + context->appName + u" "_s +
           versionText(context->shortVersion) + u" ("_s + versionText(context->build) + u")\n"_s +
           PelmCore::PlatformWording::text(PelmCore::PlatformText::feedbackSystemLabel) +
           context->systemVersion;
}

QUrl address(const QString &category, const QString &message, const std::optional<Context> &context)
{
    const QString text = trimmed(message);
    if (text.isEmpty())
        return {};
    // Qt's query helpers leave "+" as it stands (a space to the tracker) and read "%XX" in the
    // user's text as an escape: every value is encoded here, whole.
    const QByteArray query = "labels=feedback&title=" + QUrl::toPercentEncoding(title(category, text)) +
                             "&body=" + QUrl::toPercentEncoding(body(text, context));
    // The query is already encoded ("50% + 1" is now "50%25%20%2B%201"), so it is parsed as
    // encoded; strict mode rejects malformed input instead of repairing it.
    return QUrl::fromEncoded(newIssueAddress().toUtf8() + '?' + query, QUrl::StrictMode);
}

} // namespace Pelmora::FeedbackIssue
