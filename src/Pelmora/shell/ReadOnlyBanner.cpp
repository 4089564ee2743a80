/*
 * Shows guidance for a copy that runs from a read-only place, with a help link when the brand
 * supplies a usable one. The constructor builds the row and then calls refresh(), which is also
 * the way to bring a later brand change on screen.
 */
#include "Pelmora/shell/ReadOnlyBanner.h"

#include "PelmCore/brand/Brand.h"
#include "Pelmora/controls/PelmButton.h"
#include "Pelmora/controls/PelmLabel.h"
#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/PelmColor.h"
#include "Pelmora/design/PelmFont.h"
#include "Pelmora/design/PelmSymbolView.h"
#include "Pelmora/model/WorkspaceModel.h"

#include <QBoxLayout>

using namespace Qt::StringLiterals;

namespace Pelmora {

namespace {

// Reads the current brand at each call, so refresh() picks up a changed app name.
QString explanation()
{
    return u"This copy is running from a read-only location. Drag "_s + PelmCore::Brand::current().appName +
           u" to Applications, then open it there."_s;
}

} // namespace

ReadOnlyBanner::ReadOnlyBanner(WorkspaceModel &model, QWidget *parent)
    : PelmSurface(&BrandColors::sunken, parent)
    , m_model(model)
{
    setObjectName(u"read-only-install-guidance"_s);
    setAccessibleName(u"Open your installed copy to receive updates"_s);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(28, 10, 28, 10);
    row->setSpacing(12);

    auto *symbol = new PelmSymbolView(u"externaldrive"_s, 12, &PelmColor::warn);
    row->addWidget(symbol, 0, Qt::AlignTop);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(3);
    texts->addWidget(new PelmLabel(u"Open your installed copy to receive updates"_s,
                                   PelmFont::sans(11.5, QFont::Medium), &BrandColors::ink));
    m_explanation = new PelmLabel(explanation(), PelmFont::sans(10.5, QFont::Normal), &BrandColors::muted);
    m_explanation->setWordWrap(true);
    texts->addWidget(m_explanation);
    row->addLayout(texts, 1);

    m_installHelp = new PelmButton(PelmButtonStyle::link, u"Install help"_s);
    m_installHelp->setLabelFont(PelmFont::sans(11, QFont::Normal));
    // The link is looked up again at the click, not stored when the banner is built, so it matches
    // the brand of that moment.
    QObject::connect(m_installHelp, &PelmButton::clicked, this,
                     [this] { m_model.connection().open(installHelpURL()); });
    row->addWidget(m_installHelp, 0, Qt::AlignTop);

    // Comes after the button has joined the row: without a parent, making it visible would open it
    // as a window of its own.
    refresh();
}

void ReadOnlyBanner::refresh()
{
    m_explanation->setText(explanation());
    m_installHelp->setVisible(installHelpURL().has_value());
}

std::optional<QUrl> ReadOnlyBanner::installHelpURL()
{
    const std::optional<QString> text = PelmCore::Brand::current().links.installHelpURL;
    if (!text)
        return std::nullopt;
    // Strict mode rejects malformed text that the default mode would repair, such as a percent
    // sign without two hex digits ("50%zz"). A rejected or empty link counts as none, which hides
    // the button.
    const QUrl url(*text, QUrl::StrictMode);
    if (!url.isValid() || url.isEmpty())
        return std::nullopt;
    return url;
}

} // namespace Pelmora
