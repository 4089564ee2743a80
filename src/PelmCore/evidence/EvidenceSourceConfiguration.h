#pragma once

#include "PelmCore/evidence/EvidenceCommand.h"

#include <QString>
#include <QStringList>

namespace PelmCore {

// The fixed, company-specific values the evidence sources read and where on this machine they
// find their tools and files. `standard` gives the build's values for a home folder; tests point
// each path at a fixture.
struct EvidenceSourceConfiguration {
    // The user's home folder, without a trailing "/".
    QString home;
    // Where `gh` and `spark` are looked up, each ending in "/".
    QStringList toolFolders;
    EvidenceCommand::Limits limits;

    QString githubHost;
    QString githubOrganisation;
    // In reading order.
    QStringList githubRepositories;

    // The company mailbox of the first partner ("Meris") and of the second.
    QString firstPartnerMailbox;
    QString secondPartnerMailbox;
    QString webmailHost;

    // Timing's SQLite database.
    QString timingDatabase;
    // The folder searched for Codex session logs.
    QString codexSessions;
    // Absolute folders in which a Codex session's work counts.
    QStringList projectFolders;

    static EvidenceSourceConfiguration standard(const QString &home);
};

} // namespace PelmCore
