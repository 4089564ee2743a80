/*
 * Shows who is signed in and what the workspace covers. The scope text and the optional meetings
 * note are written once, from the brand and the model as they are at construction. The identity
 * line is the one part that changes: it is created empty, filled at the end of the constructor,
 * and rewritten when the model reports a new verified identity.
 */
#include "Pelmora/settings/IdentityCard.h"

#include "PelmCore/brand/Brand.h"
#include "Pelmora/controls/KickerHeading.h"
#include "Pelmora/controls/PelmLabel.h"
#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/PelmFont.h"
#include "Pelmora/model/WorkspaceModel.h"
#include "Pelmora/settings/SettingsTexts.h"

#include <QBoxLayout>

using namespace Qt::StringLiterals;
using namespace PelmCore;

namespace Pelmora {

IdentityCard::IdentityCard(WorkspaceModel &model, QWidget *parent)
    : PelmCard(parent)
    , m_model(model)
    , m_identity(new PelmLabel(QString(), PelmFont::sans(12, QFont::Medium), &BrandColors::ink))
{
    setObjectName(u"identity-card"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(18, 0, 18, 18);
    column->setSpacing(8);
    column->addWidget(
        new KickerHeading(u"Identity"_s, u"Your account and source scope"_s, KickerHeading::Inset::panel));
    m_identity->setObjectName(u"identity-line"_s);
    m_identity->setWordWrap(true);
    column->addWidget(m_identity);

    const BrandConfig brand = Brand::current();
    auto *scope =
        new PelmLabel(SettingsTexts::scopeText(brand.companyName, model.enabledCollections().size()),
                      PelmFont::sans(11, QFont::Normal), &BrandColors::muted);
    scope->setObjectName(u"identity-scope"_s);
    scope->setWordWrap(true);
    column->addWidget(scope);
    // The note is left out entirely, not hidden, when the brand has meetings switched off.
    if (brand.features.meetings) {
        auto *meetings =
            new PelmLabel(u"Meetings are Notion records. Personal calendars and broader private Notion "
                          u"sources are not connected in this version."_s,
                          PelmFont::mono(9.5, QFont::Normal), &BrandColors::muted);
        meetings->setObjectName(u"identity-meetings-note"_s);
        meetings->setWordWrap(true);
        column->addWidget(meetings);
    }

    // The signal is shared by the model's fields, so others are filtered out here.
    connect(&m_model, &WorkspaceModel::changed, this, [this](WorkspaceModel::Field field) {
        if (field == WorkspaceModel::Field::verifiedIdentity)
            refresh();
    });
    // The signal only reports later changes; without this call the line would stay blank until the
    // first one.
    refresh();
}

void IdentityCard::refresh()
{
    // Only whether an identity is verified is passed on; the name itself comes from the model's
    // lists.
    m_identity->setText(
        SettingsTexts::identityLine(m_model.verifiedIdentity().has_value(), m_model.lists().identityName()));
}

} // namespace Pelmora
