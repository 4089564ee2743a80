/*
 * Shows one record as a title above a detail line, inside a button that paints only its pressed
 * and focus states. Two child labels hold the texts, and the layout around them gives the button
 * its size. setContent refills the same widget, and the detail's colour comes from a callback that
 * reads the overdue flag.
 */
#include "Pelmora/meetings/MeetingPrepRow.h"

#include "Pelmora/controls/PelmLabel.h"
#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/FocusRing.h"
#include "Pelmora/design/PelmColor.h"
#include "Pelmora/design/PelmFont.h"

#include <QBoxLayout>
#include <QPainter>

namespace Pelmora {

MeetingPrepRow::MeetingPrepRow(bool clickable, QWidget *parent)
    : QAbstractButton(parent)
    , m_title(new PelmLabel(QString(), PelmFont::sans(12, QFont::Normal), &BrandColors::ink))
    , m_detail(new PelmLabel(QString(), PelmFont::sans(10.5, QFont::Normal),
                             [this] { return m_overdue ? PelmColor::danger() : BrandColors::muted(); }))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 2, 0, 2);
    column->setSpacing(2);
    m_title->setWordWrap(true);
    m_detail->setWordWrap(true);
    column->addWidget(m_title);
    column->addWidget(m_detail);
    // The labels leave clicks to the row.
    m_title->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_detail->setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The class is a button either way; a row that is not clickable stays out of the tab order and
    // lets the mouse through to whatever lies beneath.
    if (clickable) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setMinimumHeight(24);
    } else {
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
}

void MeetingPrepRow::setContent(const QString &title, const QString &detail, bool overdue)
{
    m_overdue = overdue;
    m_title->setText(title);
    m_detail->setText(detail);
    m_detail->setVisible(!detail.isEmpty());
    setAccessibleName(detail.isEmpty() ? title : title + QStringLiteral(", ") + detail);
    // The overdue flag can change while the text stays the same, as when a due day passes, so the
    // repaint is asked for here.
    m_detail->update();
}

QString MeetingPrepRow::title() const
{
    return m_title->text();
}

QString MeetingPrepRow::detail() const
{
    return m_detail->text();
}

QSize MeetingPrepRow::sizeHint() const
{
    return layout()->sizeHint();
}

QSize MeetingPrepRow::minimumSizeHint() const
{
    return layout()->minimumSize();
}

void MeetingPrepRow::paintEvent(QPaintEvent *)
{
    // QAbstractButton leaves painting to its subclasses. The labels are child widgets, so they are
    // drawn on top of this tint.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isDown())
        painter.fillRect(rect(), BrandColors::ink().opacity(0.06).resolved(*this));
    if (FocusRing::shows(*this))
        FocusRing::paint(painter, *this, 6);
}

} // namespace Pelmora
