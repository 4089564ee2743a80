/*
 * Lays out a symbol, a wrapping text and a dismiss button in one row. Text comes in through
 * setNotice(), while dismissal goes out to the model, so the bar neither clears nor hides itself.
 */
#include "Pelmora/shell/NoticeBar.h"

#include "Pelmora/controls/PelmLabel.h"
#include "Pelmora/controls/PelmPlainButton.h"
#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/PelmFont.h"
#include "Pelmora/design/PelmSymbolView.h"
#include "Pelmora/model/WorkspaceModel.h"

#include <QBoxLayout>

using namespace Qt::StringLiterals;

namespace Pelmora {

NoticeBar::NoticeBar(WorkspaceModel &model, QWidget *parent)
    : PelmSurface(&BrandColors::sunken, parent)
{
    setObjectName(u"workspace-notice"_s);
    setTopRule([] { return BrandColors::ink().opacity(0.12); });
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(28, 10, 28, 10);
    row->setSpacing(10);
    row->addWidget(new PelmSymbolView(u"info.circle"_s, 11, &BrandColors::muted));
    m_text = new PelmLabel(QString(), PelmFont::sans(11, QFont::Normal), &BrandColors::ink);
    m_text->setWordWrap(true);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(m_text, 1);

    auto *dismiss = new PelmPlainButton(u"Dismiss"_s, PelmFont::mono(9, QFont::Medium), &BrandColors::muted);
    dismiss->setObjectName(u"dismiss-notice"_s);
    dismiss->setAccessibleName(u"Dismiss"_s);
    // Clears the notice at its source. The model is the connection's context, so the captured
    // reference is not used after the model is destroyed.
    QObject::connect(dismiss, &PelmPlainButton::clicked, &model, [&model] { model.setNotice(std::nullopt); });
    row->addWidget(dismiss);
}

// Sets the accessible name along with the text, so both give the same notice.
void NoticeBar::setNotice(const QString &notice)
{
    m_text->setText(notice);
    setAccessibleName(notice);
}

} // namespace Pelmora
