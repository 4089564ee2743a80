#pragma once

#include "PelmCore/foundation/Result.h"
#include "Pelmora/update/UpdateError.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>

class QMessageBox;

namespace PelmCore {
class AppBundle;
}

namespace Pelmora {

class UpdateFeedTransport;
struct UpdateRelease;

// Offers newer releases of this build. Whether it does is decided once, when it is made, and holds
// for the life of the process: only a writable, non-preview installation whose information file
// names an https feed and an update key offers updates. One that does checks its feed once in the
// background at once, telling the user only of a newer release, and again on "Check for Updates…",
// always telling the outcome. A newer release is offered as its page in the browser; nothing is
// ever downloaded or run.
class UpdateController final : public QObject {
    Q_OBJECT

public:
    // The decision for this process: the main bundle, the application's launch arguments and the
    // volume the executable lies on; checks go over the network.
    explicit UpdateController(QObject *parent = nullptr);
    // The decision for `bundle`, `arguments` and the volume's read-only answer (absent when it
    // could not be read, which counts as read-only); checks go through `transport`.
    UpdateController(const PelmCore::AppBundle &bundle, const QStringList &arguments,
                     std::optional<bool> volumeIsReadOnly, std::unique_ptr<UpdateFeedTransport> transport,
                     QObject *parent = nullptr);
    ~UpdateController() override;

    // Whether updates are offered; "Check for Updates…" is enabled exactly when they are.
    bool offersUpdates() const { return m_transport != nullptr; }
    // Checks the feed now and tells the outcome in a dialog. A check already running is told
    // instead of starting a second. Does nothing when updates are not offered.
    void checkForUpdates();

private:
    // The decision for `bundle`, the application's launch arguments and `bundle`'s volume.
    UpdateController(const PelmCore::AppBundle &bundle, QObject *parent);

    QCoro::Task<> runCheck();
    void finishCheck(const PelmCore::Result<QByteArray, UpdateError> &appcast);
    void showAvailable(const UpdateRelease &release);
    void showUpToDate();
    void showFailure(const UpdateError &error);
    void show(QMessageBox *dialog);

    std::unique_ptr<UpdateFeedTransport> m_transport;
    QUrl m_feed;
    QString m_currentVersion;
    bool m_checking = false;
    bool m_tellOutcome = false;
    QPointer<QMessageBox> m_dialog;
};

} // namespace Pelmora
