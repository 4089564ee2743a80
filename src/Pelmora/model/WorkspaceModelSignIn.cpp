/*
 * Signs in to Notion through its command-line helper, swaps the service when the stored token is
 * reloaded, and opens permitted links. connect() finds the helper, raises m_connecting and starts
 * finishSignIn(), which waits for the helper and then runs refresh(); only there is the account
 * identified and adopted. reloadConnection() must drop what the former connection showed before it
 * refreshes with the new service.
 */
#include "PelmCore/notion/CLITransport.h"
#include "PelmCore/stores/AppSecrets.h"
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

QString signInFailure()
{
    return u"Could not complete Notion sign-in. Try connecting again in Settings."_s;
}

} // namespace

WorkspaceModel::Connector WorkspaceModel::systemConnector()
{
    Connector connector;
    connector.helperCandidates = CLITransport::defaultHelperCandidates();
    connector.openURL = [](const QUrl &url) { QDesktopServices::openUrl(url); };
    return connector;
}

void WorkspaceModel::connect()
{
    if (m_isDemo) {
        setNotice(u"Preview mode does not connect accounts."_s);
        return;
    }
    // A second request while a sign-in is pending does nothing, so one helper run is awaited at a
    // time.
    if (m_connecting)
        return;
    const Result<QString, PelmDataError> helper = CLITransport::helperURL(m_connector.helperCandidates);
    if (!helper) {
        open(QUrl(helperGuide));
        setNotice(u"Install the official Notion connection helper, then connect your own account."_s);
        return;
    }
    assign(m_connecting, true, Field::connecting);
    assign(m_connectionMessage,
           u"Finish sign-in in your browser. This window will refresh when you finish."_s,
           Field::connectionMessage);
    // Not kept: nothing cancels a sign-in.
    finishSignIn(helper.value());
}

QCoro::Task<> WorkspaceModel::finishSignIn(QString helper)
{
    QPointer<WorkspaceModel> self(this);
    const bool started =
        co_await CLITransport::signIn(helper, m_connector.pollInterval, m_connector.timeLimit);
    if (!self)
        co_return;
    // Lowered before the outcome is looked at, so a failed sign-in can be tried again at once.
    assign(m_connecting, false, Field::connecting);
    if (!started) {
        setNotice(signInFailure());
        co_return;
    }
    // Whether the sign-in worked, was abandoned or timed out, the refresh's identity check tells.
    co_await refresh();
}

void WorkspaceModel::reloadConnection()
{
    dropFetchedContent();
    assign(m_snapshots, QHash<PelmCollection, CollectionSnapshot>(), Field::snapshots);
    // A refresh whose reads are still running finds its account gone here and discards them; the
    // refresh() below then counts as a request for another pass.
    assign(m_verifiedIdentity, std::optional<NotionIdentity>(), Field::verifiedIdentity);
    setSelected(std::nullopt);
    m_service = NotionService(AppSecrets::notionToken(m_connector.secrets));
    // The refresh guards itself against the model going away.
    refresh();
}

void WorkspaceModel::open(const std::optional<QUrl> &url) const
{
    // A missing or refused address is ignored without a notice. The helper guide from connect()
    // passes this check too.
    if (!url || !NotionLinkPolicy::allowed(*url))
        return;
    m_connector.openURL(*url);
}

} // namespace Pelmora
