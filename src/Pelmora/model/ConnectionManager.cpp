/*
 * Runs the sign-in to Notion through a helper program and passes the outcome to the host. signIn
 * checks whether it can start, then leaves the waiting to the coroutine finishSignIn, while
 * m_connecting keeps a second sign-in from starting. The connector supplies the helper's places,
 * the times, the stored secrets and the way links are opened.
 */
#include "Pelmora/model/ConnectionManager.h"

#include "PelmCore/notion/CLITransport.h"
#include "PelmCore/stores/AppSecrets.h"
#include "Pelmora/model/ModelHost.h"
#include "Pelmora/model/ModelMessages.h"
#include "Pelmora/model/NotionLinkPolicy.h"
#include "Pelmora/model/WorkspaceModel.h"

#include <QCoro/QCoroFuture>
#include <QDesktopServices>
#include <QPointer>

namespace Pelmora {

using namespace PelmCore;
using namespace Qt::StringLiterals;

namespace {

// Notion's own guide to installing its command-line helper.
const QString helperGuide = u"https://developers.notion.com/cli/get-started/installation"_s;

} // namespace

ConnectionManager::Connector ConnectionManager::systemConnector()
{
    Connector connector;
    connector.helperCandidates = CLITransport::defaultHelperCandidates();
    connector.openURL = [](const QUrl &url) { QDesktopServices::openUrl(url); };
    return connector;
}

ConnectionManager::ConnectionManager(ModelHost &host, QObject *parent)
    : QObject(parent)
    , m_host(host)
{}

void ConnectionManager::setConnecting(bool connecting)
{
    if (m_connecting == connecting)
        return;
    m_connecting = connecting;
    Q_EMIT connectingChanged();
}

ConnectionManager::SignInStart ConnectionManager::signIn()
{
    if (m_host.state().isDemo()) {
        m_host.setNotice(ModelMessages::previewDoesNotConnect());
        return SignInStart::previewMode;
    }
    if (m_connecting)
        return SignInStart::alreadyRunning;
    const Result<QString, PelmDataError> helper = CLITransport::helperURL(m_connector.helperCandidates);
    if (!helper) {
        // The guide passes through the same link policy as other links; the notice is set whether
        // or not it opens.
        open(QUrl(helperGuide));
        m_host.setNotice(ModelMessages::installHelper());
        return SignInStart::noHelper;
    }
    // A QCoro task begins running at once, so the flag is set before the call. Set afterwards, it
    // could overwrite the false stored by a sign-in that ended early.
    setConnecting(true);
    m_host.setConnectionMessage(ModelMessages::finishSignInInBrowser());
    // Not kept: nothing cancels a sign-in.
    finishSignIn(helper.value());
    return SignInStart::started;
}

// The path is taken by value because the coroutine outlives the local result in signIn that
// supplied it.
QCoro::Task<> ConnectionManager::finishSignIn(QString helper)
{
    // The manager may be deleted during the wait, so no member may be touched after it until this
    // pointer has been checked.
    QPointer<ConnectionManager> self(this);
    const bool started =
        co_await CLITransport::signIn(helper, m_connector.pollInterval, m_connector.timeLimit);
    if (!self)
        co_return;
    // Cleared before the outcome is looked at, so a failed start also leaves the way free for
    // another try.
    setConnecting(false);
    if (!started) {
        m_host.setNotice(ModelMessages::signInFailed());
        co_return;
    }
    // Whether the sign-in worked, was abandoned or timed out, the refresh's identity check tells.
    co_await m_host.refresh();
}

void ConnectionManager::reloadConnection()
{
    m_host.reconnect(NotionService(AppSecrets::notionToken(m_connector.secrets)));
    // The refresh guards itself against the model going away.
    m_host.refresh();
}

void ConnectionManager::open(const std::optional<QUrl> &url) const
{
    if (!url || !NotionLinkPolicy::allowed(*url))
        return;
    m_connector.openURL(*url);
}

} // namespace Pelmora
