/*
 * Builds the widgets for one request from a SupportTicket and replaces them when that ticket
 * differs. Model signals start a zero-length timer that leads to sync, while setRecord and outside
 * callers reach sync directly. sync works out a fresh ticket and calls rebuild only if nothing is
 * built yet or the ticket has changed. rebuild discards the whole body and makes a new one, so
 * pointers to widgets inside it hold only until the next rebuild.
 */
#include "Pelmora/support/SupportTicketContent.h"

#include "Pelmora/controls/HairlineRule.h"
#include "Pelmora/controls/PelmButton.h"
#include "Pelmora/controls/PelmLabel.h"
#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/ContinuousRoundedRect.h"
#include "Pelmora/design/PelmFont.h"
#include "Pelmora/design/PelmSymbolView.h"
#include "Pelmora/model/FieldGroup.h"
#include "Pelmora/model/WorkspaceModel.h"
#include "Pelmora/support/SupportDeskStyle.h"
#include "Pelmora/support/SupportField.h"
#include "Pelmora/support/SupportText.h"
#include "Pelmora/support/SupportTicketHeading.h"

#include <QBoxLayout>
#include <QPainter>

using namespace Qt::StringLiterals;
using PelmCore::WorkRecord;

namespace Pelmora {

namespace {

// The next action on a faint ink plate with its outline.
class NextActionCard final : public QWidget {
public:
    // Both children get this widget as parent, so they go when the body that holds the card is
    // deleted in a rebuild.
    NextActionCard(const QString &text, QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(u"support-next-action"_s);
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(14, 14, 14, 14);
        column->setSpacing(8);
        auto *heading = new QHBoxLayout;
        heading->setSpacing(6);
        heading->addWidget(
            new PelmSymbolView(u"arrow.right"_s, 9, &BrandColors::subtle, QFont::DemiBold, this));
        QFont kicker = PelmFont::mono(9.5, QFont::Medium);
        kicker.setLetterSpacing(QFont::AbsoluteSpacing, 1.1);
        heading->addWidget(new PelmLabel(u"NEXT ACTION"_s, kicker, &BrandColors::subtle, this));
        heading->addStretch(1);
        column->addLayout(heading);
        auto *value =
            SupportDeskStyle::selectable(text, PelmFont::sans(12, QFont::Normal), &BrandColors::ink, this);
        value->setObjectName(u"support-next-action-text"_s);
        value->setAccessibleName(u"Next action"_s);
        column->addWidget(value);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The colours are resolved at each paint, so the plate follows a change of appearance
        // without being built again.
        ContinuousRoundedRect::paintOutlined(painter, rect(), 8,
                                             BrandColors::ink().opacity(0.055).resolved(*this),
                                             BrandColors::ink().opacity(0.12).resolved(*this));
    }
};

} // namespace

SupportTicketContent::SupportTicketContent(WorkspaceModel &model, const WorkRecord &record,
                                           bool includesHeading, PageClock clock, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_record(record)
    , m_includesHeading(includesHeading)
    , m_clock(std::move(clock))
    , m_layout(new QVBoxLayout(this))
{
    setObjectName(u"support-ticket"_s);
    m_layout->setContentsMargins(0, 0, 0, 0);
    // With an interval of 0 the timer fires once control returns to the event loop. Several model
    // signals in one go restart the same timer and end in a single sync.
    m_pending.setSingleShot(true);
    m_pending.setInterval(0);
    connect(&m_pending, &QTimer::timeout, this, &SupportTicketContent::sync);
    // Relationship and context follow the loaded records and the verified identity.
    connect(&model.lists(), &WorkspaceLists::recordsChanged, this, [this] { m_pending.start(); });
    connect(&model, &WorkspaceModel::changed, this, [this](WorkspaceModel::Field field) {
        // Changes to model fields outside the supportRows group are ignored, as they start no
        // sync.
        if (follows(FieldGroup::supportRows, field))
            m_pending.start();
    });
    // Called directly rather than through the timer, so the body and m_brief exist as soon as the
    // constructor returns.
    sync();
}

void SupportTicketContent::setRecord(const WorkRecord &record)
{
    // An equal record is dropped without a look at the clock; a caller that wants the due date
    // brought up to date calls sync itself.
    if (record == m_record)
        return;
    m_record = record;
    // Forces a rebuild even if the ticket comes out equal. The heading draws on the title, status
    // and priority, which the ticket does not hold, so a changed title alone would otherwise stay
    // unseen.
    m_built = false;
    sync();
}

void SupportTicketContent::sync()
{
    // This run covers whatever a waiting timer was meant to pick up, so the timer is stopped to
    // spare a second pass.
    m_pending.stop();
    SupportTicket ticket = SupportTicket::make(m_record, m_model.lists(), m_clock.now(), m_clock.zone);
    // m_built is needed beside the comparison because a ticket that happens to equal the empty
    // default still has to be built the first time.
    if (m_built && ticket == m_ticket)
        return;
    m_ticket = std::move(ticket);
    m_built = true;
    rebuild();
}

void SupportTicketContent::rebuild()
{
    // Deleting the body takes its children along, the old buttons included. m_brief is assigned
    // again further down without condition, but m_fullReport only for some tickets, so it is
    // cleared here to avoid a dangling pointer.
    delete m_body;
    m_body = new QWidget(this);
    auto *column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(18);
    m_fullReport = nullptr;

    if (m_includesHeading)
        column->addWidget(new SupportTicketHeading(m_record, m_body));
    if (m_ticket.nextAction)
        column->addWidget(new NextActionCard(*m_ticket.nextAction, m_body));
    for (const SupportTicket::Field &field : std::as_const(m_ticket.facts))
        column->addWidget(new SupportField(field.label, field.value, m_body));
    column->addWidget(new HairlineRule(0.12, Qt::Horizontal, m_body));

    if (!m_ticket.kindAndImpact.isEmpty()) {
        auto *pair = new QHBoxLayout;
        pair->setSpacing(20);
        // Equal stretch gives request type and impact half the width each, and top alignment keeps
        // their labels level when one value wraps.
        for (const SupportTicket::Field &field : std::as_const(m_ticket.kindAndImpact))
            pair->addWidget(new SupportField(field.label, field.value, m_body), 1, Qt::AlignTop);
        column->addLayout(pair);
    }
    for (qsizetype at = 0; at < m_ticket.request.size(); ++at) {
        const SupportTicket::Field &field = m_ticket.request.at(at);
        column->addWidget(new SupportField(field.label, field.value, m_body));
        // The full report's link follows the report itself.
        const bool report = field.label == "Report excerpt"_L1;
        if (report && m_ticket.fullReportLink) {
            m_fullReport = SupportDeskStyle::button(
                PelmButtonStyle::link, u"Read the full report in Notion"_s, u"support-full-report"_s, m_body);
            // Without a link on the record the button stays visible but disabled.
            m_fullReport->setEnabled(m_record.url.has_value());
            connect(m_fullReport, &QAbstractButton::clicked, this,
                    [this] { m_model.connection().open(m_record.url); });
            column->addWidget(m_fullReport, 0, Qt::AlignLeft);
        }
    }
    // Only the legacy form gets this hint, since the structured form already has those fields.
    if (!m_ticket.structured)
        column->addWidget(SupportDeskStyle::label(
            u"Update this request to add type, impact, next action, and verification. Existing notes are "
            u"preserved in the report."_s,
            SupportDeskStyle::caption(), &BrandColors::muted, m_body));

    m_brief = SupportDeskStyle::button(PelmButtonStyle::quiet, u"Prepare tool brief"_s,
                                       u"support-prepare-brief"_s, m_body);
    m_brief->setSymbol(u"doc.text.magnifyingglass"_s);
    // m_record is read at the press, so the signal carries the version now held.
    connect(m_brief, &QAbstractButton::clicked, this, [this] { Q_EMIT briefRequested(m_record); });
    column->addWidget(m_brief, 0, Qt::AlignLeft);
    column->addWidget(SupportDeskStyle::label(
        u"Review a diagnosis request for your tools, including the client, project, and verification needed."_s,
        SupportDeskStyle::caption(), &BrandColors::muted, m_body));
    m_layout->addWidget(m_body);
}

} // namespace Pelmora
