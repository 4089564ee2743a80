#pragma once

#include "PelmCore/contributions/EvidenceSettings.h"
#include "PelmCore/contributions/EvidenceSnapshot.h"
#include "Pelmora/contributions/AutomaticEvidence.h"
#include "Pelmora/contributions/EvidenceServices.h"
#include "Pelmora/contributions/EvidenceSnapshotReader.h"
#include "Pelmora/contributions/ReviewFile.h"
#include "Pelmora/pages/PageClock.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>

namespace Pelmora {

class WorkspaceModel;

// The automatic-evidence section's state and actions: this Mac's settings and stored snapshot, the
// merged evidence, the check run, the setup sheet's ordered save and the export. The section's
// widgets show it and call it; it lives as long as the Contributions page.
class AutomaticContributions final : public QObject {
    Q_OBJECT

public:
    static constexpr int reloadInterval = 30'000;
    // Every tenth reload also refreshes the workspace.
    static constexpr int refreshEvery = 10;
    static QString allSources() { return QStringLiteral("All sources"); }

    // `refresh`: the workspace refresh the check run and the save wait for.
    AutomaticContributions(WorkspaceModel &model, EvidenceServices services,
                           std::function<QCoro::Task<>()> refresh, PageClock clock = {},
                           QObject *parent = nullptr);

    const PelmCore::EvidenceSettings &settings() const { return m_settings; }
    // The sheet's controls edit the settings directly; only a save stores them.
    void editSettings(const std::function<void(PelmCore::EvidenceSettings &)> &edit);
    const PelmCore::EvidenceSnapshot &snapshot() const { return m_snapshot; }
    const AutomaticEvidence &evidence() const { return m_evidence; }
    bool showingSetup() const { return m_showingSetup; }
    bool running() const { return m_running; }
    const std::optional<QString> &error() const { return m_error; }
    const QString &source() const { return m_source; }
    void setSource(const QString &source);
    const PageClock &clock() const { return m_clock; }
    WorkspaceModel &model() const { return m_model; }
    int reloads() const { return m_reloads; }
    bool isDemo() const;

    // "Save source settings" may run: not preview, not running, and valid settings when enabled.
    bool canSave() const;
    bool canCheck() const;

    // Starts the reload passes: one now, then every 30 seconds until the object goes.
    void startReloading();
    void openSetup();
    // Cancel: the stored settings (fresh defaults in preview mode) replace the edits.
    void cancelSetup();
    // "Check sources now".
    QCoro::Task<> checkSources();
    // "Save source settings": settings off, job, settings as chosen, then run and refresh.
    QCoro::Task<> saveSettings();
    // "Export automatic evidence", to where `choose` says.
    void exportEvidence(const ReviewFile::ChooseLocation &choose, QWidget *parent);

    // One reload pass: the stored snapshot, and every tenth pass a refresh. Public for tests.
    QCoro::Task<> reloadPass();
    // Works the evidence out again off the GUI thread; called on every change of the tasks.
    QCoro::Task<> rebuild();

Q_SIGNALS:
    void changed();
    void setupShowingChanged(bool showing);

private:
    void setRunning(bool running);
    void setShowingSetup(bool showing);
    void setSnapshot(PelmCore::EvidenceSnapshot snapshot);
    PelmCore::EvidenceSettings previewDefaults() const;
    PelmCore::EvidenceSnapshot previewSnapshot() const;
    void scheduleNextPass();

    WorkspaceModel &m_model;
    EvidenceServices m_services;
    std::function<QCoro::Task<>()> m_refresh;
    PageClock m_clock;
    EvidenceSnapshotReader m_reader;

    PelmCore::EvidenceSettings m_settings;
    PelmCore::EvidenceSnapshot m_snapshot;
    AutomaticEvidence m_evidence;
    bool m_showingSetup = false;
    bool m_running = false;
    std::optional<QString> m_error;
    QString m_source = allSources();

    int m_reloads = 0;
    QTimer m_nextPass;
    // The newest rebuild; older ones finishing later are dropped.
    quint64 m_generation = 0;
};

} // namespace Pelmora
