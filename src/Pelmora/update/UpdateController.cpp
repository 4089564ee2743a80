/*
 * Decides in the constructor whether this installation checks for updates and, if so, starts a
 * background check at once. m_transport doubles as that decision: it stays null when updates are
 * not offered, and checkForUpdates() then returns early. A check is a coroutine: runCheck() awaits
 * the feed, finishCheck() picks the outcome, and show() puts up the dialog. m_checking keeps a
 * second fetch from starting while one is under way, and m_tellOutcome carries a user's request to
 * the check that finishes next.
 */
#include "Pelmora/update/UpdateController.h"

#include "PelmCore/brand/Brand.h"
#include "PelmCore/platform/AppBundle.h"
#include "PelmCore/platform/ApplicationLocation.h"
#include "Pelmora/model/NotionLinkPolicy.h"
#include "Pelmora/update/NetworkFeedTransport.h"
#include "Pelmora/update/UpdateFeed.h"
#include "Pelmora/update/UpdateMessages.h"

#include <QApplication>
#include <QDesktopServices>
#include <QJsonValue>
#include <QMessageBox>
#include <QPushButton>

#include <utility>

using namespace Qt::StringLiterals;
using PelmCore::Result;

namespace Pelmora {

namespace {

// An unknown flag counts as read-only: a volume that cannot be asked cannot be trusted to take an
// update either.
bool offered(const PelmCore::AppBundle &bundle, const QStringList &arguments,
             std::optional<bool> volumeIsReadOnly)
{
    const bool preview = PelmCore::ApplicationLocation::demoModeEnabled(arguments, bundle);
    const bool readOnly = volumeIsReadOnly.value_or(true);
    if (preview || readOnly)
        return false;
    return PelmCore::ApplicationLocation::hasUpdateConfiguration(bundle);
}

} // namespace

UpdateController::UpdateController(QObject *parent)
    : UpdateController(PelmCore::AppBundle::main(), parent)
{}

UpdateController::UpdateController(const PelmCore::AppBundle &bundle, QObject *parent)
    : UpdateController(bundle, QCoreApplication::arguments(),
                       PelmCore::ApplicationLocation::bundleVolumeIsReadOnly(bundle),
                       std::make_unique<NetworkFeedTransport>(), parent)
{}

UpdateController::UpdateController(const PelmCore::AppBundle &bundle, const QStringList &arguments,
                                   std::optional<bool> volumeIsReadOnly,
                                   std::unique_ptr<UpdateFeedTransport> transport, QObject *parent)
    : QObject(parent)
{
    // Returning here leaves m_transport null for the life of the object, and the transport passed
    // in is destroyed with its parameter.
    if (!offered(bundle, arguments, volumeIsReadOnly))
        return;
    // The three members have to be set before runCheck(): a QCoro coroutine runs at once up to its
    // first suspension, so it uses the transport and the feed address during this call.
    m_transport = std::move(transport);
    // Strict parsing turns a malformed address into an invalid QUrl instead of a corrected one.
    m_feed = QUrl(bundle.infoValue(u"SUFeedURL"_s).toString(), QUrl::StrictMode);
    m_currentVersion = bundle.infoValue(u"CFBundleShortVersionString"_s).toString();
    runCheck();
}

UpdateController::~UpdateController()
{
    // A dialog without a window to sit on is the controller's own to close.
    if (m_dialog && !m_dialog->parent())
        delete m_dialog.data();
}

void UpdateController::checkForUpdates()
{
    if (!offersUpdates())
        return;
    // Set before looking at m_checking, so that a request made during the background check from
    // the constructor is answered by that check when it ends.
    m_tellOutcome = true;
    if (!m_checking)
        runCheck();
}

QCoro::Task<> UpdateController::runCheck()
{
    m_checking = true;
    // The controller can be destroyed while the fetch is pending. The QPointer lives in the
    // coroutine and turns null then, so no member is touched after resuming.
    QPointer<UpdateController> self(this);
    const Result<QByteArray, UpdateError> appcast = co_await m_transport->fetch(m_feed);
    if (!self)
        co_return;
    // Cleared before the outcome is shown, so the user can start another check while the answer is
    // still open.
    m_checking = false;
    finishCheck(appcast);
}

// Reading m_tellOutcome also resets it, so a request is used up whichever branch ends the check.
void UpdateController::finishCheck(const Result<QByteArray, UpdateError> &appcast)
{
    // The background check speaks only of a newer release; a check the user asked for always
    // answers.
    const bool tell = std::exchange(m_tellOutcome, false);
    if (!appcast) {
        if (tell)
            showFailure(appcast.error());
        return;
    }
    // Two layers: the Result fails when the feed gives no usable answer, and the optional inside
    // is empty when the build is up to date. Hence the double dereference below.
    const Result<std::optional<UpdateRelease>, UpdateError> offer =
        UpdateFeed::offer(*appcast, m_currentVersion);
    if (!offer) {
        if (tell)
            showFailure(offer.error());
    } else if (*offer) {
        showAvailable(**offer);
    } else if (tell) {
        showUpToDate();
    }
}

void UpdateController::showAvailable(const UpdateRelease &release)
{
    const QString appName = PelmCore::Brand::current().appName;
    // activeWindow() is null when no window of the application has focus. The dialog then has no
    // parent, which is the case the destructor handles.
    auto *dialog = new QMessageBox(
        QMessageBox::Information, appName,
        UpdateMessages::available(appName, release.version.text(), m_currentVersion.trimmed()),
        QMessageBox::NoButton, QApplication::activeWindow());
    QPushButton *open = dialog->addButton(UpdateMessages::openReleasePage(), QMessageBox::AcceptRole);
    dialog->addButton(UpdateMessages::notNow(), QMessageBox::RejectRole);
    dialog->setDefaultButton(open);
    // Copied for the handler, because `release` belongs to the feed's answer and is gone by the
    // time a button is clicked.
    const QUrl page = release.releasePage;
    // With `this` as context the connection ends with the controller. The link policy is asked
    // again right before the browser opens.
    connect(dialog, &QMessageBox::buttonClicked, this, [open, page](QAbstractButton *clicked) {
        if (clicked == open && NotionLinkPolicy::allowed(page))
            QDesktopServices::openUrl(page);
    });
    show(dialog);
}

void UpdateController::showUpToDate()
{
    const QString appName = PelmCore::Brand::current().appName;
    show(new QMessageBox(QMessageBox::Information, appName,
                         UpdateMessages::upToDate(appName, m_currentVersion.trimmed()), QMessageBox::Ok,
                         QApplication::activeWindow()));
}

void UpdateController::showFailure(const UpdateError &error)
{
    show(new QMessageBox(QMessageBox::Warning, PelmCore::Brand::current().appName,
                         UpdateMessages::checkFailed(error.message()), QMessageBox::Ok,
                         QApplication::activeWindow()));
}

void UpdateController::show(QMessageBox *dialog)
{
    // One answer at a time: a newer one replaces the one still open.
    if (m_dialog)
        m_dialog->close();
    // The brand's name and the versions are shown as written, never as markup.
    dialog->setTextFormat(Qt::PlainText);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Closing deletes the dialog, which resets this QPointer, so a later show() does not reach for
    // a dialog already gone.
    m_dialog = dialog;
    // open() returns at once, unlike exec(), so the check ends without waiting for the user.
    dialog->open();
}

} // namespace Pelmora
