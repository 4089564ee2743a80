/*
 * Decides which addresses a model request may reach and turns the configured base into the request
 * address. `isAllowed` is the one rule, applied to the base and to redirect targets alike;
 * `sameOrigin` governs the key headers.
 */
#include "PelmCore/assistant/AIEndpoint.h"

#include "PelmCore/foundation/TextFolding.h"

using namespace Qt::StringLiterals;

namespace PelmCore::AIEndpoint {

namespace {

int portOf(const QUrl &url)
{
    // Fills in the scheme's usual port, so an https address with :443 and one without count as the
    // same origin.
    return url.port(url.scheme() == "https"_L1 ? 443 : url.scheme() == "http"_L1 ? 80 : -1);
}

} // namespace

bool isAllowed(const QUrl &url)
{
    if (!url.isValid())
        return false;
    if (url.scheme() == "https"_L1)
        return true;
    const QString host = url.host();
    // QUrl gives the host in lower case and an IPv6 host without its brackets, hence "::1".
    return url.scheme() == "http"_L1 &&
           (host == "127.0.0.1"_L1 || host == "localhost"_L1 || host == "::1"_L1);
}

bool isAllowedBase(const QString &baseURL)
{
    return isAllowed(QUrl(TextFolding::trimmed(baseURL), QUrl::StrictMode));
}

std::optional<QUrl> requestURL(const QString &baseURL, bool messagesFormat)
{
    qsizetype first = 0;
    qsizetype last = baseURL.size();
    while (first < last && baseURL.at(first) == u'/')
        ++first;
    while (last > first && baseURL.at(last - 1) == u'/')
        --last;
    QString text = baseURL.sliced(first, last - first);
    if (!text.contains("://"_L1))
        text.prepend("https://"_L1);
    // With `messagesFormat` false, a base ending in "/v1/" has lost its last slash by now and
    // becomes "/v1/chat/completions".
    if (!text.endsWith("/chat/completions"_L1) && !text.endsWith("/messages"_L1))
        text.append(messagesFormat ? "/messages"_L1 : "/chat/completions"_L1);
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty())
        return std::nullopt;
    return url;
}

bool sameOrigin(const QUrl &first, const QUrl &second)
{
    return first.scheme() == second.scheme() && first.host() == second.host() &&
           portOf(first) == portOf(second);
}

} // namespace PelmCore::AIEndpoint
