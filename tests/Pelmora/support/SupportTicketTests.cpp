/*
 * Follows one support request from its stored summary to the detail view, the investigation brief
 * and the sheet that copies the brief. A summary with the header and a readable JSON object
 * becomes separate fields; other text is shown as written under one legacy caption.
 * SupportTicket::make gives the plain result, SupportTicketContent shows it in widgets, and the
 * first test checks that the two agree. Linked project titles and the freshness of the work items
 * come from the model fixture, so what a test loads, and with which read time, decides part of the
 * outcome.
 */
#include "PelmCore/support/SupportDetails.h"
#include "Pelmora/controls/PelmButton.h"
#include "Pelmora/controls/PelmLabel.h"
#include "Pelmora/model/WorkspaceModel.h"
#include "Pelmora/support/SupportBrief.h"
#include "Pelmora/support/SupportBriefPreview.h"
#include "Pelmora/support/SupportField.h"
#include "Pelmora/support/SupportText.h"
#include "Pelmora/support/SupportTicket.h"
#include "Pelmora/support/SupportTicketContent.h"
#include "support/DesignSystemFixture.h"
#include "support/PageFixture.h"
#include "support/ShellFixture.h"
#include "support/SupportRecords.h"
#include "support/TestRegistry.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace PelmCore;
using namespace Pelmora;
using PelmTest::SupportRecord;
using PelmTest::PageFixture::pinnedClock;
using Field = SupportTicket::Field;

namespace {

// The caller picks the read time because the brief reports how old the work items are. Leaving out
// the projects still marks them as read, with nothing in them.
QHash<PelmCollection, CollectionSnapshot> workspace(const QList<WorkRecord> &tasks, const QDateTime &readAt,
                                                    const QList<WorkRecord> &projects = {})
{
    using PelmTest::PageFixture::snapshot;
    return {{PelmCollection::tasks, snapshot(PelmCollection::tasks, tasks, readAt)},
            {PelmCollection::projects, snapshot(PelmCollection::projects, projects, readAt)}};
}

SupportDetails fullDetails()
{
    SupportDetails details;
    details.kind = SupportKind::it;
    details.impact = SupportImpact::blocked;
    // The markdown signs are there to be kept: the tables expect this text back unchanged.
    details.report = u"Printer **offline** `since` # Monday"_s;
    details.nextAction = u"Call the office"_s;
    details.verification = u"A page prints"_s;
    // The id is set but empty. The table expects a reference field with an empty value for it,
    // while details that leave it alone show no such field.
    details.intakeID = QString();
    // Marks the report as continued elsewhere. Details with this flag are expected to show "Report
    // excerpt" and a link, where the bare details show "Original report" and no link.
    details.reportContinues = true;
    return details;
}

} // namespace

class SupportTicketTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { PelmTest::DesignSystem::registerBundleAssets(); }
    void init() { PelmTest::ShellFixture::resetBrandAndSettings(); }

    void structuredAndLegacyForms_data();
    void structuredAndLegacyForms();
    void factsFollowTheRecordAndTheModel();
    void fullReportLinkOpensOnlyThroughTheLinkRule();
    void badSummariesShowAsPlainText_data();
    void badSummariesShowAsPlainText();
    void briefNamesContextAndFreshness();
    void copyPutsExactlyTheBriefOnTheClipboard();
    void briefButtonAsksForTheBrief();
};

void SupportTicketTests::structuredAndLegacyForms_data()
{
    // The summary is optional because missing, empty and unreadable summaries are three cases with
    // different results.
    QTest::addColumn<std::optional<QString>>("summary");
    QTest::addColumn<bool>("structured");
    QTest::addColumn<QList<Field>>("request");
    QTest::addColumn<bool>("link");
    QTest::newRow("structured, continued in Notion")
        << std::optional(fullDetails().summary()) << true
        << QList<Field>{{u"Client report reference"_s, QString()},
                        {u"Report excerpt"_s, u"Printer **offline** `since` # Monday"_s},
                        {u"Verification"_s, u"A page prints"_s}}
        << true;
    // Nothing is filled in, yet the summary is still the structured form. The report field then
    // says that none was recorded.
    SupportDetails bare;
    QTest::newRow("structured, empty fields")
        << std::optional(bare.summary()) << true
        << QList<Field>{{u"Original report"_s, u"No report recorded"_s}} << false;
    // The JSON lacks its closing brace. The whole text is expected back, header included, so
    // nothing the user wrote is lost when reading fails.
    const QString broken = u"Pelm Support v1\n{\"kind\": \"General IT\""_s;
    QTest::newRow("header with broken JSON")
        << std::optional(broken) << false << QList<Field>{{u"Report & existing notes"_s, broken}} << false;
    // An empty summary stays empty, while a missing one is replaced by a sentence in the next row.
    QTest::newRow("empty summary") << std::optional(QString()) << false
                                   << QList<Field>{{u"Report & existing notes"_s, QString()}} << false;
    QTest::newRow("no summary") << std::optional<QString>() << false
                                << QList<Field>{{u"Report & existing notes"_s, u"No report recorded"_s}}
                                << false;
}

void SupportTicketTests::structuredAndLegacyForms()
{
    QFETCH(std::optional<QString>, summary);
    QFETCH(bool, structured);
    QFETCH(QList<Field>, request);
    QFETCH(bool, link);
    PelmTest::PageFixture::Model fixture;
    const PageClock clock = pinnedClock();
    const SupportTicket ticket = SupportTicket::make(SupportRecord(u"r"_s, u"Printer"_s).summary(summary),
                                                     fixture.model->lists(), clock.now(), clock.zone);
    QCOMPARE(ticket.structured, structured);
    QCOMPARE(ticket.request, request);
    QCOMPARE(ticket.fullReportLink, link);
    // A next action is present for the structured form only, and the line for kind and impact is
    // empty for the legacy form only.
    QCOMPARE(ticket.nextAction.has_value(), structured);
    QCOMPARE(ticket.kindAndImpact.isEmpty(), !structured);
    // Picks out the row with bare details by comparing summaries. Its next action was left blank,
    // so a prompt is expected in its place.
    if (structured && summary == SupportDetails().summary())
        QCOMPARE(*ticket.nextAction, u"Record the next useful step when editing this request."_s);

    // The widget shows the same fields, verbatim, and the caption of the legacy form.
    SupportTicketContent content(*fixture.model, SupportRecord(u"r"_s, u"Printer"_s).summary(summary), false,
                                 clock);
    QStringList shown;
    // Collects the captions in child order. The owner has to come first, but the request fields
    // are only looked up, since other facts may stand between them.
    for (const SupportField *field : content.findChildren<SupportField *>())
        shown.append(field->label());
    QVERIFY(shown.startsWith(u"Owner"_s));
    for (const Field &field : request)
        QVERIFY(shown.contains(field.label));
    // Without a link the button is not created at all. That differs from a link with nothing to
    // open, where the button exists but is disabled.
    QCOMPARE(content.fullReportButton() != nullptr, link);
    // A brief can be asked for in both forms.
    QVERIFY(content.briefButton()->isEnabled());
}

void SupportTicketTests::factsFollowTheRecordAndTheModel()
{
    const WorkRecord project = PelmTest::PageFixture::record(PelmCollection::projects, u"p1"_s, u"Website"_s);
    const WorkRecord request = SupportRecord(u"r"_s, u"Login fails"_s)
                                   .ownedByAlex()
                                   .due(u"2026-03-04T09:30:00"_s)
                                   .projects({u"p1"_s})
                                   .details(PelmTest::supportDetails(u"Reset the password"_s));
    PelmTest::PageFixture::Model fixture;
    // The project has to be loaded, because its title appears in the facts and the request itself
    // holds only the id p1.
    fixture.load(workspace({request}, pinnedClock().now(), {project}));
    const PageClock clock = pinnedClock();
    const SupportTicket ticket =
        SupportTicket::make(request, fixture.model->lists(), clock.now(), clock.zone);
    // The label carries the state and the value carries only the day: 2026-03-04T09:30:00 is
    // before the pinned day 2026-03-10, so the fact reads "Overdue" with "2026-03-04". The order
    // of the facts is compared too.
    QCOMPARE(ticket.facts, (QList<Field>{{u"Owner"_s, u"Alex"_s},
                                         {u"Relationship to you"_s, u"Assigned to you"_s},
                                         {u"Overdue"_s, u"2026-03-04"_s},
                                         {u"Client & project"_s, u"Website"_s}}));
    // Finished and linked to nothing, for someone else: due, not overdue, and no relationship or context.
    WorkRecord other =
        SupportRecord(u"o"_s, u"Other"_s).status(u"Done"_s).owners({}, {u"x"_s}).due(u"2025-01-01"_s);
    // Facts with nothing to say are left out rather than shown blank, so two remain. The owner has
    // an id but no name.
    QCOMPARE(SupportTicket::make(other, fixture.model->lists(), clock.now(), clock.zone).facts,
             (QList<Field>{{u"Owner"_s, u"Owner not shown"_s}, {u"Due"_s, u"2025-01-01"_s}}));

    // The heading shows the title, and a publish that renames the project shows in the context.
    SupportTicketContent content(*fixture.model, request, true, clock);
    QCOMPARE(content.findChild<SupportText *>(u"support-detail-title"_s)->text(), u"Login fails"_s);
    // A copy keeps the id p1, so the request still points to it and only the title differs.
    WorkRecord renamed = project;
    renamed.title = u"New website"_s;
    ModelListsState::setSnapshots(*fixture.model, workspace({request}, pinnedClock().now(), {renamed}));
    // The widget is already built when the new snapshots arrive, so the check waits for it to make
    // its ticket again. The context is the last fact.
    QTRY_COMPARE(content.ticket().facts.last().value, u"New website"_s);
}

void SupportTicketTests::fullReportLinkOpensOnlyThroughTheLinkRule()
{
    PelmTest::PageFixture::Model fixture;
    QList<QUrl> opened;
    ConnectionManager::Connector connector = ConnectionManager::systemConnector();
    // Records the address instead of handing it to the system, so a click can be checked and no
    // browser opens. The rest of the connector stays as it was.
    connector.openURL = [&opened](const QUrl &url) { opened.append(url); };
    fixture.model->connection().setConnector(connector);
    const SupportDetails details = fullDetails();

    // The details ask for a link but the record has no address, so the button is there and cannot
    // be used.
    SupportTicketContent without(*fixture.model, SupportRecord(u"r"_s, u"R"_s).details(details), true,
                                 pinnedClock());
    QVERIFY(!without.fullReportButton()->isEnabled());
    SupportTicketContent plainHttp(
        *fixture.model, SupportRecord(u"r"_s, u"R"_s).details(details).url(u"http://notion.so/r"_s), true,
        pinnedClock());
    // Only the outcome counts here: after the click nothing may have reached the opener.
    plainHttp.fullReportButton()->click();
    QVERIFY(opened.isEmpty());
    SupportTicketContent secure(*fixture.model,
                                SupportRecord(u"r"_s, u"R"_s).details(details).url(u"https://notion.so/r"_s),
                                true, pinnedClock());
    // Host and path are the same as before, so the scheme alone makes the difference. The list
    // must hold exactly one address, which also shows that a click opens it once.
    secure.fullReportButton()->click();
    QCOMPARE(opened, (QList<QUrl>{QUrl(u"https://notion.so/r"_s)}));
}

void SupportTicketTests::badSummariesShowAsPlainText_data()
{
    QTest::addColumn<QString>("summary");
    SupportDetails huge = fullDetails();
    // Two thousand letters without a space give ordinary word wrapping no place to break.
    huge.report = QString(u'w').repeated(2000);
    // A label that guesses its format could take this for rich text, so it has to be shown letter
    // for letter.
    huge.nextAction = u"<script>alert(1)</script> <a href='file:///etc/passwd'>x</a>"_s;
    huge.remedy = u"\u05D1\u05D3\u05D9\u05E7\u05D4 \u202Eevil"_s.repeated(200);
    QTest::newRow("2,000-character fields, markup and right-to-left text") << huge.summary();
    // Cutting the text leaves the start of the structured form with JSON that stops midway.
    QTest::newRow("cut off") << huge.summary().left(60);
    QTest::newRow("markup only") << u"<h1>Heading</h1><img src=\"file:///etc/passwd\">"_s;
    // This is valid JSON but an array, not the object that the fields are read from.
    QTest::newRow("a JSON array after the header") << u"Pelm Support v1\n[1, 2]"_s;
}

void SupportTicketTests::badSummariesShowAsPlainText()
{
    QFETCH(QString, summary);
    PelmTest::PageFixture::Model fixture;
    SupportTicketContent content(*fixture.model, SupportRecord(u"r"_s, u"<i>Title</i>"_s).summary(summary),
                                 true, pinnedClock());
    content.resize(560, 400);
    // QLabel decides by itself whether text is rich unless a format is set, so each label has to
    // be set to plain text explicitly.
    for (const QLabel *label : content.findChildren<QLabel *>())
        QCOMPARE(label->textFormat(), Qt::PlainText);
    // The summary stands as written wherever it shows, markup and all.
    QStringList values;
    for (const SupportText *text : content.findChildren<SupportText *>())
        values.append(text->text());
    // The title holds tags as well, and they must still be there.
    QVERIFY(values.contains(u"<i>Title</i>"_s));
    QVERIFY(!PelmTest::DesignSystem::rendered(content, ColorScheme::dark).isNull());
    // Whatever the text, the detail wraps within the pane rather than widening it.
    QVERIFY(content.minimumSizeHint().width() < 560);
}

void SupportTicketTests::briefNamesContextAndFreshness()
{
    const WorkRecord project = PelmTest::PageFixture::record(PelmCollection::projects, u"p1"_s, u"Website"_s);
    const WorkRecord request = SupportRecord(u"r"_s, u"Login *fails*"_s).projects({u"p1"_s});
    PelmTest::PageFixture::Model fixture;
    // No tasks read yet: no check time and not current.
    QString brief = SupportBrief::text(*fixture.model, request, pinnedClock().now());
    QVERIFY(brief.startsWith(u"Pelm Support investigation \u2014 review only"_s));
    // Key, spacing and value are matched as one piece of text, so a change in the JSON layout
    // fails here too.
    QVERIFY(brief.contains(u"\"workItemSourceCheckedAt\" : \"Not recorded\""_s));
    QVERIFY(brief.contains(u"\"workItemSourceCurrent\" : false"_s));
    // The project is linked but not loaded, so a general wording stands in for its title. A
    // request with no link, below, has an empty context instead.
    QVERIFY(brief.contains(u"\"context\" : \"Linked project\""_s));
    const QString unlinked =
        SupportBrief::text(*fixture.model, SupportRecord(u"u"_s, u"U"_s), pinnedClock().now());
    QVERIFY(unlinked.contains(u"\"context\" : \"\""_s));

    // One moment serves as the read time and as the time of the brief, so the age of the snapshots
    // is exactly zero.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    fixture.load(workspace({request}, now, {project}));
    brief = SupportBrief::text(*fixture.model, request, now);
    QVERIFY(brief.contains(u"Website"_s));
    QVERIFY(brief.contains(u"\"workItemSourceCurrent\" : true"_s));
    // Older than 900 seconds: not current.
    brief = SupportBrief::text(*fixture.model, request, now.addSecs(901));
    // The snapshots are unchanged and only the time passed in has moved. An age of 901 seconds is
    // one past the limit, so the same data is no longer current.
    QVERIFY(brief.contains(u"\"workItemSourceCurrent\" : false"_s));
}

void SupportTicketTests::copyPutsExactlyTheBriefOnTheClipboard()
{
    const QString brief = u"Pelm Support investigation \u2014 review only\n**not markdown** `x`"_s;
    QClipboard *clipboard = QGuiApplication::clipboard();
    // Other text goes in first, so the later comparison can pass only if the click replaced it.
    clipboard->setText(u"something else"_s);
    SupportBriefPreview preview(brief);
    QCOMPARE(preview.copyButton()->text(), u"Copy brief"_s);
    QCOMPARE(preview.text()->text(), brief);
    // Pasted or set text must not turn into formatting, because the brief is copied exactly as
    // shown.
    QVERIFY(!preview.text()->acceptRichText());
    preview.copyButton()->click();
    QCOMPARE(clipboard->text(), brief);
    QVERIFY(preview.copied());
    // The changed caption is the only sign for the user that the copy took place.
    QCOMPARE(preview.copyButton()->text(), u"Copied"_s);

    // A new sheet starts at "Copy brief"; Close asks to go without copying.
    clipboard->setText(u"kept"_s);
    SupportBriefPreview reopened(brief);
    QCOMPARE(reopened.copyButton()->text(), u"Copy brief"_s);
    QSignalSpy closing(&reopened, &SupportBriefPreview::closeRequested);
    reopened.closeButton()->click();
    // Closing is a request sent by signal, once per click. Whoever shows the sheet has to act on
    // it.
    QCOMPARE(closing.size(), 1);
    QCOMPARE(clipboard->text(), u"kept"_s);
    // The size is fixed and does not follow the length of the brief.
    QCOMPARE(reopened.sizeHint(), SupportBriefPreview::sheetSize);
}

void SupportTicketTests::briefButtonAsksForTheBrief()
{
    PelmTest::PageFixture::Model fixture;
    // Old notes without the structured form are used on purpose, since the brief must be available
    // for them too.
    const WorkRecord request = SupportRecord(u"r"_s, u"Legacy"_s).summary(u"old notes"_s);
    SupportTicketContent content(*fixture.model, request, true, pinnedClock());
    QSignalSpy asked(&content, &SupportTicketContent::briefRequested);
    content.briefButton()->click();
    QCOMPARE(asked.size(), 1);
    // The signal carries the request itself, so the receiver does not have to look up the
    // selection.
    QCOMPARE(asked.first().first().value<WorkRecord>().id, u"r"_s);
}

PELM_TEST_CLASS(SupportTicketTests)

#include "SupportTicketTests.moc"
