/*
 * Builds the whole card in its constructor: heading, version line, update text and, when the brand
 * has a usable downloads address, a link button. The situation, the demo flag and the brand are
 * read at that moment and their texts are set once. The model is needed again when the link is
 * clicked, so it must outlive the card.
 */
#include "Pelmora/settings/AppUpdatesCard.h"

#include "PelmCore/brand/Brand.h"
#include "Pelmora/controls/KickerHeading.h"
#include "Pelmora/controls/PelmButton.h"
#include "Pelmora/controls/PelmLabel.h"
#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/PelmFont.h"
#include "Pelmora/model/WorkspaceModel.h"

#include <QBoxLayout>
#include <QUrl>

using namespace Qt::StringLiterals;
using namespace PelmCore;

namespace Pelmora {

AppUpdatesCard::AppUpdatesCard(WorkspaceModel &model, const SettingsTexts::AppSituation &situation,
                               QWidget *parent)
    : PelmCard(parent)
{
    setObjectName(u"app-updates-card"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(18, 0, 18, 18);
    column->setSpacing(8);
    column->addWidget(new KickerHeading(u"Version"_s, u"App updates"_s, KickerHeading::Inset::panel));

    auto *version = new PelmLabel(SettingsTexts::versionLine(situation.shortVersion),
                                  PelmFont::sans(12, QFont::Medium), &BrandColors::ink);
    version->setObjectName(u"app-version"_s);
    column->addWidget(version);
    const BrandConfig brand = Brand::current();
    auto *text = new PelmLabel(SettingsTexts::updateText(model.isDemo(), situation, brand.appName),
                               PelmFont::sans(11, QFont::Normal), &BrandColors::muted);
    text->setObjectName(u"update-text"_s);
    text->setWordWrap(true);
    column->addWidget(text);

    // The link rule is the model's: an address that forms a URL shows the link even when opening
    // it is refused.
    if (brand.links.downloadsURL) {
        // Strict parsing rejects a malformed address instead of repairing it: a stray "%" makes
        // the URL invalid and leaves the link out, where tolerant parsing would encode it.
        const QUrl downloads(*brand.links.downloadsURL, QUrl::StrictMode);
        if (downloads.isValid() && !downloads.isEmpty()) {
            auto *link = new PelmButton(PelmButtonStyle::link, u"Downloads & release notes"_s);
            link->setObjectName(u"downloads-release-notes"_s);
            link->setLabelFont(PelmFont::sans(11, QFont::Normal));
            // The URL is captured by value because the local ends with this block, long before a
            // click. The model is captured by reference, and its connection is fetched at click
            // time.
            connect(link, &PelmButton::clicked, this,
                    [&model, downloads] { model.connection().open(downloads); });
            column->addWidget(link, 0, Qt::AlignLeft);
        }
    }
}

} // namespace Pelmora
