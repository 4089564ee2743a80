#include "PelmCore/records/NotionWeb.h"

namespace PelmCore::NotionWeb {

QUrl link(const char *base, const QString &id)
{
    const QUrl fallback(QString::fromLatin1(baseAddress));
    QString path = id;
    path.remove(QLatin1Char('-'));
    // An id that cannot stand as one path segment would turn the link into something else.
    if (path.isEmpty() || path.contains(QLatin1Char('/')) || path.contains(QLatin1Char('?')) ||
        path.contains(QLatin1Char('#')))
        return fallback;
    const QUrl url(QString::fromLatin1(base) + path, QUrl::StrictMode);
    return url.isValid() ? url : fallback;
}

} // namespace PelmCore::NotionWeb
