#pragma once

#include "PelmCore/stores/SecureStore.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>
#include <utility>

namespace Pelmora {

class ModelHost;

// Connecting the user's Notion account: the sign-in through Notion's command-line helper, reloading
// the connection with the stored token, and opening Notion links.
class ConnectionManager final : public QObject {
    Q_OBJECT

public:
    // What the sign-in, the reload and `open` reach outside the app; tests swap in a fake helper,
    // short times, an in-memory keychain and a recorder of the links that would open.
    struct Connector {
        // Where the helper may be installed, in the order they are tried.
        QStringList helperCandidates;
        std::chrono::milliseconds pollInterval{250};
        // From the sign-in's start to the request that ends it.
        std::chrono::milliseconds timeLimit{180'000};
        // Where the integration token is stored.
        PelmCore::SecureStore secrets;
        std::function<void(const QUrl &)> openURL;
    };
    // The helper's install places, the system keychain and the default browser.
    static Connector systemConnector();

    explicit ConnectionManager(ModelHost &host, QObject *parent = nullptr);

    void setConnector(Connector connector) { m_connector = std::move(connector); }
    // Whether a sign-in runs.
    bool connecting() const { return m_connecting; }

    // What asking for a sign-in did: only `started` runs the helper's sign-in.
    enum class SignInStart { started, previewMode, alreadyRunning, noHelper };
    Q_ENUM(SignInStart)

    // Signs in through the helper's `ntn login` in the browser, then refreshes; returns before the
    // sign-in ends. In preview mode or without a helper it only says why not in the notice; while a
    // sign-in runs it does nothing.
    SignInStart signIn();
    // Drops everything shown, takes a new service with the stored integration token and refreshes;
    // returns before the refresh ends.
    void reloadConnection();
    // Hands `url` to the user's default handler when it is present and the link policy allows it;
    // otherwise does nothing at all.
    void open(const std::optional<QUrl> &url) const;

Q_SIGNALS:
    void connectingChanged();

private:
    // The rest of a started sign-in, from the helper's run to the refresh.
    QCoro::Task<> finishSignIn(QString helper);
    void setConnecting(bool connecting);

    ModelHost &m_host;
    Connector m_connector = systemConnector();
    bool m_connecting = false;
};

} // namespace Pelmora
