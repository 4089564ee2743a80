/*
 * Draws a rounded strip with an icon behind a title label and a clear button. The button empties
 * the model's project filter and leaves the bar itself unchanged; its owner sets the title and
 * decides when it is visible.
 */
#include "Pelmora/collections/ProjectFilterBar.h"

#include "Pelmora/controls/PelmLabel.h"
#include "Pelmora/controls/PelmPlainButton.h"
#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/ContinuousRoundedRect.h"
#include "Pelmora/design/PelmFont.h"
#include "Pelmora/design/PelmIcons.h"
#include "Pelmora/model/WorkspaceModel.h"

#include <QBoxLayout>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace Pelmora {

namespace {

// Extra left margin for the icon, which is painted and so unknown to the layout: the icon starts
// at 12 and the title at 12 + 18 = 30.
constexpr int symbolRoom = 18;

} // namespace

ProjectFilterBar::ProjectFilterBar(WorkspaceModel &model, QWidget *parent)
    : QWidget(parent)
    , m_title(new PelmLabel(QString(), PelmFont::sans(11, QFont::Medium), &BrandColors::ink))
{
    setObjectName(u"planning-project-filter"_s);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12 + symbolRoom, 9, 12, 9);
    row->setSpacing(8);
    // A long title yields to the button rather than setting the bar's minimum width.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(m_title, 1);
    auto *clear =
        new PelmPlainButton(u"Clear project"_s, PelmFont::mono(9, QFont::Medium), &BrandColors::muted);
    clear->setObjectName(u"records-clear-project"_s);
    clear->setAccessibleName(u"Clear project"_s);
    clear->setMinimumHeight(24);
    clear->setCursor(Qt::PointingHandCursor);
    QObject::connect(clear, &QAbstractButton::clicked, &model, [&model] { model.setProjectFilter({}); });
    row->addWidget(clear);
}

void ProjectFilterBar::setTitle(const QString &title)
{
    m_title->setText(u"Project: "_s + title);
    // Read back from the label so that the spoken name keeps the same prefix as the visible text.
    setAccessibleName(m_title->text());
}

QString ProjectFilterBar::text() const
{
    return m_title->text();
}

void ProjectFilterBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(ContinuousRoundedRect::path(rect(), 8), BrandColors::sunken().resolved(*this));
    const qreal side = PelmIcons::side(10);
    // Centred vertically: a height of 42 and a side of 12 would put the top at 15.
    PelmIcons::paint(painter, QRectF(12, (height() - side) / 2, side, side), u"square.stack.3d.up"_s,
                     BrandColors::subtle().resolved(*this));
}

} // namespace Pelmora
