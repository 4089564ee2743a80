#pragma once

#include "PelmCore/evidence/BackgroundJob.h"
#include "PelmCore/evidence/EvidenceCommand.h"

#include <QString>

namespace PelmCore {

// The systemd back end: a oneshot service and a timer (at start and every 900 seconds) in
// ~/.config/systemd/user/, driven with `systemctl --user`.
class SystemdUserJob final : public BackgroundJob {
public:
    SystemdUserJob(QString label, QString home, QString systemctl = QStringLiteral("/usr/bin/systemctl"),
                   EvidenceCommand runner = EvidenceCommand({}));

    QString serviceFile() const;
    QString timerFile() const;
    // The unit texts; the executable is quoted so that no character of its path can change the command.
    QByteArray serviceUnit(const QString &executable) const;
    QByteArray timerUnit() const;
    // One word of a unit's command line, quoted by systemd's rules.
    static QString quotedWord(const QString &word);

    Result<void, PelmDataError> install(const QString &executable) const override;
    Result<void, PelmDataError> remove() const override;

private:
    Result<QByteArray, PelmDataError> systemctl(const QStringList &arguments) const;

    QString m_label;
    QString m_home;
    QString m_systemctl;
    EvidenceCommand m_runner;
};

} // namespace PelmCore
