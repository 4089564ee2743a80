/*
 * Lays out one line of the mapping table, with a label block on the left and the source picker on
 * the right, over a rounded ground it paints itself. The row neither fills the picker nor listens
 * to it: its user reaches it through picker(), sets the options and connects to the pick.
 */
#include "Pelmora/settings/SourceMappingRow.h"

#include "Pelmora/controls/PelmLabel.h"
#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/ContinuousRoundedRect.h"
#include "Pelmora/design/PelmFont.h"
#include "Pelmora/settings/DataSourceMapping.h"
#include "Pelmora/settings/SourcePicker.h"

#include <QBoxLayout>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace Pelmora {

SourceMappingRow::SourceMappingRow(PelmCore::PelmCollection collection, QWidget *parent)
    : QWidget(parent)
    , m_collection(collection)
    , m_picker(new SourcePicker)
{
    setObjectName(u"mapping-row-"_s + collection.rawValue());
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(12);

    auto *labels = new QWidget;
    // A fixed width makes the pickers of stacked rows start at the same x, however long a
    // collection's name is.
    labels->setFixedWidth(140);
    auto *column = new QVBoxLayout(labels);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(
        new PelmLabel(collection.displayName(), PelmFont::sans(11.5, QFont::Medium), &BrandColors::ink));
    column->addWidget(new PelmLabel(DataSourceMapping::required(collection) ? u"Required"_s : u"Optional"_s,
                                    PelmFont::mono(8, QFont::Normal), &BrandColors::muted));
    row->addWidget(labels);

    m_picker->setObjectName(u"source-picker-"_s + collection.rawValue());
    m_picker->setAccessibleName(collection.displayName() + u" source"_s);
    // The stretch of 1 gives the picker all the width the labels leave. Adding it to the layout
    // also makes this row its parent, as it was created without one.
    row->addWidget(m_picker, 1);
}

void SourceMappingRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(ContinuousRoundedRect::path(QRectF(rect()), 8), BrandColors::raised().resolved(*this));
}

} // namespace Pelmora
