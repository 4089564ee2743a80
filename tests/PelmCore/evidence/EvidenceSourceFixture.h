/*
 * Supplies the source tests with a fixed moment, a configuration confined to a given home,
 * settings for one person, and issues in the shape GitHub lists them. The defaults fit together:
 * the login in the settings is also the author of the issues, so an unchanged issue counts as that
 * person's own.
 */
#pragma once

#include "PelmCore/contributions/EvidenceSettings.h"
#include "PelmCore/evidence/EvidenceSourceConfiguration.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QTimeZone>

namespace PelmTest::EvidenceSourceFixture {

// The moment the source tests collect at.
inline const QDateTime now = QDateTime(QDate(2026, 12, 17), QTime(12, 0), QTimeZone::utc());

// The build's sources under `home`, with tools looked up only in `home/.local/bin`.
inline PelmCore::EvidenceSourceConfiguration configuration(const QString &home)
{
    // Starts from the standard configuration and replaces only the folders, so a tool installed on
    // the machine is never picked up in place of the scripted one.
    PelmCore::EvidenceSourceConfiguration sources = PelmCore::EvidenceSourceConfiguration::standard(home);
    sources.toolFolders = {home + QStringLiteral("/.local/bin/")};
    sources.projectFolders = {home + QStringLiteral("/Documents/Projects/Pelmora"),
                              home + QStringLiteral("/dev/pelmora-site")};
    return sources;
}

inline PelmCore::EvidenceSettings settings(const QString &contributor = QStringLiteral("Tavo"),
                                           const QString &login = QStringLiteral("tavo-dev"))
{
    PelmCore::EvidenceSettings settings;
    settings.deviceID = QStringLiteral("device-1");
    settings.enabled = true;
    settings.contributor = contributor;
    settings.githubLogin = login;
    return settings;
}

// One issue as `gh api` prints it.
inline QJsonObject issue(int number, const QString &repository = QStringLiteral("pelmora-app"),
                         const QString &login = QStringLiteral("tavo-dev"))
{
    // There is no pull_request or assignees key, so the item reads as a plain issue assigned to
    // nobody. The link follows both arguments: number 7 by default ends in pelmora-app/issues/7.
    return QJsonObject{
        {QStringLiteral("number"), number},
        {QStringLiteral("title"), QStringLiteral("Item %1").arg(number)},
        {QStringLiteral("user"), QJsonObject{{QStringLiteral("login"), login}}},
        {QStringLiteral("updated_at"), QStringLiteral("2026-12-10T10:30:00Z")},
        {QStringLiteral("html_url"),
         QStringLiteral("https://github.com/Pelmora-Solutions/%1/issues/%2").arg(repository).arg(number)},
        {QStringLiteral("state"), QStringLiteral("open")}};
}

inline QJsonArray issues(int count, const QString &repository = QStringLiteral("pelmora-app"))
{
    // Numbering restarts at 1 on each call, so a test that needs a later page with new links calls
    // issue() itself.
    QJsonArray items;
    for (int number = 1; number <= count; ++number)
        items.append(issue(number, repository));
    return items;
}

} // namespace PelmTest::EvidenceSourceFixture
