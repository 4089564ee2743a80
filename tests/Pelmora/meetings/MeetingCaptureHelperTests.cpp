/*
 * Drives the meeting capture sheet from filled form to saved records and checks both what was sent
 * to the emulated Notion and what the model then holds. init() resets the emulator, the brand and
 * the cache folder, refreshedModel() loads the model, and filledSheet() fills in a meeting with
 * two decisions and two follow-ups. One test saves all five records; the other has the third write
 * refused and checks that the sheet locks. The emulator's request log is shared between the steps,
 * so it is cleared wherever counting has to start again.
 */
#include "PelmCore/brand/Brand.h"
#include "Pelmora/controls/PelmButton.h"
#include "Pelmora/controls/PelmLabel.h"
#include "Pelmora/meetings/MeetingCaptureView.h"
#include "Pelmora/meetings/MeetingDecisionBlock.h"
#include "Pelmora/meetings/MeetingFollowUpBlock.h"
#include "Pelmora/model/WorkspaceModel.h"
#include "support/EmulatedNotion.h"
#include "support/MeetingFixture.h"
#include "support/PageFixture.h"
#include "support/TaskWaiter.h"
#include "support/TestRegistry.h"
#include "support/UserFolders.h"

#include <QComboBox>
#include <QJsonArray>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace PelmCore;
using namespace PelmTest;
using namespace Pelmora;
using namespace Qt::StringLiterals;

namespace {

// setText() does not emit textEdited, which QLineEdit keeps for changes made by the user, so the
// signal is sent by hand for code that listens to it.
void type(QLineEdit *field, const QString &text)
{
    field->setText(text);
    Q_EMIT field->textEdited(text);
}

// Setting the index from code does not emit activated, so that signal follows by hand. A failed
// QVERIFY leaves only this function; the caller goes on, with the test already marked as failed.
void pickOwner(MeetingFollowUpBlock *block, const QString &id)
{
    const int index = block->owner()->findData(id);
    QVERIFY(index >= 0);
    block->owner()->setCurrentIndex(index);
    Q_EMIT block->owner()->activated(index);
}

// The seeded decisions source offers no "Approved", the status new rows start with.
void pickStatus(MeetingDecisionBlock *block, const QString &status)
{
    // findData() gives -1 for a status that is not offered, and setting that index would clear the
    // choice.
    const int index = block->status()->findData(status);
    QVERIFY(index >= 0);
    block->status()->setCurrentIndex(index);
    Q_EMIT block->status()->activated(index);
}

// A missing property or one of another type turns into empty JSON values on the way, so the result
// is an empty list and the caller's comparison fails.
QStringList relationIDs(const QJsonObject &properties, const QString &name)
{
    QStringList ids;
    for (const QJsonValue &item : properties.value(name).toObject().value(u"relation"_s).toArray())
        ids << item.toObject().value(u"id"_s).toString();
    return ids;
}

} // namespace

// The capture sheet through the real ntn helper against the Notion emulator.
class MeetingCaptureHelperTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup() { Brand::use(m_savedBrand); }

    void meetingWithItsDecisionsAndFollowUps();
    void thirdWriteFailsAndTheSheetLocks();

private:
    std::unique_ptr<WorkspaceModel> refreshedModel();
    // A sheet holding a meeting with two decisions and two follow-ups, ready to save.
    std::unique_ptr<MeetingCaptureView> filledSheet(WorkspaceModel &model);
    // Lists the logged requests that create pages, in the order of the log.
    QList<NotionRequestRecord> pageCreations() const;

    QTemporaryDir m_config;
    // Made anew for each test, so that one test's cached records cannot show up in the next.
    std::unique_ptr<QTemporaryDir> m_cache;
    BrandConfig m_savedBrand;
    EmulatedNotion m_notion;
    // Refers into m_notion, which therefore has to be declared before it.
    NotionEmulator &m_emulator = m_notion.emulator();
};

// Starts the emulator once for the whole class; init() only resets it.
void MeetingCaptureHelperTests::initTestCase()
{
    QVERIFY(m_config.isValid());
    PelmTest::keepUserFoldersIn(m_config);
    QString error;
    QVERIFY2(m_notion.start(&error), qPrintable(error));
}

void MeetingCaptureHelperTests::init()
{
    QString error;
    QVERIFY2(m_notion.reset(&error), qPrintable(error));
    // Has to be read before Brand::use() below, or cleanup() would put back the test's own brand.
    m_savedBrand = Brand::current();
    BrandConfig brand = MeetingFixture::brand();
    // Turns on meetings and decisions on top of default features, as the sheet under test writes
    // both.
    brand.features = BrandFeatures();
    brand.features.meetings = true;
    brand.features.decisions = true;
    brand.notion.workspacePages.clear();
    Brand::use(brand);
    m_cache = std::make_unique<QTemporaryDir>();
    QVERIFY(m_cache->isValid());
}

// The caller owns the model and must keep it longer than any sheet built on it, so the tests
// declare it first.
std::unique_ptr<WorkspaceModel> MeetingCaptureHelperTests::refreshedModel()
{
    auto model =
        std::make_unique<WorkspaceModel>(NotionService(std::nullopt), m_cache->path(), QStringList());
    awaitTask(finished(model->refresh()));
    // Drops the requests of the refresh, so that later checks see only what the sheet sends.
    m_emulator.clearRequests();
    return model;
}

// Returns null if the sheet reports an error or does not load within 60 seconds. QVERIFY cannot be
// used here, because it returns without a value; callers check the result instead.
std::unique_ptr<MeetingCaptureView> MeetingCaptureHelperTests::filledSheet(WorkspaceModel &model)
{
    MeetingCaptureRequest request;
    request.projectID = MeetingFixture::onboardingProject;
    request.clientID = MeetingFixture::northstarClient;
    // The clock is pinned, and the callback accepts any address without opening it.
    auto sheet = std::make_unique<MeetingCaptureView>(model, request, PageFixture::pinnedClock(),
                                                      [](const QUrl &) { return true; });
    if (!QTest::qWaitFor([&sheet] { return sheet->loaded() || sheet->error(); }, 60000) || !sheet->loaded())
        return nullptr;
    type(sheet->titleField(), u"Quarterly delivery review"_s);
    // One click is enough for two blocks: the sheet starts with one empty decision, and the same
    // holds for follow-ups below.
    sheet->addDecisionButton()->click();
    type(sheet->decisionBlocks().at(0)->statement(), u"Pilot one page"_s);
    type(sheet->decisionBlocks().at(1)->statement(), u"Freeze scope"_s);
    pickStatus(sheet->decisionBlocks().at(0), u"Accepted"_s);
    pickStatus(sheet->decisionBlocks().at(1), u"Proposed"_s);
    sheet->addFollowUpButton()->click();
    type(sheet->followUpBlocks().at(0)->task(), u"Send the notes"_s);
    pickOwner(sheet->followUpBlocks().at(0), MeetingFixture::sam);
    type(sheet->followUpBlocks().at(1)->task(), u"Book the follow-up call"_s);
    pickOwner(sheet->followUpBlocks().at(1), MeetingFixture::alex);
    return sheet;
}

// Matches the method and the exact path, so queries and updates of existing pages are not counted.
QList<NotionRequestRecord> MeetingCaptureHelperTests::pageCreations() const
{
    QList<NotionRequestRecord> created;
    for (const NotionRequestRecord &record : m_emulator.requests()) {
        if (record.method == u"POST"_s && record.path == u"/v1/pages"_s)
            created << record;
    }
    return created;
}

void MeetingCaptureHelperTests::meetingWithItsDecisionsAndFollowUps()
{
    std::unique_ptr<WorkspaceModel> model = refreshedModel();
    QVERIFY(model->verifiedIdentity());
    std::unique_ptr<MeetingCaptureView> sheet = filledSheet(*model);
    QVERIFY(sheet);
    QCOMPARE(sheet->blockedReason(), std::optional<QString>());
    // One meeting, two decisions and two follow-ups make 5.
    QCOMPARE(sheet->footerLine()->text(), u"Saves 5 records to Notion."_s);

    QSignalSpy closed(sheet.get(), &MeetingCaptureView::closeRequested);
    sheet->saveButton()->click();
    // Stops at an error as well, so a refused save fails at once with its message rather than
    // after the full minute.
    QVERIFY(QTest::qWaitFor([&] { return !closed.isEmpty() || sheet->error(); }, 60000));
    QVERIFY2(closed.size() == 1, qPrintable(sheet->error().value_or(QString())));
    QCOMPARE(model->notice(),
             std::optional(u"Recorded Quarterly delivery review with 2 decisions and 2 follow-ups."_s));

    const QList<NotionRequestRecord> created = pageCreations();
    QCOMPARE(created.size(), 5);
    // Every record after the meeting is linked back to it.
    std::optional<WorkRecord> meeting;
    for (const WorkRecord &record : model->snapshots().value(PelmCollection::meetings).records) {
        if (record.title == u"Quarterly delivery review"_s)
            meeting = record;
    }
    QVERIFY(meeting);
    QStringList followUps;
    for (const WorkRecord &task : model->snapshots().value(PelmCollection::tasks).records) {
        // meetingIDs is optional, so it is tested before it is searched.
        if (task.meetingIDs && task.meetingIDs->contains(meeting->id))
            followUps << task.title;
    }
    // The order of the tasks in the snapshot does not matter here, only which of them carry the
    // link.
    followUps.sort();
    QCOMPARE(followUps, (QStringList{u"Book the follow-up call"_s, u"Send the notes"_s}));
    // Writes go out as meeting, decisions, follow-ups, so positions 1 and 2 are the two decisions.
    // Their project must be the one the capture request named.
    for (const NotionRequestRecord &request : created.mid(1, 2)) {
        const QJsonObject properties = request.jsonBody().value(u"properties"_s).toObject();
        QCOMPARE(relationIDs(properties, u"Project Relation"_s),
                 QStringList{MeetingFixture::onboardingProject});
    }
    QStringList decisions;
    for (const WorkRecord &record : model->snapshots().value(PelmCollection::decisions).records) {
        if (record.title == u"Pilot one page"_s || record.title == u"Freeze scope"_s)
            decisions << record.title;
    }
    // Both decisions must have reached the model's own records, with neither listed twice.
    QCOMPARE(decisions.size(), 2);
}

void MeetingCaptureHelperTests::thirdWriteFailsAndTheSheetLocks()
{
    std::unique_ptr<WorkspaceModel> model = refreshedModel();
    std::unique_ptr<MeetingCaptureView> sheet = filledSheet(*model);
    QVERIFY(sheet);
    NotionFault failure{u"POST"_s, u"/v1/pages"_s,
                        NotionReply::error(400, u"validation_error"_s, u"Refused."_s)};
    // Lets two page creations through, the meeting and "Pilot one page"; the third, "Freeze
    // scope", is refused. The fault is added before the save is clicked, so the count starts with
    // the meeting.
    failure.skip = 2;
    m_emulator.addFault(failure);

    QSignalSpy closed(sheet.get(), &MeetingCaptureView::closeRequested);
    sheet->saveButton()->click();
    QVERIFY(QTest::qWaitFor([&sheet] { return sheet->partial() || sheet->error(); }, 60000));
    QVERIFY2(sheet->partial(), qPrintable(sheet->error().value_or(QString())));
    // The partial result can appear while the model is still saving, so the checks wait for the
    // write to end.
    QVERIFY(QTest::qWaitFor([&model] { return !model->writes().saving(); }, 60000));
    QCOMPARE(closed.size(), 0);

    // The meeting and the first decision were saved; the result says so and names what stopped.
    const MeetingCaptureResult &partial = *sheet->partial();
    QVERIFY(partial.meeting);
    QCOMPARE(partial.decisions.size(), 1);
    QCOMPARE(partial.decisions.constFirst().title, u"Pilot one page"_s);
    // Follow-ups come after the decisions, so a stop at the second decision leaves none of them
    // saved.
    QVERIFY(partial.actions.isEmpty());
    QVERIFY(partial.failure);
    QCOMPARE(sheet->partialLine()->text(), *partial.failure);
    QVERIFY(sheet->partialLine()->text().contains(
        u"Check the meeting in Notion before adding anything again."_s));
    // The button is there only if the saved meeting came back with an address to open.
    QCOMPARE(sheet->openMeetingButton()->isVisibleTo(sheet.get()), partial.meeting->url.has_value());

    // Locked: the form, the save and the footer; "Close" closes without asking.
    QVERIFY(!sheet->findChild<QWidget *>(u"meeting-form"_s)->isEnabled());
    QVERIFY(!sheet->saveButton()->isEnabled());
    QCOMPARE(sheet->footerLine()->text(), u"Check the meeting in Notion before adding anything again."_s);
    QCOMPARE(sheet->cancelButton()->text(), u"Close"_s);

    // A second save never writes the saved records again.
    m_emulator.clearRequests();
    // Calls save() directly, since the disabled button would swallow a click; the lock has to hold
    // in save() itself. The Return key then tries the keyboard's way in.
    awaitTask(finished(sheet->save()));
    QTest::keyClick(sheet->titleField(), Qt::Key_Return);
    // A save that Return started would hold the model's write gate until it ends.
    QVERIFY(QTest::qWaitFor([&model] { return !model->writes().saving(); }, 60000));
    QCOMPARE(pageCreations().size(), 0);

    // The spy has counted nothing since before the failed save, so exactly one close request must
    // come from this click.
    sheet->cancelButton()->click();
    QCOMPARE(closed.size(), 1);
}

PELM_TEST_CLASS(MeetingCaptureHelperTests)
#include "MeetingCaptureHelperTests.moc"
