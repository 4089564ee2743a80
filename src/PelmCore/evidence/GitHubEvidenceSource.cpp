/*
 * Reads issues and pull requests through the `gh` tool and turns those written by the configured
 * login into evidence rows. `collect` first obtains that login's token, then pages through each
 * repository and passes every page to `rows`, which does the filtering. A failed call or malformed
 * page fails the whole collection and discards the rows already found, while an item with unusable
 * fields is merely skipped. Reaching the page limit is not a failure: the rows found so far are
 * returned with a partial detail.
 */
#include "PelmCore/evidence/GitHubEvidenceSource.h"

#include "PelmCore/contributions/EvidenceSettings.h"
#include "PelmCore/evidence/EvidenceMessages.h"
#include "PelmCore/foundation/Graphemes.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QStringDecoder>

using namespace Qt::StringLiterals;

namespace PelmCore {

namespace {

// Must equal the `per_page` value written out in the request path, because a page shorter than
// this is taken as the last one.
constexpr qsizetype itemsPerPage = 100;
// Applies to each repository: 10 pages of 100 allow 1000 items.
constexpr int searchPageLimit = 10;
constexpr qsizetype titleLimit = 240;
constexpr qsizetype detailLimit = 800;

std::optional<QString> decodedUtf8(const QByteArray &bytes)
{
    // Stateless decoding makes a sequence cut off at the end of the input an error as well.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The explicit QString matters: the decoder converts only on this assignment, and `hasError`
    // has nothing to report before it.
    QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

QString assigneesOf(const QJsonValue &value)
{
    // A missing or non-array value becomes an empty array and so gives "none". Assignees without a
    // string login are passed over; logins a and b give "a, b".
    QStringList logins;
    for (const QJsonValue &assignee : value.toArray()) {
        const QJsonValue login = assignee.toObject().value(u"login");
        if (login.isString())
            logins.append(login.toString());
    }
    return logins.isEmpty() ? u"none"_s : logins.join(u", "_s);
}

} // namespace

GitHubEvidenceSource::GitHubEvidenceSource(EvidenceSourceConfiguration configuration)
    : m_configuration(std::move(configuration))
{}

EvidenceSourceResult GitHubEvidenceSource::collect(const EvidenceSettings &settings,
                                                   const QDateTime &now) const
{
    if (settings.githubLogin.isEmpty())
        return PelmDataError::sourceUnavailable(EvidenceMessages::githubLoginMissing());
    const EvidenceCommand command(m_configuration.toolFolders, m_configuration.limits);
    const auto gh = command.path(u"gh"_s);
    if (!gh)
        return gh.error();
    // Naming the user ties the requests to the configured login, whichever account is active in
    // `gh`.
    const auto tokenOutput = command.run(*gh,
                                         {u"auth"_s, u"token"_s, u"--hostname"_s, m_configuration.githubHost,
                                          u"--user"_s, settings.githubLogin},
                                         std::nullopt);
    if (!tokenOutput)
        return tokenOutput.error();
    const std::optional<QString> token = decodedUtf8(*tokenOutput);
    if (!token || token->trimmed().isEmpty())
        return PelmDataError::sourceUnavailable(EvidenceMessages::githubNoToken());

    // A supplied environment replaces the inherited one completely, so it starts as a copy of this
    // process's variables. The token travels in it rather than in the arguments, and is trimmed
    // because the tool ends its output with a newline.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"GH_TOKEN"_s, token->trimmed());
    environment.insert(u"GITHUB_TOKEN"_s, token->trimmed());
    environment.insert(u"GH_HOST"_s, m_configuration.githubHost);
    // 2,592,000 seconds are 30 days of 86,400. The conversion to UTC must come first, since the Z
    // in the format is literal text and would mislabel a local time.
    const QString since = now.addSecs(-evidenceWindowSeconds).toUTC().toString(u"yyyy-MM-dd'T'HH:mm:ss'Z'"_s);

    EvidenceRows found;
    for (const QString &repository : m_configuration.githubRepositories) {
        // Ends on a short page, at the page limit or on an error.
        for (int page = 1;; ++page) {
            const QString path = u"repos/"_s + m_configuration.githubOrganisation + u'/' + repository +
                                 u"/issues?state=all&since="_s + since + u"&per_page=100&page="_s +
                                 QString::number(page);
            const auto output =
                command.run(*gh, {u"api"_s, u"--hostname"_s, m_configuration.githubHost, path}, environment);
            if (!output)
                return output.error();
            QJsonParseError parseError;
            const QJsonDocument document = QJsonDocument::fromJson(*output, &parseError);
            if (parseError.error != QJsonParseError::NoError)
                return PelmDataError::invalidResponse(EvidenceMessages::githubUnreadable());
            if (!document.isArray())
                return PelmDataError::invalidResponse(EvidenceMessages::githubUnrecognized());
            const QJsonArray items = document.array();
            // The whole page is checked before any of its rows are added.
            for (const QJsonValue &item : items) {
                if (!item.isObject())
                    return PelmDataError::invalidResponse(EvidenceMessages::githubUnrecognized());
            }
            found.rows.append(rows(items, repository, settings));
            // Counts the raw items, not the rows kept: a page of 100 with 3 by this author still
            // leads to the next. With exactly 100 items in total, page 2 comes back empty and ends
            // the loop.
            if (items.size() < itemsPerPage)
                break;
            // A full tenth page counts as partial even if nothing follows it. The return also
            // leaves the remaining repositories unread.
            if (page == searchPageLimit) {
                found.detail = EvidenceMessages::githubPageLimit();
                return found;
            }
        }
    }
    found.detail = EvidenceMessages::githubDetail(found.rows.size());
    return found;
}

QList<ContributionEvidence> GitHubEvidenceSource::rows(const QJsonArray &items, const QString &repository,
                                                       const EvidenceSettings &settings) const
{
    QList<ContributionEvidence> result;
    if (!m_configuration.githubRepositories.contains(repository))
        return result;
    // The closing slash keeps a repository whose name merely begins with this one from matching.
    const QString linkPrefix = u"https://"_s + m_configuration.githubHost + u'/' +
                               m_configuration.githubOrganisation + u'/' + repository + u'/';
    for (const QJsonValue &value : items) {
        const QJsonObject item = value.toObject();
        const QJsonValue number = item.value(u"number");
        const QJsonValue title = item.value(u"title");
        const QJsonValue login = item.value(u"user").toObject().value(u"login");
        const QJsonValue updated = item.value(u"updated_at");
        const QJsonValue link = item.value(u"html_url");
        // The number has to be whole: 7 passes, 7.5 does not survive the round trip through an
        // integer and the item is skipped.
        if (!number.isDouble() || number.toDouble() != double(number.toInteger()) || !title.isString() ||
            !login.isString() || !updated.isString() || !link.isString())
            continue;
        const QDateTime updatedAt = QDateTime::fromString(updated.toString(), Qt::ISODate);
        if (!updatedAt.isValid() || !link.toString().startsWith(linkPrefix))
            continue;
        // GitHub treats logins as case-insensitive, so "Anna" and "anna" are the same author.
        if (login.toString().compare(settings.githubLogin, Qt::CaseInsensitive) != 0)
            continue;
        const QJsonValue state = item.value(u"state");
        // GitHub's issue list includes pull requests, which are told apart by the `pull_request`
        // key. A missing state becomes "unknown" rather than dropping the item.
        const QString detail = (item.contains(u"pull_request") ? u"Pull request"_s : u"Issue"_s) + u" #"_s +
                               QString::number(number.toInteger()) + u" \u00b7 author @"_s +
                               login.toString() + u" \u00b7 state "_s +
                               (state.isString() ? state.toString() : u"unknown"_s) +
                               u" \u00b7 assignees: "_s + assigneesOf(item.value(u"assignees")) +
                               u". Authorship is not a claim of sole delivery."_s;
        // The link doubles as the row's id, so an item read again in a later pass replaces its
        // earlier row in the collector's merge.
        result.append(ContributionEvidence(link.toString(), EvidenceKind::github, settings.contributor,
                                           updatedAt.toUTC(), Graphemes::prefix(title.toString(), titleLimit),
                                           Graphemes::prefix(detail, detailLimit), link.toString()));
    }
    return result;
}

} // namespace PelmCore
