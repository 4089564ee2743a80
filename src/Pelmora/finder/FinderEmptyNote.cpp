/*
 * Stacks a one-line note over two link buttons and passes their clicks on as signals, leaving the
 * search itself to whoever is connected. The constructor sets no note text, so setScope() has to
 * run before the widget has anything to say.
 */
#include "Pelmora/finder/FinderEmptyNote.h"

#include "Pelmora/controls/ElidedLabel.h"
#include "Pelmora/controls/PelmButton.h"
#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/PelmFont.h"
#include "Pelmora/finder/FinderTexts.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace Pelmora {

namespace {

constexpr int noteHorizontalPadding = 22;
constexpr int noteVerticalPadding = 14;
constexpr int noteSpacing = 8;
constexpr int buttonSpacing = 12;

QFont noteFont()
{
    return PelmFont::sans(11.5, QFont::Normal);
}

// Gives both links the same style and a font one point smaller than the note's 11.5.
PelmButton *linkButton(const QString &text, QWidget *parent)
{
    auto *button = new PelmButton(PelmButtonStyle::link, text, parent);
    button->setLabelFont(PelmFont::sans(10.5, QFont::Normal));
    return button;
}

} // namespace

FinderEmptyNote::FinderEmptyNote(QWidget *parent)
    : QWidget(parent)
    , m_note(new ElidedLabel(&noteFont, &BrandColors::muted, this))
    , m_searchTeam(linkButton(FinderTexts::searchTeamLink(), this))
    , m_browseAll(linkButton(FinderTexts::browseAllLink(), this))
{
    // One line of text above the buttons' row.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(noteHorizontalPadding, noteVerticalPadding, noteHorizontalPadding,
                               noteVerticalPadding);
    layout->setSpacing(noteSpacing);
    layout->addWidget(m_note);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(buttonSpacing);
    buttons->addWidget(m_searchTeam);
    buttons->addWidget(m_browseAll);
    // Takes the rest of the row, so the links keep to the left, also when only one of them is
    // visible.
    buttons->addStretch();
    layout->addLayout(buttons);
    // Fixed height: spare vertical room goes to the neighbours in the layout.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    connect(m_searchTeam, &PelmButton::clicked, this, &FinderEmptyNote::searchTeamRequested);
    connect(m_browseAll, &PelmButton::clicked, this, &FinderEmptyNote::browseAllRequested);
}

QString FinderEmptyNote::text() const
{
    return m_note->text();
}

void FinderEmptyNote::setScope(PelmCore::WorkspaceScope scope)
{
    m_note->setText(FinderTexts::emptyNote(scope));
    // Read back from the label after setText(), so screen readers get the note for the new scope.
    setAccessibleName(m_note->text());
    // Set on each call in both directions, so the link returns when the scope moves away from the
    // team.
    m_searchTeam->setVisible(scope != PelmCore::WorkspaceScope::team);
}

} // namespace Pelmora
