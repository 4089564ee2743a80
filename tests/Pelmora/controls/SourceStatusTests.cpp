/*
 * Checks WorkspaceSourceStatus in two ways. Its static functions, which turn a snapshot, a syncing
 * flag and a given time into label, tone, time display and details, are tested against a table
 * without a widget. The widget itself then runs in a StatusWindow, where setSnapshot pushes in new
 * data and the visible parts are looked up by accessible name. A complete read that is neither
 * stale nor failed counts as current from 900 seconds old to 60 seconds in the future. The popover
 * is reached by clicking the details link, which needs an error in the snapshot.
 */
#include "Pelmora/controls/MomentText.h"
#include "Pelmora/controls/PelmButton.h"
#include "Pelmora/controls/WorkspaceSourceStatus.h"
#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/PelmColor.h"
#include "support/DesignSystemFixture.h"
#include "support/QueuedWork.h"
#include "support/TestRegistry.h"

#include <QAbstractButton>
#include <QDir>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace PelmCore;
using namespace Pelmora;
using namespace PelmTest::DesignSystem;

namespace {

const QString timedOut = u"Notion did not answer within 30 seconds."_s;

// A projects snapshot read `age` seconds before `now`, complete and fresh unless a test says
// otherwise.
CollectionSnapshot snapshot(const QDateTime &now, qint64 age, int records = 0)
{
    CollectionSnapshot snapshot;
    snapshot.collection = PelmCollection::projects;
    for (int index = 0; index < records; ++index) {
        WorkRecord record;
        record.id = u"page-%1"_s.arg(index);
        record.collection = PelmCollection::projects;
        snapshot.records.append(record);
    }
    // Age counts backwards from now: 600 is ten minutes ago, and a negative age such as -60 lies a
    // minute in the future.
    snapshot.updatedAt = now.addSecs(-age);
    snapshot.complete = true;
    return snapshot;
}

// A line in its own window, shown as a page would show it.
struct StatusWindow {
    // The line gets a clock that adds `ahead` milliseconds to the system time and reads the member
    // at each call, so a test can move time without waiting. `ahead` and `window` are declared
    // before `status`, so both are ready when the line is constructed, even if it asks for the
    // time at once.
    StatusWindow()
        : status(new WorkspaceSourceStatus(PelmCollection::projects, &window,
                                           [this] { return QDateTime::currentDateTime().addMSecs(ahead); }))
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(status);
        layout->addStretch(1);
        window.resize(560, 80);
    }

    bool show()
    {
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }

    // The element of the line that reads `text` to accessibility.
    QWidget *element(const QString &text) const
    {
        // Gives the first match in child order, or null, which shows() takes as not shown. The
        // popover is a direct child too, but texts inside it are not found here.
        for (QWidget *child : status->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (child->accessibleName() == text)
                return child;
        }
        return nullptr;
    }
    bool shows(const QString &text) const
    {
        const QWidget *found = element(text);
        return found && found->isVisibleTo(status);
    }
    QAbstractButton *link() const
    {
        return status->findChild<QAbstractButton *>(QString(), Qt::FindDirectChildrenOnly);
    }
    QWidget *popover() const
    {
        // A popup keeps its parent in the object tree although it is a window of its own, which
        // tells it from the parts of the line.
        for (QWidget *child : status->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (child->isWindow())
                return child;
        }
        return nullptr;
    }
    // This and closeButton() dereference popover(), so it has to exist: the tests open it through
    // the link first.
    QString popoverError() const { return popover()->findChild<QTextEdit *>()->toPlainText(); }
    PelmButton *closeButton() const { return popover()->findChild<PelmButton *>(); }
    // The open popup holds the mouse: the press anywhere reaches its window, as the platform
    // delivers it; the release, once the popup has closed, the window under the pointer.
    void clickWhilePopoverOpen(const QPoint &global) const
    {
        // The events go to the windows' handles and not to a widget, so the popup's own handling
        // of outside clicks takes part. The global point is mapped into each window's coordinates.
        QTest::mousePress(popover()->windowHandle(), Qt::LeftButton, {}, popover()->mapFromGlobal(global));
        QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, window.mapFromGlobal(global));
    }

    // How far the line's clock runs ahead of the system's.
    qint64 ahead = 0;
    QWidget window;
    WorkspaceSourceStatus *status;
};

} // namespace

class SourceStatusTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void rules_data();
    void rules();
    void detailsText();

    void lineShowsNameLabelAndTime();
    void agedLineTurnsOnRepaint();
    void detailsLinkOpensAndClosesPopover();
    void emptyErrorIsShownAsIs();
    void popoverGoesWithTheError();
    void writeShots();
};

void SourceStatusTests::initTestCase()
{
    registerBundleAssets();
}

void SourceStatusTests::rules_data()
{
    // The first seven columns are the input, the other five the expected results. Rows must stream
    // their values in this order and with these exact types.
    QTest::addColumn<bool>("present");
    QTest::addColumn<bool>("complete");
    QTest::addColumn<bool>("stale");
    QTest::addColumn<int>("records");
    // Absent when null.
    QTest::addColumn<QString>("error");
    // Seconds before now; absent update time when null.
    QTest::addColumn<QVariant>("age");
    QTest::addColumn<bool>("syncing");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("tone");
    QTest::addColumn<bool>("timeAlways");
    QTest::addColumn<bool>("timeOnRequest");
    QTest::addColumn<bool>("details");

    const QString checked = u"Checked"_s;
    const QString lastKnown = u"Last-known · refresh needed"_s;
    const QString partial = u"Partial · results incomplete"_s;
    const QString unavailable = u"Unavailable · check connection"_s;
    const QString notChecked = u"Not checked"_s;
    const QVariant tenMinutes = qint64(600);
    const QVariant noTime;

    QTest::newRow("no snapshot") << false << false << false << 0 << QString() << noTime << false << notChecked
                                 << u"warn"_s << false << false << false;
    // Syncing gives the subtle tone in each of its rows, but the label changes to Refreshing just
    // for a current read.
    QTest::newRow("no snapshot while syncing keeps its label")
        << false << false << false << 0 << QString() << noTime << true << notChecked << u"subtle"_s << false
        << false << false;
    QTest::newRow("checked 10 minutes ago") << true << true << false << 3 << QString() << tenMinutes << false
                                            << checked << u"ok"_s << false << true << false;
    QTest::newRow("checked while syncing is refreshing")
        << true << true << false << 3 << QString() << tenMinutes << true << u"Refreshing"_s << u"subtle"_s
        << false << true << false;
    // The limit is inclusive: 900 s still counts as current and 901 s does not. The values are
    // wrapped because the column holds QVariant, which lets an absent time be an invalid one.
    QTest::newRow("900 s is still current")
        << true << true << false << 3 << QString() << QVariant(qint64(900)) << false << checked << u"ok"_s
        << false << true << false;
    QTest::newRow("901 s is last-known and shows its age")
        << true << true << false << 3 << QString() << QVariant(qint64(901)) << false << lastKnown << u"warn"_s
        << true << true << false;
    // A read time slightly ahead of this clock is tolerated, up to and including 60 s; at 61 s it
    // is treated like an old one.
    QTest::newRow("60 s in the future is current")
        << true << true << false << 3 << QString() << QVariant(qint64(-60)) << false << checked << u"ok"_s
        << false << true << false;
    QTest::newRow("61 s in the future is not")
        << true << true << false << 3 << QString() << QVariant(qint64(-61)) << false << lastKnown << u"warn"_s
        << true << true << false;
    QTest::newRow("stale with an error") << true << true << true << 3 << timedOut << tenMinutes << false
                                         << lastKnown << u"warn"_s << true << true << true;
    QTest::newRow("stale while syncing") << true << true << true << 3 << QString() << tenMinutes << true
                                         << lastKnown << u"subtle"_s << true << true << false;
    // A complete read keeps the last-known label despite its error, even with no records; the
    // record count matters for incomplete reads.
    QTest::newRow("complete with an error is last-known")
        << true << true << false << 0 << timedOut << tenMinutes << false << lastKnown << u"warn"_s << true
        << true << true;
    QTest::newRow("complete without update time")
        << true << true << false << 3 << QString() << noTime << false << lastKnown << u"warn"_s << false
        << false << false;
    // An incomplete read with an error splits on its records: some give Partial, none give
    // Unavailable.
    QTest::newRow("partial with records") << true << false << false << 3 << timedOut << tenMinutes << false
                                          << partial << u"warn"_s << true << true << true;
    QTest::newRow("unavailable without records") << true << false << false << 0 << timedOut << noTime << false
                                                 << unavailable << u"warn"_s << false << false << true;
    QTest::newRow("an empty error counts") << true << false << false << 0 << u""_s << noTime << false
                                           << unavailable << u"warn"_s << false << false << true;
    // With neither records nor an error an incomplete read is Not checked and has no details. Its
    // time is shown unasked, as with the other dated reads that are not current.
    QTest::newRow("incomplete, empty, without error")
        << true << false << false << 0 << QString() << tenMinutes << false << notChecked << u"warn"_s << true
        << true << false;
}

void SourceStatusTests::rules()
{
    QFETCH(bool, present);
    QFETCH(bool, complete);
    QFETCH(bool, stale);
    QFETCH(int, records);
    QFETCH(QString, error);
    QFETCH(QVariant, age);
    QFETCH(bool, syncing);
    QFETCH(QString, label);
    QFETCH(QString, tone);
    QFETCH(bool, timeAlways);
    QFETCH(bool, timeOnRequest);
    QFETCH(bool, details);

    // One time serves for building the snapshot and for asking the rules, so the ages at the
    // limits are exact and do not drift while the test runs.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    std::optional<CollectionSnapshot> read;
    if (present) {
        read = snapshot(now, age.isNull() ? 0 : age.toLongLong(), records);
        read->complete = complete;
        read->stale = stale;
        // Null means no error at all. An empty text is still stored as an error, because the rules
        // tell the two apart.
        if (!error.isNull())
            read->error = error;
        if (age.isNull())
            read->updatedAt.reset();
    }

    QCOMPARE(WorkspaceSourceStatus::label(read, syncing, now), label);
    const AppearanceColor expectedTone = tone == u"ok"_s     ? PelmColor::ok()
                                         : tone == u"warn"_s ? PelmColor::warn()
                                                             : BrandColors::subtle();
    QVERIFY(WorkspaceSourceStatus::tone(read, syncing, now) == expectedTone);
    // The flag is the page's wish to see the time: false asks what shows unasked, true what shows
    // on request.
    QCOMPARE(WorkspaceSourceStatus::showsLastRead(read, false, now), timeAlways);
    QCOMPARE(WorkspaceSourceStatus::showsLastRead(read, true, now), timeOnRequest);
    QCOMPARE(WorkspaceSourceStatus::hasDetails(read), details);
}

void SourceStatusTests::detailsText()
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // No snapshot and a snapshot without error give the same placeholder, while an error, even an
    // empty one, replaces it word for word.
    QCOMPARE(WorkspaceSourceStatus::detailsText(std::nullopt), u"No source error."_s);
    CollectionSnapshot read = snapshot(now, 10);
    QCOMPARE(WorkspaceSourceStatus::detailsText(read), u"No source error."_s);
    read.error = u""_s;
    QCOMPARE(WorkspaceSourceStatus::detailsText(read), QString());
    read.error = timedOut;
    QCOMPARE(WorkspaceSourceStatus::detailsText(read), timedOut);
}

void SourceStatusTests::lineShowsNameLabelAndTime()
{
    StatusWindow window;
    QVERIFY(window.show());
    QVERIFY(window.shows(u"PROJECTS"_s));
    QVERIFY(window.shows(u"Not checked"_s));
    QVERIFY(!window.link()->isVisibleTo(window.status));

    const QDateTime now = QDateTime::currentDateTimeUtc();
    const CollectionSnapshot read = snapshot(now, 600, 2);
    const QString time =
        MomentText::abbreviated(*read.updatedAt, QTimeZone::systemTimeZone(), QLocale::system());
    window.status->setSnapshot(read);
    QVERIFY(window.shows(u"Checked"_s));
    QVERIFY(!window.shows(time));

    window.status->setShowsTimestamp(true);
    QVERIFY(window.shows(time));
    QCOMPARE(window.element(time)->toolTip(), u"Last successful source check"_s);

    window.status->setSyncing(true);
    QVERIFY(window.shows(u"Refreshing"_s));

    // Data that is not current shows its age wherever it stands.
    window.status->setSyncing(false);
    window.status->setShowsTimestamp(false);
    // The timestamp is switched off again, so the time seen below is due to the age of 901 s
    // alone. Time passing meanwhile just adds to the age.
    window.status->setSnapshot(snapshot(now, 901, 2));
    QVERIFY(window.shows(u"Last-known · refresh needed"_s));
    QVERIFY(window.shows(
        MomentText::abbreviated(now.addSecs(-901), QTimeZone::systemTimeZone(), QLocale::system())));
}

void SourceStatusTests::agedLineTurnsOnRepaint()
{
    StatusWindow window;
    QVERIFY(window.show());
    window.status->setSnapshot(snapshot(QDateTime::currentDateTimeUtc(), 899, 2));
    QVERIFY(window.shows(u"Checked"_s));

    // No timer and no new input: the next repaint past 900 s finds the line out of date.
    window.ahead = 1500;
    // 899 s plus the 1500 ms step makes at least 900.5 s. The snapshot is not set again; update()
    // asks for a repaint, which comes from the event loop, so the check has to wait for it.
    window.window.update();
    QTRY_VERIFY(window.shows(u"Last-known · refresh needed"_s));
}

void SourceStatusTests::detailsLinkOpensAndClosesPopover()
{
    StatusWindow window;
    QVERIFY(window.show());
    CollectionSnapshot read = snapshot(QDateTime::currentDateTimeUtc(), 30, 3);
    read.complete = false;
    read.error = timedOut;
    window.status->setSnapshot(read);

    QAbstractButton *link = window.link();
    QVERIFY(link->isVisibleTo(window.status));
    QCOMPARE(link->text(), u"Details"_s);
    QCOMPARE(link->accessibleName(), u"Projects source details"_s);

    QTest::mouseClick(link, Qt::LeftButton);
    QVERIFY(window.status->expanded());
    QCOMPARE(link->text(), u"Hide details"_s);
    // The same popover is hidden and shown again in the rounds below, so this pointer is fetched
    // once and serves them all.
    QWidget *popover = window.popover();
    QVERIFY(popover->isVisible());
    QCOMPARE(popover->width(), 400);
    const QList<QWidget *> texts = popover->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    QVERIFY(std::any_of(texts.begin(), texts.end(), [](const QWidget *text) {
        return text->accessibleName() == u"Projects source details"_s;
    }));
    QCOMPARE(window.popoverError(), timedOut);

    QTest::mouseClick(window.closeButton(), Qt::LeftButton);
    QVERIFY(!popover->isVisible());
    QVERIFY(!window.status->expanded());
    QCOMPARE(link->text(), u"Details"_s);

    QTest::mouseClick(link, Qt::LeftButton);
    QTRY_VERIFY(popover->isVisible());
    QTest::keyClick(popover, Qt::Key_Escape);
    QTRY_VERIFY(!popover->isVisible());
    QCOMPARE(link->text(), u"Details"_s);

    // A click outside dismisses it the way "Close" does.
    QTest::mouseClick(link, Qt::LeftButton);
    QTRY_VERIFY(popover->isVisible());
    // The point (5, 70) is near the bottom of the 80 high window, in the bare space the layout's
    // stretch leaves under the line, so the click hits no control.
    window.clickWhilePopoverOpen(window.window.mapToGlobal(QPoint(5, 70)));
    QTRY_VERIFY(!popover->isVisible());
    QVERIFY(!window.status->expanded());
    QCOMPARE(link->text(), u"Details"_s);

    // "Hide details" closes it for good: the click that dismisses the popup does not reopen it.
    QTest::mouseClick(link, Qt::LeftButton);
    QTRY_VERIFY(popover->isVisible());
    // The press on the link closes the popup and the release then arrives at the link's window;
    // together they must not count as a new click that opens it.
    window.clickWhilePopoverOpen(link->mapToGlobal(link->rect().center()));
    QTRY_VERIFY(!popover->isVisible());
    // Lets queued work run before looking again, so a reopening that was merely posted would be
    // seen.
    QVERIFY(PelmTest::queuedWorkRan());
    QVERIFY(!popover->isVisible());
    QVERIFY(!window.status->expanded());
    QCOMPARE(link->text(), u"Details"_s);
}

void SourceStatusTests::emptyErrorIsShownAsIs()
{
    StatusWindow window;
    QVERIFY(window.show());
    CollectionSnapshot read = snapshot(QDateTime::currentDateTimeUtc(), 30);
    read.complete = false;
    read.error = u""_s;
    window.status->setSnapshot(read);
    QVERIFY(window.shows(u"Unavailable · check connection"_s));
    QTest::mouseClick(window.link(), Qt::LeftButton);
    QVERIFY(window.popover()->isVisible());
    QCOMPARE(window.popoverError(), QString());
}

void SourceStatusTests::popoverGoesWithTheError()
{
    StatusWindow window;
    QVERIFY(window.show());
    CollectionSnapshot read = snapshot(QDateTime::currentDateTimeUtc(), 30);
    // 26 characters repeated 80 times make 2080, more than the 220 high text area holds. The read
    // stays complete, as details depend on the error and not on completeness.
    read.error = QString(u"line of a long error text "_s).repeated(80);
    window.status->setSnapshot(read);
    QTest::mouseClick(window.link(), Qt::LeftButton);
    // A long text scrolls inside the popover instead of being cut.
    QTextEdit *text = window.popover()->findChild<QTextEdit *>();
    QCOMPARE(text->height(), 220);
    QCOMPARE(text->toPlainText(), *read.error);

    // The error goes away while the popover is open. The next snapshot must hide the link, close
    // the popover and clear expanded together, or a popover would be left with no link to close
    // it.
    read.error.reset();
    window.status->setSnapshot(read);
    QVERIFY(!window.link()->isVisibleTo(window.status));
    QVERIFY(!window.popover()->isVisible());
    QVERIFY(!window.status->expanded());
}

// Pictures of the line and the popover for a look by eye: only with PELM_SHOT_DIR set.
void SourceStatusTests::writeShots()
{
    const QString folder = qEnvironmentVariable("PELM_SHOT_DIR");
    if (folder.isEmpty())
        QSKIP("PELM_SHOT_DIR not set");
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        const QString suffix = scheme == ColorScheme::light ? u"light"_s : u"dark"_s;
        StatusWindow window;
        window.window.setPalette(schemePalette(scheme));
        auto *failed = new WorkspaceSourceStatus(PelmCollection::clients, &window.window);
        auto *refreshing = new WorkspaceSourceStatus(PelmCollection::tasks, &window.window);
        window.window.layout()->addWidget(failed);
        window.window.layout()->addWidget(refreshing);
        window.window.resize(560, 110);
        QVERIFY(window.show());
        CollectionSnapshot read = snapshot(now, 300, 3);
        read.complete = false;
        read.error = u"Could not find data source with ID: 1f2e. Make sure the relevant pages and "
                     u"databases are shared with your integration."_s;
        // The three lines show different states: a current read with its time, an incomplete one
        // with an error, and a 2000 s old one, past the 900 s limit, while syncing.
        window.status->setSnapshot(snapshot(now, 120));
        window.status->setShowsTimestamp(true);
        failed->setSnapshot(read);
        refreshing->setSnapshot(snapshot(now, 2000));
        refreshing->setSyncing(true);
        QVERIFY(window.window.grab().save(QDir(folder).filePath(u"source-status-%1.png"_s.arg(suffix))));
        QTest::mouseClick(failed->findChild<QAbstractButton *>(QString(), Qt::FindDirectChildrenOnly),
                          Qt::LeftButton);
        QWidget *popover = nullptr;
        for (QWidget *child : failed->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (child->isWindow())
                popover = child;
        }
        // A window does not take its palette from its parent widget by default, so the popover
        // needs the scheme set on it as well.
        popover->setPalette(schemePalette(scheme));
        QVERIFY(popover->grab().save(QDir(folder).filePath(u"source-popover-%1.png"_s.arg(suffix))));
    }
}

PELM_TEST_CLASS(SourceStatusTests)

#include "SourceStatusTests.moc"
