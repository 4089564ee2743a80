/*
 * Lays out a row of marks above the title of a request. The record is read during construction and
 * not kept, so a changed request needs a new heading, which SupportTicketContent makes when it
 * rebuilds.
 */
#include "Pelmora/support/SupportTicketHeading.h"

#include "PelmCore/records/WorkRecord.h"
#include "Pelmora/controls/PelmLabel.h"
#include "Pelmora/controls/PelmPriority.h"
#include "Pelmora/controls/PelmStatusBadge.h"
#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/PelmFont.h"
#include "Pelmora/design/PelmSymbolView.h"
#include "Pelmora/support/SupportDeskStyle.h"
#include "Pelmora/support/SupportText.h"

#include <QBoxLayout>

using namespace Qt::StringLiterals;

namespace Pelmora {

SupportTicketHeading::SupportTicketHeading(const PelmCore::WorkRecord &record, QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto *marks = new QHBoxLayout;
    marks->setSpacing(9);
    // A request without a status gets no badge, and the priority moves up to the leading edge.
    if (record.status)
        marks->addWidget(new PelmStatusBadge(*record.status, this));
    marks->addWidget(new PelmPriority(record.priority, this));
    // The stretch takes the spare width, which pushes the tag to the trailing edge.
    marks->addStretch(1);
    auto *tag = new QHBoxLayout;
    tag->setSpacing(4);
    tag->addWidget(new PelmSymbolView(u"lifepreserver"_s, 9.5, &BrandColors::subtle, QFont::Normal, this));
    tag->addWidget(
        new PelmLabel(u"Support"_s, PelmFont::mono(9.5, QFont::Normal), &BrandColors::subtle, this));
    marks->addLayout(tag);
    column->addLayout(marks);

    QFont titleFont = PelmFont::sans(23, QFont::DemiBold);
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.5);
    // The title is a selectable text rather than a label, so it can be copied and wraps to the
    // height it needs.
    m_title = SupportDeskStyle::selectable(record.title, titleFont, &BrandColors::ink, this);
    m_title->setObjectName(u"support-detail-title"_s);
    // Screen readers announce the title itself as the name of the field.
    m_title->setAccessibleName(record.title);
    column->addWidget(m_title);
}

} // namespace Pelmora
