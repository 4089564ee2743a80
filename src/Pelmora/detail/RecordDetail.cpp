/*
 * Builds the sheet of one record once, in the constructor, as a header, a scrolled body and a
 * footer. Signals from the model, its lists, its writes and its page loader start one zero-length
 * timer, and its timeout runs sync(). That method recomputes the last-known notice, the meeting
 * button, the relationship block and the reader's state from the live model and the stored record.
 * Title, badges and detail blocks come from the copy taken at construction and are not rebuilt.
 * Sections that do not suit the record's kind are not created, and their pointers stay null.
 */
#include "Pelmora/detail/RecordDetail.h"

#include "PelmCore/brand/Brand.h"
#include "PelmCore/planning/DueFilter.h"
#include "PelmCore/planning/PersonalWorkspace.h"
#include "PelmCore/records/NotionID.h"
#include "PelmCore/support/WorkSupport.h"
#include "Pelmora/controls/HairlineRule.h"
#include "Pelmora/controls/PelmButton.h"
#include "Pelmora/controls/PelmKicker.h"
#include "Pelmora/controls/PelmLabel.h"
#include "Pelmora/controls/PelmPriority.h"
#include "Pelmora/controls/PelmScrollArea.h"
#include "Pelmora/controls/PelmStatusBadge.h"
#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/PelmColor.h"
#include "Pelmora/design/PelmFont.h"
#include "Pelmora/design/PelmSymbolView.h"
#include "Pelmora/model/EditorRequest.h"
#include "Pelmora/model/WorkspaceModel.h"
#include "Pelmora/pages/DateTexts.h"
#include "Pelmora/reader/NotionContentView.h"
#include "Pelmora/support/RelatedSupport.h"
#include "Pelmora/support/SupportDeskStyle.h"
#include "Pelmora/support/SupportField.h"
#include "Pelmora/support/SupportText.h"
#include "Pelmora/support/SupportTicketContent.h"

#include <QBoxLayout>

using namespace Qt::StringLiterals;
using namespace PelmCore;

namespace Pelmora {

namespace {

// One labelled block of the summary: a kicker over selectable text.
QWidget *detailBlock(const RecordDetail::Detail &detail)
{
    // Created without a parent; the layout it is added to gives it one, and with that an owner.
    auto *block = new QWidget;
    auto *column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(5);
    column->addWidget(new PelmKicker(detail.label));
    auto *value =
        SupportDeskStyle::selectable(detail.value, PelmFont::sans(12.5, QFont::Normal), &BrandColors::ink);
    // The kicker is a separate widget, so the label is repeated as the value's accessible name to
    // tie the two together for a screen reader.
    value->setAccessibleName(detail.label);
    column->addWidget(value);
    return block;
}

// Finds the title by a linear scan and returns the first match, or the fallback when no record has
// the id.
QString titleOf(const QList<WorkRecord> &records, const QString &id, const QString &fallback)
{
    // Both sides are compared as NotionID values and not as raw strings, so the match follows that
    // type's idea of equality.
    const NotionID linked(id);
    for (const WorkRecord &record : records) {
        if (NotionID(record.id) == linked)
            return record.title;
    }
    return fallback;
}

} // namespace

// Owner is always listed, with "Unassigned" when there is none; the other blocks appear only when
// the record has the value. The order of the appends is the order on screen.
QList<RecordDetail::Detail> RecordDetail::details(const WorkspaceModel &model, const WorkRecord &record,
                                                  const QLocale &locale)
{
    QList<Detail> made;
    made.append({u"Owner"_s, record.owners.isEmpty() ? u"Unassigned"_s : record.owners.join(u", "_s)});
    if (record.dueDate)
        made.append({u"Due date"_s, DateTexts::longDue(*record.dueDate, locale)});
    // A summary that is present but empty is left out too, so no label stands over blank text.
    if (record.summary && !record.summary->isEmpty())
        made.append({u"Context & next action"_s, *record.summary});
    if (record.workType)
        made.append({u"Work type"_s, *record.workType});
    if (!record.projectIDs.isEmpty()) {
        QStringList lines;
        const QList<WorkRecord> projects = model.lists().projects();
        // Each linked id gives one line, in the record's order, even when its project is not in
        // the list: two ids with only the first found as "Website" give "Website" and then "Linked
        // project".
        for (const QString &id : record.projectIDs)
            lines.append(titleOf(projects, id, u"Linked project"_s));
        made.append({u"Projects"_s, lines.join(u'\n')});
    }
    if (!record.clientIDs.isEmpty()) {
        QStringList lines;
        // Clients are read from the collection's snapshot, while the projects above come from the
        // model's lists.
        const QList<WorkRecord> clients = model.snapshots().value(PelmCollection::clients).records;
        for (const QString &id : record.clientIDs)
            lines.append(titleOf(clients, id, u"Linked client"_s));
        made.append({u"Clients"_s, lines.join(u'\n')});
    }
    return made;
}

// The record and the clock are stored before the body runs, because makeSummary() reads the
// members and not the parameters. The model is held by reference and has to outlive the sheet.
RecordDetail::RecordDetail(WorkspaceModel &model, const WorkRecord &record, NotionDocumentCache &documents,
                           PageClock clock, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_record(record)
    , m_clock(std::move(clock))
{
    setObjectName(u"record-detail"_s);
    setMaximumHeight(sheetSize.height());
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(26, 14, 26, 14);
    header->addWidget(new PelmKicker(record.collection.displayName()));
    header->addStretch(1);
    m_close = SupportDeskStyle::button(PelmButtonStyle::link, QString(), u"record-detail-close"_s);
    m_close->setSymbol(u"xmark"_s);
    m_close->setAccessibleName(u"Close"_s);
    m_close->setFixedSize(28, 28);
    connect(m_close, &QAbstractButton::clicked, this, &RecordDetail::closeRequested);
    header->addWidget(m_close);
    column->addLayout(header);
    column->addWidget(new HairlineRule);

    auto *content = new QWidget;
    auto *items = new QVBoxLayout(content);
    items->setContentsMargins(26, 26, 26, 26);
    items->setSpacing(24);

    // Kept as a member because sync() shows or hides it each time the record's standing in the
    // library may have changed.
    m_notice = new QWidget;
    m_notice->setObjectName(u"record-detail-last-known"_s);
    auto *notice = new QHBoxLayout(m_notice);
    notice->setContentsMargins(0, 0, 0, 0);
    notice->setSpacing(6);
    notice->addWidget(new PelmSymbolView(u"exclamationmark.circle"_s, 10.5, &PelmColor::warn), 0,
                      Qt::AlignTop);
    notice->addWidget(
        SupportDeskStyle::label(
            u"Current access to this source has not been checked. This is a last-known work row; "
            u"detailed Notion properties and page text are hidden until refresh succeeds."_s,
            PelmFont::sans(10.5, QFont::Normal), &PelmColor::warn),
        1);
    items->addWidget(m_notice);

    // A support request gets the ticket in place of the summary, and further down no relationship
    // slot, so m_ticket and m_relationshipSlot are never both set.
    const bool support = WorkSupport::isSupport(record);
    if (support) {
        m_ticket = new SupportTicketContent(model, record, true, m_clock);
        connect(m_ticket, &SupportTicketContent::briefRequested, this, &RecordDetail::briefRequested);
        items->addWidget(m_ticket);
    } else {
        items->addWidget(makeSummary());
    }
    if (record.collection == PelmCollection::projects || record.collection == PelmCollection::clients) {
        m_related = new RelatedSupport(
            model, record,
            [this](const WorkRecord &request) {
                // The id and the model reference are taken into locals before the signal goes out,
                // because a receiver may close and destroy the sheet. The deferred call then uses
                // neither `this` nor `request`, and its context object is the model, so it still
                // runs after the sheet is gone.
                const QString id = request.id;
                WorkspaceModel &model = m_model;
                Q_EMIT closeRequested();
                // The desk opens once the sheet has gone, on "All requests" with the request chosen.
                QTimer::singleShot(0, &model, [&model, id] {
                    // The queue is set before the selection, so the request is chosen in a queue
                    // that covers all requests.
                    model.navigate(WorkspaceArea::support);
                    model.setSupportQueue(SupportQueue::all);
                    model.setSupportSelection(id);
                });
            },
            [this] { m_model.newSupport(m_record); }, m_clock);
        items->addWidget(m_related);
    }
    if (!support) {
        // An empty holder that keeps the block's place between the content above and the rule
        // below; sync() fills it, and hides it when there is no reason to show.
        m_relationshipSlot = new QWidget;
        m_relationshipLayout = new QVBoxLayout(m_relationshipSlot);
        m_relationshipLayout->setContentsMargins(0, 0, 0, 0);
        items->addWidget(m_relationshipSlot);
    }
    items->addWidget(new HairlineRule);
    m_reader = new NotionContentView(
        documents, [this](const std::optional<QUrl> &url) { m_model.connection().open(url); });
    items->addWidget(m_reader);
    QFont footnote = PelmFont::mono(9.5, QFont::Normal);
    items->addWidget(SupportDeskStyle::label(
        u"Shared records belong to the "_s + Brand::current().companyName +
            u" workspace. The owner or assignee identifies responsibility; your Notion permissions apply to "
            u"changes."_s,
        footnote, [] { return BrandColors::subtle().opacity(0.8); }));
    items->addStretch(1);
    auto *scroll = new PelmScrollArea(content);
    // With the bar always present, the width left for the text does not change when page content
    // arrives and makes the body taller.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    column->addWidget(scroll, 1);
    column->addWidget(new HairlineRule);

    auto *footer = new QHBoxLayout;
    footer->setContentsMargins(26, 14, 26, 14);
    footer->setSpacing(10);
    m_open = SupportDeskStyle::button(PelmButtonStyle::quiet, u"Open in Notion"_s, u"record-detail-open"_s);
    // Decided once, since the stored record and its link do not change while the sheet is open.
    m_open->setEnabled(record.url.has_value());
    connect(m_open, &QAbstractButton::clicked, this, [this] { m_model.connection().open(m_record.url); });
    footer->addWidget(m_open);
    footer->addStretch(1);
    if (record.collection == PelmCollection::projects || record.collection == PelmCollection::clients) {
        m_meeting =
            SupportDeskStyle::button(PelmButtonStyle::quiet, u"Record meeting"_s, u"record-detail-meeting"_s);
        connect(m_meeting, &QAbstractButton::clicked, this, [this] { m_model.startMeeting(m_record); });
        footer->addWidget(m_meeting);
    }
    // Tasks and projects can be edited from here and projects and clients can start a meeting, so
    // a project shows both buttons and a client only the meeting one.
    if (record.collection == PelmCollection::tasks || record.collection == PelmCollection::projects) {
        m_edit = SupportDeskStyle::button(PelmButtonStyle::primary, u"Edit shared record"_s,
                                          u"record-detail-edit"_s);
        connect(m_edit, &QAbstractButton::clicked, this, [this] {
            // The editor receives the record as the sheet opened with it, not a newer version from
            // the model.
            EditorRequest request;
            request.collection = m_record.collection;
            request.record = m_record;
            request.support = WorkSupport::isSupport(m_record);
            m_model.presentEditor(request);
        });
        footer->addWidget(m_edit);
    }
    column->addLayout(footer);

    // With an interval of zero the timeout comes once control is back in the event loop. Each
    // start() on a pending timer only restarts it, so five signals sent in one go lead to a single
    // sync().
    m_pending.setSingleShot(true);
    m_pending.setInterval(0);
    connect(&m_pending, &QTimer::timeout, this, &RecordDetail::sync);
    connect(&model, &WorkspaceModel::changed, this, [this] { m_pending.start(); });
    connect(&model.lists(), &WorkspaceLists::recordsChanged, this, [this] { m_pending.start(); });
    connect(&model.writes(), &WriteGate::savingChanged, this, [this] { m_pending.start(); });
    const PageContentLoader &pages = model.content();
    // The loop works because these four signals share one pointer type; a signal with other
    // parameters would need its own connect.
    for (auto signal : {&PageContentLoader::pagesChanged, &PageContentLoader::pageErrorsChanged,
                        &PageContentLoader::currentPagesChanged, &PageContentLoader::loadingChanged})
        connect(&pages, signal, this, [this] { m_pending.start(); });
    // Fills the live parts before the first show. It has to come last, since it uses the notice
    // and the reader without a null check.
    sync();
}

// Called once from the constructor for records that are not support requests. The caller takes the
// returned widget into its layout, which gives it an owner.
QWidget *RecordDetail::makeSummary()
{
    auto *summary = new QWidget;
    auto *column = new QVBoxLayout(summary);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    QFont titleFont = PelmFont::sans(28, QFont::DemiBold);
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.7);
    auto *title = SupportDeskStyle::selectable(m_record.title, titleFont, &BrandColors::ink);
    title->setObjectName(u"record-detail-title"_s);
    title->setAccessibleName(m_record.title);
    column->addWidget(title);

    auto *badges = new QHBoxLayout;
    badges->setSpacing(10);
    // The status badge is left out when there is no status, whereas the priority control is always
    // added and is handed the optional value as it is.
    if (m_record.status)
        badges->addWidget(new PelmStatusBadge(*m_record.status));
    badges->addWidget(new PelmPriority(m_record.priority));
    if (m_record.dueDate) {
        // Judged against the clock at the moment the sheet is built; sync() does not repeat the
        // test, so the colour stays as it was first chosen.
        const bool overdue = DueFilter(DueFilter::overdue).matches(m_record, m_clock.now(), m_clock.zone);
        auto *due = new PelmLabel(u"Due "_s + DateTexts::longDue(*m_record.dueDate, m_clock.locale),
                                  PelmFont::mono(9, QFont::Normal),
                                  overdue ? PelmLabel::Color(&PelmColor::danger)
                                          : PelmLabel::Color(&BrandColors::subtle));
        due->setObjectName(u"record-detail-due"_s);
        badges->addWidget(due);
    }
    badges->addStretch(1);
    column->addLayout(badges);
    for (const Detail &detail : details(m_model, m_record, m_clock.locale))
        column->addWidget(detailBlock(detail));
    return summary;
}

void RecordDetail::sync()
{
    // A direct call also covers whatever was waiting, so the pending timeout is dropped to avoid a
    // second pass.
    m_pending.stop();
    m_notice->setVisible(!m_model.content().hasCurrentLibraryRecord(m_record));
    if (m_meeting)
        m_meeting->setEnabled(!m_model.writes().saving());
    if (m_relationshipLayout) {
        const std::optional<QString> reason = m_model.lists().personalWorkspace().reason(m_record);
        // The layout holds at most one block, and none on the first call. A layout item does not
        // own its widget, so both are deleted; otherwise the old block would stay visible in the
        // slot.
        QLayoutItem *old = m_relationshipLayout->takeAt(0);
        if (old) {
            delete old->widget();
            delete old;
        }
        if (reason)
            m_relationshipLayout->addWidget(detailBlock({u"Relationship to you"_s, *reason}));
        // Hiding the empty slot also removes the spacing the body's layout would put around it.
        m_relationshipSlot->setVisible(reason.has_value());
    }
    const PageContentLoader &pages = m_model.content();
    NotionContentState state;
    state.content = pages.content(m_record.id);
    state.fallbackProperties = pages.visibleNamedProperties(m_record);
    state.relatedRecords = pages.libraryRecords();
    state.current = pages.contentIsCurrent(m_record.id);
    state.error = pages.contentError(m_record.id);
    // The loader's flag alone is not enough: loading is reported only while this record has
    // neither current content nor an error. With the flag set and current content at hand, the
    // result is false.
    state.loading = pages.contentLoading() && !state.current && !state.error;
    state.sourceURL = m_record.url;
    // Many signals concern other records or pages, so an equal state is not sent to the reader
    // again.
    if (!(state == m_reader->state()))
        m_reader->setState(std::move(state));
}

// Fixed whatever the content; a longer body scrolls inside.
QSize RecordDetail::sizeHint() const
{
    return sheetSize;
}

} // namespace Pelmora
