/*
 * Runs UpdateController through construction, requested checks and destruction, with a fake
 * transport in place of the network and real message boxes as the visible result. A test sets the
 * answer and delay in the shared FeedLog before it builds the controller, because construction
 * already starts a background check. It then compares the logged requests and the open dialogs
 * with what it expects. init() and cleanup() surround every data row, so each row has its own log,
 * bundle folder and brand setting.
 */
#include "PelmCore/brand/Brand.h"
#include "PelmCore/platform/AppBundle.h"
#include "PelmCore/platform/ApplicationLocation.h"
#include "Pelmora/update/UpdateController.h"
#include "Pelmora/update/UpdateFeedTransport.h"
#include "support/BrandFixture.h"
#include "support/QueuedWork.h"
#include "support/TestRegistry.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoro/QCoroTimer>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using PelmCore::AppBundle;
using PelmCore::Result;
using Pelmora::UpdateController;
using Pelmora::UpdateError;

namespace {

const QString feedURL = u"https://acme.example/appcast.xml"_s;

// What the fake feed answers and what it was asked.
struct FeedLog {
    // Filled as soon as a fetch begins, before any delay, so a request still waiting for its
    // answer counts too.
    QList<QUrl> requests;
    // Starts as a failure, so a test that sets no answer, such as decision(), behaves as if the
    // feed were out of reach.
    Result<QByteArray, UpdateError> answer = UpdateError{UpdateError::Kind::unreachable};
    std::chrono::milliseconds delay{0};
    // Requests answered, delayed ones once their time has come.
    int answered = 0;
};

// A QCoro task starts running when it is called. Without a delay, fetch() therefore finishes
// before it returns, which lets tests look at dialogs right after the constructor without turning
// the event loop.
class FakeFeedTransport final : public Pelmora::UpdateFeedTransport {
public:
    explicit FakeFeedTransport(std::shared_ptr<FeedLog> log)
        : m_log(std::move(log))
    {}

    QCoro::Task<Result<QByteArray, UpdateError>> fetch(QUrl feed) override
    {
        // The log outlives the transport, which goes with its controller.
        const std::shared_ptr<FeedLog> log = m_log;
        log->requests << feed;
        // Taken before the wait, so a change to the log affects later requests but not one already
        // under way.
        const Result<QByteArray, UpdateError> answer = log->answer;
        // The zero case must skip the sleep: suspending at all would push the answer into a later
        // event loop turn, and the tests that check dialogs at once would find none.
        if (log->delay > 0ms)
            co_await QCoro::sleepFor(log->delay);
        ++log->answered;
        co_return answer;
    }

private:
    std::shared_ptr<FeedLog> m_log;
};

// The links handed to the desktop, in place of a browser.
class OpenedLinks final : public QObject {
    Q_OBJECT

public:
    QList<QUrl> links;

public Q_SLOTS:
    // QDesktopServices calls this by its name through the meta-object system, so it must stay a
    // slot named open that takes a QUrl.
    void open(const QUrl &url) { links << url; }
};

// A minimal feed with a single item. Both arguments go into the XML as they are, without escaping,
// so callers must pass text that is already valid there.
QByteArray controllerAppcast(const QByteArray &version,
                             const QByteArray &link = "https://acme.example/releases")
{
    return "<rss version=\"2.0\" xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\">"
           "<channel><item><link>" +
           link + "</link><sparkle:shortVersionString>" + version +
           "</sparkle:shortVersionString></item></channel></rss>";
}

// The information of a build that may offer updates. decision_data() spoils one entry at a time,
// and version 1.4 is the one the feeds in outcome_data() are measured against.
QJsonObject releaseInfo()
{
    return {{u"CFBundleIdentifier"_s, u"com.example.acme"_s},
            {u"CFBundleShortVersionString"_s, u"1.4"_s},
            {u"PELMDemoOnly"_s, false},
            {u"SUFeedURL"_s, feedURL},
            {u"SUPublicEDKey"_s, u"c2lnbmluZyBrZXk="_s}};
}

// Qt keeps a closed dialog among the top-level widgets until it is deleted, so only visible ones
// count as open.
QList<QMessageBox *> openDialogs()
{
    QList<QMessageBox *> dialogs;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<QMessageBox *>(widget); dialog && dialog->isVisible())
            dialogs << dialog;
    }
    return dialogs;
}

} // namespace

class UpdateControllerTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_top.emplace();
        // Must exist before transport() is called, since each fake transport takes its own share
        // of this log.
        m_log = std::make_shared<FeedLog>();
        // The brand is set for the whole process, which is why cleanup() puts the Pelm one back.
        PelmCore::Brand::use(PelmTest::BrandFixture::validConfig());
    }

    void cleanup()
    {
        // The loop runs over a list made beforehand, so closing a dialog does not disturb it.
        for (QMessageBox *dialog : openDialogs())
            dialog->close();
        // Deletions requested with deleteLater() normally wait for the event loop. Delivering them
        // here keeps leftovers of one row out of the next.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        PelmCore::Brand::use(PelmCore::BrandConfig::pelm());
        m_top.reset();
    }

    // The first row meets every condition and each later row breaks exactly one, so a failing row
    // names the condition at fault.
    void decision_data()
    {
        QTest::addColumn<QJsonObject>("info");
        QTest::addColumn<QStringList>("arguments");
        // The volume's read-only answer: 0 writable, 1 read-only, -1 unknown.
        QTest::addColumn<int>("volume");
        QTest::addColumn<bool>("offers");

        const QStringList plain{u"/opt/acme/bin/pelmora"_s};
        const QStringList preview = plain + QStringList{u"--demo"_s};
        QJsonObject noFeed = releaseInfo();
        noFeed.remove(u"SUFeedURL"_s);
        QJsonObject httpFeed = releaseInfo();
        httpFeed.insert(u"SUFeedURL"_s, u"http://acme.example/appcast.xml"_s);
        QJsonObject noKey = releaseInfo();
        noKey.remove(u"SUPublicEDKey"_s);
        QJsonObject emptyKey = releaseInfo();
        emptyKey.insert(u"SUPublicEDKey"_s, u""_s);
        QJsonObject previewBuild = releaseInfo();
        previewBuild.insert(u"PELMDemoOnly"_s, true);

        QTest::newRow("all good") << releaseInfo() << plain << 0 << true;
        QTest::newRow("preview argument") << releaseInfo() << preview << 0 << false;
        QTest::newRow("preview build") << previewBuild << plain << 0 << false;
        QTest::newRow("read-only volume") << releaseInfo() << plain << 1 << false;
        QTest::newRow("unknown volume") << releaseInfo() << plain << -1 << false;
        QTest::newRow("no feed") << noFeed << plain << 0 << false;
        QTest::newRow("http feed") << httpFeed << plain << 0 << false;
        QTest::newRow("no key") << noKey << plain << 0 << false;
        QTest::newRow("empty key") << emptyKey << plain << 0 << false;
    }

    void decision()
    {
        QFETCH(QJsonObject, info);
        QFETCH(QStringList, arguments);
        QFETCH(int, volume);
        QFETCH(bool, offers);

        // Turns the column into the three-state answer: -1 becomes nullopt, 0 becomes false and 1
        // becomes true. An unknown volume is expected to block updates just as a read-only one
        // does.
        const std::optional<bool> readOnly = volume < 0 ? std::nullopt : std::optional<bool>(volume == 1);
        UpdateController controller(bundle(info), arguments, readOnly, transport());
        QCOMPARE(controller.offersUpdates(), offers);
        // A controller that offers updates checks once in the background, quietly; one that does
        // not never asks the feed, not even when told to.
        const QList<QUrl> started = offers ? QList<QUrl>{QUrl(feedURL)} : QList<QUrl>();
        // Nothing turns the event loop between construction and this line, so the constructor
        // itself must send the request.
        QCOMPARE(m_log->requests, started);
        QVERIFY(openDialogs().isEmpty());

        controller.checkForUpdates();
        // The background check has already finished here, so asking sends a second request instead
        // of joining the first. The log still answers unreachable: the first check kept that
        // quiet, the second has to show it, hence two requests and one dialog.
        QCOMPARE(m_log->requests.size(), offers ? 2 : 0);
        QCOMPARE(openDialogs().size(), offers ? 1 : 0);
    }

    // The same five feeds run twice, first with the background check alone and then with a
    // requested one. In the background only a newer release may speak up; a requested check has to
    // report every outcome, failures included.
    void outcome_data()
    {
        QTest::addColumn<QByteArray>("feed");
        QTest::addColumn<bool>("asked");
        // The text of the one dialog shown, or empty when none is.
        QTest::addColumn<QString>("told");

        const QString available = u"Acme Desk 2.0 is available.\nYou have 1.4."_s;
        const QString unreachable = u"Couldn't check for updates.\nThe update feed could not be reached."_s;

        QTest::newRow("background, newer release") << controllerAppcast("2.0") << false << available;
        QTest::newRow("background, up to date") << controllerAppcast("1.4") << false << QString();
        QTest::newRow("background, feed unreachable") << QByteArray() << false << QString();
        QTest::newRow("background, feed unreadable") << QByteArray("<html/>") << false << QString();
        QTest::newRow("background, insecure release page")
            << controllerAppcast("2.0", "http://acme.example/releases") << false << QString();
        QTest::newRow("asked, newer release") << controllerAppcast("2.0") << true << available;
        QTest::newRow("asked, up to date") << controllerAppcast("1.4") << true
                                           << u"You're up to date.\nAcme Desk 1.4 is the newest version."_s;
        QTest::newRow("asked, feed unreachable") << QByteArray() << true << unreachable;
        QTest::newRow("asked, feed unreadable")
            << QByteArray("<html/>") << true
            << u"Couldn't check for updates.\nThe update feed could not be read."_s;
        QTest::newRow("asked, insecure release page")
            << controllerAppcast("2.0", "http://acme.example/releases") << true
            << u"Couldn't check for updates.\nThe new release has no secure page to open."_s;
    }

    void outcome()
    {
        QFETCH(QByteArray, feed);
        QFETCH(bool, asked);
        QFETCH(QString, told);

        // An empty feed stands for one that could not be reached.
        if (!feed.isEmpty())
            m_log->answer = feed;
        // Empty arguments and a writable volume keep updates on offer, so only the feed and the
        // asked flag decide the result.
        UpdateController controller(bundle(releaseInfo()), {}, false, transport());
        if (asked)
            controller.checkForUpdates();

        // In the row "asked, newer release" both the background check and the requested one find
        // 2.0, yet a single dialog is expected: the second result must not stack another box on
        // the first.
        const QList<QMessageBox *> dialogs = openDialogs();
        QCOMPARE(dialogs.size(), told.isEmpty() ? 0 : 1);
        if (!told.isEmpty()) {
            QCOMPARE(dialogs.first()->text(), told);
            // The message can contain the version text taken from the feed. Plain text stops Qt
            // from guessing a format and rendering markup in it.
            QCOMPARE(dialogs.first()->textFormat(), Qt::PlainText);
            QCOMPARE(dialogs.first()->windowTitle(), u"Acme Desk"_s);
        }
    }

    void releasePageOpensOnlyWhenChosen()
    {
        OpenedLinks opened;
        // Diverts https links to the object above, so a click on the release page button is
        // recorded and no browser starts.
        QDesktopServices::setUrlHandler(u"https"_s, &opened, "open");
        m_log->answer = controllerAppcast("2.0");

        UpdateController controller(bundle(releaseInfo()), {}, false, transport());
        // The background check alone brings this dialog up, as 2.0 is newer than 1.4.
        QCOMPARE(openDialogs().size(), 1);
        button(u"Not Now"_s)->click();
        QVERIFY(opened.links.isEmpty());

        // Declining does not silence a later requested check. The count of one also shows that the
        // first dialog has gone.
        controller.checkForUpdates();
        QCOMPARE(openDialogs().size(), 1);
        button(u"Open Release Page"_s)->click();
        // The address is the default link of controllerAppcast(). Comparing the whole list also
        // proves that it was opened just once.
        QCOMPARE(opened.links, QList<QUrl>{QUrl(u"https://acme.example/releases"_s)});
        QDesktopServices::unsetUrlHandler(u"https"_s);
    }

    // A request that is already waiting is reused: asking only changes whether its outcome is
    // shown.
    void askingDuringTheBackgroundCheckTellsItsOutcome()
    {
        m_log->answer = controllerAppcast("1.4");
        // Long enough to keep the background request open while both calls below are made.
        m_log->delay = 50ms;
        UpdateController controller(bundle(releaseInfo()), {}, false, transport());
        controller.checkForUpdates();
        controller.checkForUpdates();

        // The delayed answer needs a running event loop, which this macro provides while it waits.
        QTRY_COMPARE(openDialogs().size(), 1);
        // The background check and the two calls share one request; without joining there would be
        // three.
        QCOMPARE(m_log->requests.size(), 1);
        // A background check says nothing when the feed holds 1.4, so this text can only appear
        // because someone asked.
        QCOMPARE(openDialogs().first()->text(),
                 u"You're up to date.\nAcme Desk 1.4 is the newest version."_s);
    }

    // The controller and its transport are destroyed while fetch() is suspended. The check was
    // requested, so a surviving controller would have shown a dialog for 2.0.
    void controllerGoneBeforeTheFeedAnswers()
    {
        m_log->answer = controllerAppcast("2.0");
        m_log->delay = 20ms;
        auto controller =
            std::make_unique<UpdateController>(bundle(releaseInfo()), QStringList(), false, transport());
        controller->checkForUpdates();
        controller.reset();
        // The feed answers after all, to no one.
        QTRY_COMPARE(m_log->answered, 1);
        // The fake counts an answer before handing it back, so queued work gets its turn before
        // the dialogs are checked. Otherwise a late dialog could be missed.
        QVERIFY(PelmTest::queuedWorkRan());
        QVERIFY(openDialogs().isEmpty());
    }

    void bundleVolume()
    {
        // A writable temporary folder, with and without the executable folder.
        QCOMPARE(PelmCore::ApplicationLocation::bundleVolumeIsReadOnly(AppBundle(m_top->path())),
                 std::optional<bool>(false));
        // The answer has to be the same with and without this folder, so a missing one must not
        // turn it into unknown.
        QVERIFY(QDir(m_top->path()).mkpath(u"bin"_s));
        QCOMPARE(PelmCore::ApplicationLocation::bundleVolumeIsReadOnly(AppBundle(m_top->path())),
                 std::optional<bool>(false));
        // A bundle that cannot be found has no volume to ask.
        QCOMPARE(PelmCore::ApplicationLocation::bundleVolumeIsReadOnly(AppBundle(QString())), std::nullopt);
        QCOMPARE(PelmCore::ApplicationLocation::bundleVolumeIsReadOnly(AppBundle(m_top->filePath(u"gone"_s))),
                 std::nullopt);
    }

private:
    // Writes info to share/pelmora/Info.json below the temporary folder and returns a bundle
    // rooted there. A second call in the same test replaces the file. Failures end the run through
    // qFatal(), because the QtTest check macros return without a value and cannot be used here.
    AppBundle bundle(const QJsonObject &info) const
    {
        const QString resources = m_top->filePath(u"share/pelmora"_s);
        if (!QDir().mkpath(resources))
            qFatal("cannot make the resource folder");
        QFile file(resources + u"/Info.json"_s);
        if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(info).toJson()) < 0)
            qFatal("cannot write the information file");
        // Flushes buffered data to disk before the bundle can read the file.
        file.close();
        return AppBundle(m_top->path());
    }

    // Each controller owns its transport, but all of them write to the log of the current test.
    std::unique_ptr<Pelmora::UpdateFeedTransport> transport() const
    {
        return std::make_unique<FakeFeedTransport>(m_log);
    }

    // Searches the first open dialog only, so callers first make sure that exactly one is open.
    // The text must match in full.
    static QAbstractButton *button(const QString &text)
    {
        for (QAbstractButton *candidate : openDialogs().first()->buttons()) {
            if (candidate->text() == text)
                return candidate;
        }
        qFatal("no such button");
    }

    // Optional so that init() can create a new folder for each row and cleanup() can remove it
    // with its contents.
    std::optional<QTemporaryDir> m_top;
    std::shared_ptr<FeedLog> m_log;
};

PELM_TEST_CLASS(UpdateControllerTests)
#include "UpdateControllerTests.moc"
