/*
 * Fills in the build's values for a given home folder: tool folders, hosts, repositories,
 * mailboxes and file locations. It only composes strings and does not check that a path exists.
 * `limits` is not set here and so keeps the defaults of EvidenceCommand.
 */
#include "PelmCore/evidence/EvidenceSourceConfiguration.h"

#include "PelmCore/platform/BuildConfiguration.h"

#include <QSysInfo>

using namespace Qt::StringLiterals;

namespace PelmCore {

EvidenceSourceConfiguration EvidenceSourceConfiguration::standard(const QString &home)
{
    EvidenceSourceConfiguration configuration;
    configuration.home = home;
    configuration.toolFolders = EvidenceCommand::defaultToolFolders(home);
    configuration.githubHost = QString::fromUtf8(BuildConfiguration::githubHost);
    configuration.githubOrganisation = u"Pelmora-Solutions"_s;
    // Also the list that `GitHubEvidenceSource::rows` accepts; items of a repository not named
    // here yield no rows.
    configuration.githubRepositories = {u"pelmora-app"_s, u"pelmora-site"_s};
    configuration.firstPartnerMailbox = QString::fromUtf8(BuildConfiguration::firstPartnerMailbox);
    configuration.secondPartnerMailbox = QString::fromUtf8(BuildConfiguration::secondPartnerMailbox);
    configuration.webmailHost = QString::fromUtf8(BuildConfiguration::webmailHost);
    // Timing keeps its database in the folder named after its own bundle identifier.
    configuration.timingDatabase = home + u"/Library/Application Support/info.eurocomp.Timing2/SQLite.db"_s;
    configuration.codexSessions = home + u"/.codex/sessions"_s;
    // The second folder depends on the host name at the time of the call: a host called mac1 gives
    // "Documents - mac1".
    configuration.projectFolders = {home + u"/Documents/Projects/Pelmora"_s,
                                    home + u"/Documents/Documents - "_s + QSysInfo::machineHostName() +
                                        u"/Projects/Pelmora"_s,
                                    home + u"/dev/pelmora-site"_s};
    return configuration;
}

} // namespace PelmCore
