#pragma once

#include "PelmCore/evidence/BackgroundJob.h"
#include "PelmCore/evidence/EvidenceCommand.h"

#include <QString>

namespace PelmCore {

// The launchd back end: a LaunchAgent property list in ~/Library/LaunchAgents/ and `launchctl`
// (bootout, bootstrap, print) in the user's GUI domain.
class LaunchAgentJob final : public BackgroundJob {
public:
    LaunchAgentJob(QString label, QString home, QString launchctl = QStringLiteral("/bin/launchctl"),
                   EvidenceCommand runner = EvidenceCommand({}));

    // ~/Library/LaunchAgents/<label>.plist
    QString plist() const;
    // The XML property list of the job for `executable`.
    QByteArray propertyList(const QString &executable) const;

    Result<void, PelmDataError> install(const QString &executable) const override;
    Result<void, PelmDataError> remove() const override;

private:
    QString domainTarget() const;
    QString serviceTarget() const;

    QString m_label;
    QString m_home;
    QString m_launchctl;
    EvidenceCommand m_runner;
};

} // namespace PelmCore
