/*
 * Shows the request picked in the support desk, or a placeholder when none is picked. The
 * constructor builds both views once, with a header, a footer and an empty slot between them;
 * setRecord then switches between the views and fills the slot with a SupportTicketContent inside
 * a scroll area. The footer buttons are wired a single time and read m_record when clicked, so a
 * new version of the request needs no rewiring. m_scroll and m_ticket are set and cleared
 * together, and the ticket's briefRequested is passed on to the embedding screen.
 */
#include "Pelmora/support/SupportSelectedPane.h"

#include "Pelmora/controls/HairlineRule.h"
#include "Pelmora/controls/PelmButton.h"
#include "Pelmora/controls/PelmCard.h"
#include "Pelmora/controls/PelmLabel.h"
#include "Pelmora/controls/PelmScrollArea.h"
#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/PelmFont.h"
#include "Pelmora/design/PelmSymbolView.h"
#include "Pelmora/model/EditorRequest.h"
#include "Pelmora/model/WorkspaceModel.h"
#include "Pelmora/records/RowText.h"
#include "Pelmora/support/SupportDeskStyle.h"
#include "Pelmora/support/SupportTicketContent.h"

#include <QBoxLayout>

using namespace Qt::StringLiterals;
using PelmCore::WorkRecord;

namespace Pelmora {

namespace {

// Equal stretches above and below keep the symbol and both lines in the vertical middle of the
// card. The card has no parent yet; the pane's layout adopts it.
QWidget *makePlaceholder()
{
    auto *card = new PelmCard;
    card->setObjectName(u"support-no-selection"_s);
    auto *column = new QVBoxLayout(card);
    column->setSpacing(12);
    column->addStretch(1);
    column->addWidget(new PelmSymbolView(u"sidebar.left"_s, 17, &BrandColors::muted), 0, Qt::AlignHCenter);
    column->addWidget(new PelmLabel(u"Select a request"_s, SupportDeskStyle::headline(), &BrandColors::ink),
                      0, Qt::AlignHCenter);
    column->addWidget(new PelmLabel(u"Choose a request to see its next action."_s,
                                    SupportDeskStyle::callout(), &BrandColors::muted),
                      0, Qt::AlignHCenter);
    column->addStretch(1);
    return card;
}

} // namespace

SupportSelectedPane::SupportSelectedPane(WorkspaceModel &model, PageClock clock, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_clock(std::move(clock))
    , m_placeholder(makePlaceholder())
    , m_card(new PelmCard)
{
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(m_placeholder);
    stack->addWidget(m_card);
    m_card->setObjectName(u"support-selected"_s);

    auto *column = new QVBoxLayout(m_card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *header = new QHBoxLayout;
    header->setContentsMargins(20, 12, 20, 12);
    QFont kicker = PelmFont::mono(9.5, QFont::Medium);
    kicker.setLetterSpacing(QFont::AbsoluteSpacing, 1.1);
    header->addWidget(
        new PelmLabel(u"Selected request"_s, kicker, [] { return BrandColors::subtle().opacity(0.8); }));
    header->addStretch(1);
    m_title = new PelmLabel(QString(), PelmFont::sans(10.5, QFont::Normal), &BrandColors::muted);
    m_title->setObjectName(u"support-selected-title"_s);
    // An ignored width hint lets a long title be squeezed into the room that is left instead of
    // widening the pane.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_title->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    header->addWidget(m_title, 1);
    column->addLayout(header);
    column->addWidget(new HairlineRule);

    m_scrollSlot = new QWidget;
    auto *slot = new QVBoxLayout(m_scrollSlot);
    slot->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_scrollSlot, 1);
    column->addWidget(new HairlineRule);

    auto *footer = new QHBoxLayout;
    footer->setContentsMargins(16, 16, 16, 16);
    footer->setSpacing(10);
    m_open = SupportDeskStyle::button(PelmButtonStyle::quiet, u"Open in Notion"_s, u"support-open"_s);
    // A request without a link is held back by the disabled button; the check here covers the
    // placeholder state, where there is no record to read.
    connect(m_open, &QAbstractButton::clicked, this, [this] {
        if (m_record)
            m_model.connection().open(m_record->url);
    });
    footer->addWidget(m_open);
    footer->addStretch(1);
    m_edit = SupportDeskStyle::button(PelmButtonStyle::primary, u"Edit request"_s, u"support-edit"_s);
    connect(m_edit, &QAbstractButton::clicked, this, [this] {
        if (!m_record)
            return;
        // The editor is handed a copy of the request as it stands at the click, so a later
        // setRecord does not alter it.
        EditorRequest request;
        request.collection = PelmCore::PelmCollection::tasks;
        request.record = *m_record;
        request.support = true;
        m_model.presentEditor(request);
    });
    footer->addWidget(m_edit);
    column->addLayout(footer);
    // Starts in the placeholder state; m_scroll is still null here, so the delete in setRecord
    // does nothing.
    setRecord(std::nullopt);
}

void SupportSelectedPane::setRecord(const std::optional<WorkRecord> &record)
{
    // Worked out before m_record is overwritten, since it compares the old id with the new one.
    // The check on m_ticket makes sure there is a detail to update in place.
    const bool sameRequest = record && m_record && record->id == m_record->id && m_ticket;
    m_record = record;
    m_placeholder->setVisible(!record);
    m_card->setVisible(record.has_value());
    if (!record) {
        // The ticket sits inside the scroll area and goes with it, so both pointers are cleared;
        // ticket() and scroll() then return null.
        delete m_scroll;
        m_scroll = nullptr;
        m_ticket = nullptr;
        return;
    }
    m_title->setText(RowText::flattened(record->title));
    // A tooltip would render a title that looks like HTML, so the title is escaped first and shows
    // its characters as written.
    m_title->setToolTip(Qt::convertFromPlainText(RowText::flattened(record->title, 6), Qt::WhiteSpaceNormal));
    m_open->setEnabled(record->url.has_value());
    if (sameRequest) {
        // A new version of the same request stays in its scroll area and so keeps the reading
        // position; the ticket decides for itself whether to rebuild.
        m_ticket->setRecord(*record);
        return;
    }
    // Another request: a new detail in a new scroll area, at its top.
    delete m_scroll;
    auto *page = new QWidget;
    auto *padding = new QVBoxLayout(page);
    padding->setContentsMargins(20, 20, 20, 20);
    m_ticket = new SupportTicketContent(m_model, *record, true, m_clock);
    connect(m_ticket, &SupportTicketContent::briefRequested, this, &SupportSelectedPane::briefRequested);
    padding->addWidget(m_ticket);
    padding->addStretch(1);
    m_scroll = new PelmScrollArea(page);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_scrollSlot->layout()->addWidget(m_scroll);
}

} // namespace Pelmora
