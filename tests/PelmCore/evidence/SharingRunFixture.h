/*
 * Builds a throwaway home folder with a settings store and session logs, then hands tests a
 * collector that reads from it. The constructor saves the settings and makes the sessions folder,
 * so addSessions can write files at once and growSession can append to them later. A session's
 * number fixes its log time, its token totals and its id from rowID, which lets tests predict what
 * a run will share. The folder is deleted with the fixture, so a collector must run while the
 * fixture is alive.
 */
#pragma once

#include "EvidenceSourceFixture.h"
#include "PelmCore/brand/Brand.h"
#include "PelmCore/contributions/ContributionEvidence.h"
#include "PelmCore/evidence/EvidenceCollector.h"
#include "PelmCore/notion/NotionService.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimeZone>

#include <memory>

namespace PelmTest {

// A Mac set up for a sharing run: settings with only the compute source on, Codex logs in a
// temporary home that give one row per session, and a fixed clock.
class SharingRunFixture final {
public:
    // Log times are counted back from this moment, so row ids do not depend on the day the tests
    // run.
    static QDateTime now() { return QDateTime(QDate(2026, 12, 17), QTime(12, 0), QTimeZone::utc()); }

    // The batch outcome a run reports when it walked every row.
    static QString outcome(int saved, int queued, int conflicts)
    {
        return QStringLiteral(
                   "%1 shared records saved and verified this run; %2 queued for later batches; %3 source "
                   "conflicts need review. No payout or billing records changed.")
            .arg(saved)
            .arg(queued)
            .arg(conflicts);
    }

    // The evidence id of session `session`'s row.
    static QString rowID(int session)
    {
        // The date is now() less 20 days, the day that addSessions and growSession write to. Move
        // one and the other must follow.
        return PelmCore::ContributionEvidence::key(
            QStringLiteral("codex:session-%1:2026-11-27").arg(session));
    }

    SharingRunFixture()
        : m_store(m_home.filePath(QStringLiteral("evidence")))
    {
        m_settings = EvidenceSourceFixture::settings();
        m_settings.github = false;
        m_settings.email = false;
        m_settings.timing = false;
        (void)m_store.save(m_settings);
        QDir().mkpath(sessions());
    }

    const QString home() const { return m_home.path(); }
    QString sessions() const { return m_home.filePath(QStringLiteral(".codex/sessions")); }
    const PelmCore::EvidenceStore &store() const { return m_store; }
    // Changes made through this reference stay in memory until saveSettings writes them to the
    // store.
    PelmCore::EvidenceSettings &settings() { return m_settings; }
    void saveSettings() const { (void)m_store.save(m_settings); }

    // Sessions `first` … `first + count - 1`, each one row whose time grows with its number.
    void addSessions(int first, int count) const
    {
        for (int index = first; index < first + count; ++index) {
            QFile file(sessions() + QStringLiteral("/rollout-%1.jsonl").arg(index, 4, 10, QLatin1Char('0')));
            if (!file.open(QIODevice::WriteOnly))
                return;
            // Session 1 starts at 12:01 UTC and session 23 at 12:23, so a lower number means an
            // older row. Numbers below 720 stay on the same day.
            const QDateTime moment = now().addDays(-20).addSecs(60 * index);
            file.write(line({{QStringLiteral("type"), QStringLiteral("session_meta")},
                             {QStringLiteral("payload"),
                              QJsonObject{{QStringLiteral("id"), QStringLiteral("session-%1").arg(index)},
                                          {QStringLiteral("cwd"),
                                           QString(home() + QStringLiteral("/dev/pelmora-site"))}}}}));
            file.write(tokens(1'000 + index, moment));
        }
    }

    // Session `index` used more tokens later the same day.
    void growSession(int index) const
    {
        QFile file(sessions() + QStringLiteral("/rollout-%1.jsonl").arg(index, 4, 10, QLatin1Char('0')));
        // Append keeps the first event and adds a second one 30 seconds later: session 3 logs
        // 1,003 tokens, then 5,003.
        if (file.open(QIODevice::Append))
            file.write(tokens(5'000 + index, now().addDays(-20).addSecs(60 * index + 30)));
    }

    PelmCore::EvidenceCollector collector(std::shared_ptr<const PelmCore::NotionTransport> transport) const
    {
        PelmCore::EvidenceSourceConfiguration sources = EvidenceSourceFixture::configuration(home());
        sources.codexSessions = sessions();
        // The factory captures the shared pointer by value, so the transport lives as long as the
        // collector can make services from it.
        return PelmCore::EvidenceCollector(
            sources, m_store, [transport] { return PelmCore::NotionService(transport, false); }, &now);
    }

private:
    static QByteArray line(const QJsonObject &object)
    {
        // Compact JSON has no line breaks, so each object fills exactly one line of the log.
        return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
    }
    static QByteArray tokens(qint64 total, const QDateTime &moment)
    {
        return line({{QStringLiteral("type"), QStringLiteral("event_msg")},
                     {QStringLiteral("timestamp"), moment.toString(Qt::ISODateWithMs)},
                     {QStringLiteral("payload"),
                      QJsonObject{{QStringLiteral("type"), QStringLiteral("token_count")},
                                  {QStringLiteral("info"),
                                   QJsonObject{{QStringLiteral("total_token_usage"),
                                                QJsonObject{{QStringLiteral("total_tokens"), total}}}}}}}});
    }

    // Declared before m_store, whose path the constructor takes from it.
    QTemporaryDir m_home;
    PelmCore::EvidenceStore m_store;
    PelmCore::EvidenceSettings m_settings;
};

} // namespace PelmTest
