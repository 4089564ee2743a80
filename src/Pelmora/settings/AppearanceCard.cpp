/*
 * Binds a three-way theme picker to the model's appearance in both directions. A choice goes from
 * the picker to the model, and the model's change signal brings the value back to the picker, so a
 * change made elsewhere shows here too. The card keeps no copy of its own.
 */
#include "Pelmora/settings/AppearanceCard.h"

#include "Pelmora/controls/KickerHeading.h"
#include "Pelmora/controls/PelmLabel.h"
#include "Pelmora/controls/PelmSegmented.h"
#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/PelmFont.h"
#include "Pelmora/model/WorkspaceModel.h"

#include <QBoxLayout>

using namespace Qt::StringLiterals;

namespace Pelmora {

// The option strings are label and value at once: the lambda shows each as it is and the chosen
// one goes to the model unchanged, so rewording one also changes what the model receives.
AppearanceCard::AppearanceCard(WorkspaceModel &model, QWidget *parent)
    : PelmCard(parent)
    , m_model(model)
    , m_picker(new PelmSegmented({u"System"_s, u"Light"_s, u"Dark"_s}, model.appearance(),
                                 [](const QVariant &option) { return option.toString(); }))
{
    setObjectName(u"appearance-card"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(new KickerHeading(u"Display"_s, u"Appearance"_s, KickerHeading::Inset::panel));

    auto *row = new QHBoxLayout;
    row->setContentsMargins(18, 0, 18, 16);
    row->setSpacing(10);
    auto *label = new PelmLabel(u"Theme"_s, PelmFont::sans(11.5, QFont::Normal), &BrandColors::ink);
    row->addWidget(label);
    m_picker->setObjectName(u"appearance-theme"_s);
    m_picker->setAccessibleName(u"Theme"_s);
    m_picker->setFixedWidth(300);
    label->setBuddy(m_picker);
    row->addWidget(m_picker);
    row->addStretch(1);
    column->addLayout(row);

    connect(m_picker, &PelmSegmented::activated, this,
            [this](const QVariant &option) { m_model.setAppearance(option.toString()); });
    connect(&m_model, &WorkspaceModel::changed, this, [this](WorkspaceModel::Field field) {
        if (field == WorkspaceModel::Field::appearance)
            m_picker->setSelection(m_model.appearance());
    });
}

} // namespace Pelmora
