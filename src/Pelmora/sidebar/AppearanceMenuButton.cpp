/*
 * Builds a small tool button whose pop-up menu offers exclusive appearance options, and paints it
 * as a lone symbol. A pick leaves through appearanceChosen; setAppearance works the other way,
 * moving the check mark and updating the tooltip and the accessible description.
 */
#include "Pelmora/sidebar/AppearanceMenuButton.h"

#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/FocusRing.h"
#include "Pelmora/design/PelmIcons.h"

#include <QActionGroup>
#include <QMenu>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace Pelmora {

namespace {

constexpr int side = 26;
constexpr qreal symbolPointSize = 11;

} // namespace

AppearanceMenuButton::AppearanceMenuButton(QWidget *parent)
    : QToolButton(parent)
    , m_options(new QActionGroup(this))
{
    setObjectName(u"appearance-menu"_s);
    setAccessibleName(u"Appearance"_s);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setPopupMode(QToolButton::InstantPopup);

    auto *menu = new QMenu(u"Appearance"_s, this);
    m_options->setExclusive(true);
    for (const QString &option : {u"System"_s, u"Light"_s, u"Dark"_s}) {
        QAction *action = menu->addAction(option);
        action->setCheckable(true);
        action->setData(option);
        m_options->addAction(action);
        // The triggered signal fires on a user's pick but not on setChecked, so setAppearance can
        // move the check mark without reporting a choice.
        connect(action, &QAction::triggered, this, [this, option] { Q_EMIT appearanceChosen(option); });
    }
    setMenu(menu);
    setAppearance(QString());
}

void AppearanceMenuButton::setAppearance(const QString &appearance)
{
    // The match is exact and case-sensitive: "Dark" checks the third action, "dark" checks none.
    for (QAction *action : m_options->actions())
        action->setChecked(action->data().toString() == appearance);
    setToolTip(u"Appearance: "_s + appearance);
    setAccessibleDescription(appearance);
}

QSize AppearanceMenuButton::sizeHint() const
{
    return QSize(side, side);
}

void AppearanceMenuButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(isDown() ? 0.7 : 1.0);
    const qreal symbolSide = PelmIcons::side(symbolPointSize);
    const QRectF box((width() - symbolSide) / 2, (height() - symbolSide) / 2, symbolSide, symbolSide);
    PelmIcons::paint(painter, box, u"circle.lefthalf.filled"_s, BrandColors::subtle().resolved(*this));
    // Opacity goes back to full first, so that the focus ring is not dimmed while the button is
    // held down.
    if (FocusRing::shows(*this)) {
        painter.setOpacity(1);
        FocusRing::paint(painter, *this, 6);
    }
}

} // namespace Pelmora
