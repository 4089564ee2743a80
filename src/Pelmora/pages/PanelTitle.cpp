/*
 * Builds a heading row from a stretching column, with kicker over title, and a figure label that
 * starts hidden. The labels themselves hold the title and figure, so the getters read back what is
 * shown.
 */
#include "Pelmora/pages/PanelTitle.h"

#include "Pelmora/controls/PelmKicker.h"
#include "Pelmora/controls/PelmLabel.h"
#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/PelmFont.h"

#include <QBoxLayout>

namespace Pelmora {

PanelTitle::PanelTitle(const QString &title, const QString &kicker, QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(18, 16, 18, 12);
    row->setSpacing(12);
    auto *column = new QVBoxLayout;
    column->setSpacing(3);
    column->addWidget(new PelmKicker(kicker));
    m_title = new PelmLabel(title, PelmFont::sans(15, QFont::DemiBold), &BrandColors::ink);
    column->addWidget(m_title);
    // The column takes all spare width, which pushes the figure to the trailing edge.
    row->addLayout(column, 1);
    m_figure = new PelmLabel(QString(), PelmFont::mono(11, QFont::Medium), &BrandColors::muted);
    m_figure->hide();
    // Bottom alignment puts the figure beside the title, the lower line of the column, instead of
    // midway between both lines.
    row->addWidget(m_figure, 0, Qt::AlignBottom);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QString PanelTitle::title() const
{
    return m_title->text();
}

void PanelTitle::setTitle(const QString &title)
{
    m_title->setText(title);
}

} // namespace Pelmora

namespace Pelmora {

QString PanelTitle::figure() const
{
    return m_figure->text();
}

void PanelTitle::setFigure(const QString &figure)
{
    m_figure->setText(figure);
    // A hidden label takes no room in the row, so the title regains the width.
    m_figure->setVisible(!figure.isEmpty());
}

} // namespace Pelmora
