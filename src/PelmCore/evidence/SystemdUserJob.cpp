/*
 * Runs a program every 900 seconds through the systemd user manager, using a service unit and a
 * timer unit that share one label. install() writes both files, stops the old timer, reloads the
 * manager, enables the timer and confirms that it is active. remove() disables the timer while its
 * unit file still exists, then deletes both files and reloads. A failed stop, disable or final
 * reload is only logged; other failures are returned.
 */
#include "PelmCore/evidence/SystemdUserJob.h"

#include "PelmCore/evidence/EvidenceLog.h"
#include "PelmCore/evidence/JobFiles.h"

using namespace Qt::StringLiterals;

namespace PelmCore {

SystemdUserJob::SystemdUserJob(QString label, QString home, QString systemctl, EvidenceCommand runner)
    : m_label(std::move(label))
    , m_home(std::move(home))
    , m_systemctl(std::move(systemctl))
    , m_runner(std::move(runner))
{}

QString SystemdUserJob::serviceFile() const
{
    return m_home + u"/.config/systemd/user/"_s + m_label + u".service"_s;
}

QString SystemdUserJob::timerFile() const
{
    return m_home + u"/.config/systemd/user/"_s + m_label + u".timer"_s;
}

// For example, /opt/My App/100% becomes "/opt/My App/100%%", which systemd reads back as one word
// with a single percent sign. An empty word becomes a pair of quotes and still counts as a word.
QString SystemdUserJob::quotedWord(const QString &word)
{
    // Inside double quotes systemd takes C escapes; "%" starts a specifier and "$" a variable, so
    // both are doubled. Nothing in the word can end the quotes or add a word.
    QString quoted = u"\""_s;
    for (const QChar character : word) {
        switch (character.unicode()) {
        case u'\\':
            quoted += u"\\\\"_s;
            break;
        case u'"':
            quoted += u"\\\""_s;
            break;
        case u'%':
            quoted += u"%%"_s;
            break;
        case u'$':
            quoted += u"$$"_s;
            break;
        case u'\n':
            quoted += u"\\n"_s;
            break;
        case u'\t':
            quoted += u"\\t"_s;
            break;
        case u'\r':
            quoted += u"\\r"_s;
            break;
        default:
            // Other control characters become two-digit hex escapes: 0x1b gives \x1b, and 0x01 is
            // padded to \x01 because systemd expects exactly two digits.
            if (character.unicode() < 0x20 || character.unicode() == 0x7f)
                quoted += u"\\x"_s + QString::number(character.unicode(), 16).rightJustified(2, u'0');
            else
                quoted += character;
        }
    }
    return quoted + u'"';
}

QByteArray SystemdUserJob::serviceUnit(const QString &executable) const
{
    // A oneshot service counts as starting until its program exits, so the timer does not start a
    // second run beside one still going. Only the path is quoted; the flag stays outside as its
    // own argument.
    const QString unit = u"[Unit]\n"_s
                         u"Description=Contribution evidence collection\n"_s
                         u"\n"_s
                         u"[Service]\n"_s
                         u"Type=oneshot\n"_s
                         u"ExecStart="_s +
                         quotedWord(executable) + u" --collect-contributions\n"_s +
                         u"StandardOutput=null\n"_s
                         u"StandardError=null\n"_s;
    return unit.toUtf8();
}

QByteArray SystemdUserJob::timerUnit() const
{
    // OnActiveSec=0 gives the first run as soon as the timer starts. OnUnitActiveSec counts from
    // the service's last activation, so alone it would have nothing to count from before that run.
    // The Install section is what enable uses to bring the timer back when the user manager next
    // starts.
    const QString unit = u"[Unit]\n"_s
                         u"Description=Contribution evidence collection every 15 minutes\n"_s
                         u"\n"_s
                         u"[Timer]\n"_s
                         u"OnActiveSec=0\n"_s
                         u"OnUnitActiveSec=900\n"_s
                         u"Unit="_s +
                         m_label + u".service\n"_s +
                         u"\n"_s
                         u"[Install]\n"_s
                         u"WantedBy=timers.target\n"_s;
    return unit.toUtf8();
}

Result<QByteArray, PelmDataError> SystemdUserJob::systemctl(const QStringList &arguments) const
{
    return m_runner.run(m_systemctl, QStringList{u"--user"_s} + arguments, std::nullopt);
}

Result<void, PelmDataError> SystemdUserJob::install(const QString &executable) const
{
    // Both files are written before the timer is touched, so a failed write leaves a running timer
    // running.
    if (const auto written = JobFiles::write(serviceFile(), serviceUnit(executable)); !written)
        return written.error();
    if (const auto written = JobFiles::write(timerFile(), timerUnit()); !written)
        return written.error();
    // Stopping matters because enable --now does nothing to a timer that is already active; after
    // a stop it starts afresh with the new settings.
    const QString timer = m_label + u".timer"_s;
    // A timer not running yet is as good as stopped.
    if (!systemctl({u"stop"_s, timer}))
        qCDebug(evidenceLog) << "systemctl stop failed before install; the timer was not running";
    // Without the reload, the manager would keep using unit definitions it had already loaded.
    if (const auto reloaded = systemctl({u"daemon-reload"_s}); !reloaded)
        return reloaded.error();
    if (const auto enabled = systemctl({u"enable"_s, u"--now"_s, timer}); !enabled)
        return enabled.error();
    // is-active exits with a non-zero status unless the timer is active.
    if (const auto active = systemctl({u"is-active"_s, timer}); !active)
        return active.error();
    return {};
}

Result<void, PelmDataError> SystemdUserJob::remove() const
{
    // A timer never enabled is as good as disabled.
    if (!systemctl({u"disable"_s, u"--now"_s, m_label + u".timer"_s}))
        qCDebug(evidenceLog) << "systemctl disable failed before removal; the timer was not enabled";
    // A missing file counts as removed, so a removal that stopped halfway can be run again.
    if (const auto removed = JobFiles::remove(timerFile()); !removed)
        return removed.error();
    if (const auto removed = JobFiles::remove(serviceFile()); !removed)
        return removed.error();
    // The unit files are gone; the service manager forgets them at its next reload.
    if (!systemctl({u"daemon-reload"_s}))
        qCWarning(evidenceLog) << "systemctl daemon-reload failed after the job's files were removed";
    return {};
}

} // namespace PelmCore
