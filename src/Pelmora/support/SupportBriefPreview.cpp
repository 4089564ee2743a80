/*
 * Lays out a sheet with a fixed header and footer around a scrolling text, and copies that text on
 * request. The string given at construction is both shown and kept in `m_brief`, so what is copied
 * is what was on view. Closing is only signalled, and the owner of the sheet has to act on it.
 */
#include "Pelmora/support/SupportBriefPreview.h"

#include "Pelmora/controls/HairlineRule.h"
#include "Pelmora/controls/PelmButton.h"
#include "Pelmora/controls/PelmLabel.h"
#include "Pelmora/controls/PelmScrollArea.h"
#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/PelmFont.h"
#include "Pelmora/support/SupportDeskStyle.h"
#include "Pelmora/support/SupportText.h"

#include <QBoxLayout>
#include <QClipboard>
#include <QGuiApplication>

using namespace Qt::StringLiterals;

namespace Pelmora {

// The clipboard is held as a plain pointer and not owned, so one passed in must outlive the sheet.
SupportBriefPreview::SupportBriefPreview(const QString &brief, QClipboard *clipboard, QWidget *parent)
    : QWidget(parent)
    , m_brief(brief)
    , m_clipboard(clipboard ? clipboard : QGuiApplication::clipboard())
{
    setObjectName(u"support-brief"_s);
    // Only the height is limited; a brief too long for it is reached by scrolling.
    setMaximumHeight(sheetSize.height());
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(24, 24, 24, 24);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(5);
    titles->addWidget(
        SupportDeskStyle::label(u"Prepare an investigation"_s, SupportDeskStyle::title(), &BrandColors::ink));
    titles->addWidget(
        SupportDeskStyle::label(u"Review this brief, then copy it into the tool you want to use."_s,
                                SupportDeskStyle::callout(), &BrandColors::muted));
    // The stretch gives the titles the spare width, and the button keeps its own size at the
    // trailing edge.
    header->addLayout(titles, 1);
    m_close = SupportDeskStyle::button(PelmButtonStyle::quiet, u"Close"_s, u"support-brief-close"_s);
    connect(m_close, &QAbstractButton::clicked, this, &SupportBriefPreview::closeRequested);
    header->addWidget(m_close, 0, Qt::AlignVCenter);
    column->addLayout(header);
    column->addWidget(new HairlineRule);

    auto *page = new QWidget;
    auto *pageColumn = new QVBoxLayout(page);
    pageColumn->setContentsMargins(24, 24, 24, 24);
    m_text = SupportDeskStyle::selectable(brief, PelmFont::mono(12, QFont::Normal), &BrandColors::ink);
    m_text->setObjectName(u"support-brief-text"_s);
    m_text->setAccessibleName(u"Investigation brief"_s);
    pageColumn->addWidget(m_text);
    // Takes up the height left below a short brief, so that its text stays at the top.
    pageColumn->addStretch(1);
    auto *scroll = new PelmScrollArea(page);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The scroll area is the only part of the column with a stretch, so extra height goes to the
    // text and not to the header or footer.
    column->addWidget(scroll, 1);
    column->addWidget(new HairlineRule);

    auto *footer = new QHBoxLayout;
    footer->setContentsMargins(24, 24, 24, 24);
    footer->addWidget(
        SupportDeskStyle::label(u"Diagnosis and proposed next steps. You or Tavo decide what runs."_s,
                                SupportDeskStyle::caption(), &BrandColors::muted),
        1);
    m_copy = SupportDeskStyle::button(PelmButtonStyle::primary, u"Copy brief"_s, u"support-brief-copy"_s);
    connect(m_copy, &QAbstractButton::clicked, this, &SupportBriefPreview::copy);
    footer->addWidget(m_copy, 0, Qt::AlignVCenter);
    column->addLayout(footer);
}

QSize SupportBriefPreview::sizeHint() const
{
    return sheetSize;
}

// Clearing first makes the check below meaningful: if the clipboard already held this brief and
// the new write failed, the old text would otherwise pass for a fresh copy. Each click repeats the
// whole test, so a failed second try turns "Copied" back into "Copy brief".
void SupportBriefPreview::copy()
{
    m_clipboard->clear();
    m_clipboard->setText(m_brief);
    // Only what the clipboard really holds counts as copied.
    m_copied = m_clipboard->text() == m_brief;
    const QString title = m_copied ? u"Copied"_s : u"Copy brief"_s;
    // The accessible name was set separately when the button was made, so both are changed
    // together to keep them the same.
    m_copy->setText(title);
    m_copy->setAccessibleName(title);
}

} // namespace Pelmora
