/*
 * Pins down when two EditorValues count as equal. The rows start from task() or a copy of it,
 * mostly change one field and state the verdict, which equality() checks in both directions and
 * against the != operator. Ids and accented letters compare by meaning, whatever their written
 * form, while letter case, spaces and line breaks in text make a difference.
 */
#include "Pelmora/editor/EditorValues.h"
#include "support/TestRegistry.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace PelmCore;
using namespace Pelmora;

namespace {

// A task as the editor loads it, with two owners, a project and a client.
EditorValues task()
{
    EditorValues values;
    values.title = u"Renew the café contract"_s;
    values.status = u"In progress"_s;
    values.priority = u"High"_s;
    values.summary = u"Call the owner first.\nThen send the draft."_s;
    values.ownerIDs = NotionID::setOf({u"user-a"_s, u"user-b"_s});
    values.projectIDs = NotionID::setOf({u"page-project"_s});
    values.clientIDs = NotionID::setOf({u"page-client"_s});
    values.dueDate = u"2025-03-14"_s;
    values.workType = u"Delivery"_s;
    return values;
}

// The intake id is set so that a row can take it away again and leave everything else equal.
SupportDetails support()
{
    SupportDetails details;
    details.kind = SupportKind::software;
    details.impact = SupportImpact::blocked;
    details.report = u"Export fails."_s;
    details.intakeID = u"REQ-12"_s;
    return details;
}

} // namespace

class EditorValuesTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void equality_data();
    void equality();
};

void EditorValuesTests::equality_data()
{
    QTest::addColumn<EditorValues>("left");
    QTest::addColumn<EditorValues>("right");
    QTest::addColumn<bool>("equal");

    const EditorValues base = task();
    // Shared by the rows below and so set to a known value before each new case. A row stores its
    // own copy, so later changes do not reach the rows already added.
    EditorValues changed;

    QTest::newRow("the same values") << base << task() << true;

    changed = base;
    // The ids form a set, so neither the order nor the repeated insert of "user-a" leaves a trace.
    changed.ownerIDs = NotionID::setOf({u"user-b"_s, u"user-a"_s});
    changed.ownerIDs.insert(NotionID(u"user-a"_s));
    QTest::newRow("owners added in another order") << base << changed << true;

    changed = base;
    // NotionID evens out letter case and surrounding spaces, so these are still the same two
    // owners.
    changed.ownerIDs = NotionID::setOf({u"User-A"_s, u" user-b"_s});
    QTest::newRow("owners in another form") << base << changed << true;

    changed = base;
    changed.ownerIDs.remove(NotionID(u"user-b"_s));
    QTest::newRow("an owner removed") << base << changed << false;

    changed = base;
    changed.projectIDs = NotionID::setOf({u"page-other"_s});
    QTest::newRow("another project") << base << changed << false;

    changed = base;
    changed.clientIDs.clear();
    QTest::newRow("client removed") << base << changed << false;

    changed = base;
    changed.title = base.title + u' ';
    QTest::newRow("title with a trailing space") << base << changed << false;

    changed = base;
    changed.title = base.title.toLower();
    QTest::newRow("title in other letter case") << base << changed << false;

    // "é" precomposed against "e" with a combining acute accent.
    changed = base;
    changed.title = u"Renew the cafe\u0301 contract"_s;
    QTest::newRow("title composed otherwise") << base << changed << true;

    changed = base;
    changed.summary = u"Call the owner first. Then send the draft."_s;
    QTest::newRow("summary without its line break") << base << changed << false;

    changed = base;
    changed.status = u"Done"_s;
    QTest::newRow("another status") << base << changed << false;

    changed = base;
    changed.priority = u"Low"_s;
    QTest::newRow("another priority") << base << changed << false;

    changed = base;
    // Serves two rows: it equals the same word with a combining accent, but differs from the plain
    // "Delivery" in base, so the accent itself does count.
    changed.workType = u"Délivery"_s;
    EditorValues decomposed = base;
    decomposed.workType = u"De\u0301livery"_s;
    QTest::newRow("work type composed otherwise") << changed << decomposed << true;
    QTest::newRow("another work type") << base << changed << false;

    changed = base;
    // Details with only default values are still present, which is not the same as having none.
    changed.supportDetails = SupportDetails();
    QTest::newRow("no support details against empty ones") << base << changed << false;

    EditorValues request = base;
    request.supportDetails = support();
    changed = request;
    QTest::newRow("the same support details") << request << changed << true;
    changed.supportDetails->intakeID.reset();
    QTest::newRow("support details without intake id") << request << changed << false;

    changed = base;
    changed.dueDate.reset();
    QTest::newRow("no due date") << base << changed << false;

    EditorValues undated = changed;
    // An optional that holds a null string still holds a value. undated was copied beforehand and
    // keeps the truly absent date.
    changed.dueDate = QString();
    QTest::newRow("absent due date against an empty day") << undated << changed << false;
    QTest::newRow("both without due date") << undated << undated << true;
}

void EditorValuesTests::equality()
{
    QFETCH(EditorValues, left);
    QFETCH(EditorValues, right);
    QFETCH(bool, equal);

    // Compared both ways round because a one-sided check, such as whether the right owners are all
    // among the left ones, would miss a removed owner in one direction.
    QCOMPARE(left == right, equal);
    QCOMPARE(right == left, equal);
    QCOMPARE(left != right, !equal);
}

PELM_TEST_CLASS(EditorValuesTests)

#include "EditorValuesTests.moc"
