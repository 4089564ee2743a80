#include "Pelmora/finder/FinderEmptyNote.h"

#include "Pelmora/controls/PelmButton.h"
#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/PelmFont.h"
#include "Pelmora/finder/FinderTexts.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>

#include <cmath>

using namespace Qt::StringLiterals;

namespace Pelmora {

namespace {

constexpr qreal noteHorizontalPadding = 22;
constexpr qreal noteVerticalPadding = 14;
constexpr qreal noteSpacing = 8;
constexpr int buttonSpacing = 12;

QFont noteFont()
{
    return PelmFont::sans(11.5, QFont::Normal);
}

PelmButton *linkButton(const QString &text, QWidget *parent)
{
    auto *button = new PelmButton(PelmButtonStyle::link, text, parent);
    button->setLabelFont(PelmFont::sans(10.5, QFont::Normal));
    return button;
}

} // namespace

FinderEmptyNote::FinderEmptyNote(QWidget *parent)
    : QWidget(parent)
    , m_searchTeam(linkButton(FinderTexts::searchTeamLink(), this))
    , m_browseAll(linkButton(FinderTexts::browseAllLink(), this))
{
    // The note is one line of text drawn above the buttons' row.
    const QFontMetricsF metrics(noteFont());
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(
        int(noteHorizontalPadding),
        int(std::ceil(noteVerticalPadding + metrics.ascent() + metrics.descent() + noteSpacing)),
        int(noteHorizontalPadding), int(noteVerticalPadding));
    layout->setSpacing(buttonSpacing);
    layout->addWidget(m_searchTeam);
    layout->addWidget(m_browseAll);
    layout->addStretch();
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    connect(m_searchTeam, &PelmButton::clicked, this, &FinderEmptyNote::searchTeamRequested);
    connect(m_browseAll, &PelmButton::clicked, this, &FinderEmptyNote::browseAllRequested);
}

void FinderEmptyNote::setScope(PelmCore::WorkspaceScope scope)
{
    m_text = FinderTexts::emptyNote(scope);
    setAccessibleName(m_text);
    m_searchTeam->setVisible(scope != PelmCore::WorkspaceScope::team);
    update();
}

void FinderEmptyNote::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QFont font = noteFont();
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    painter.setPen(BrandColors::muted().resolved(*this));
    painter.drawText(
        QPointF(noteHorizontalPadding, noteVerticalPadding + metrics.ascent()),
        metrics.elidedText(m_text, Qt::ElideRight, std::max<qreal>(0, width() - 2 * noteHorizontalPadding)));
}

} // namespace Pelmora
