/*
 * Builds a row with the kicker and title stacked at the left and a close button at the right,
 * whose click is passed on as closeRequested; closing anything is left to the receiver.
 */
#include "Pelmora/controls/SheetHeader.h"

#include "Pelmora/controls/PelmButton.h"
#include "Pelmora/controls/PelmKicker.h"
#include "Pelmora/controls/PelmLabel.h"
#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/PelmFont.h"

#include <QBoxLayout>

using namespace Qt::StringLiterals;

namespace Pelmora {

SheetHeader::SheetHeader(const QString &kicker, const QString &title, const QString &closeIdentifier,
                         QWidget *parent)
    : QWidget(parent)
    , m_close(new PelmButton(PelmButtonStyle::quiet, QString()))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(20, 20, 20, 20);

    auto *heading = new QVBoxLayout;
    heading->setSpacing(4);
    heading->addWidget(new PelmKicker(kicker));
    QFont titleFont = PelmFont::sans(22, QFont::DemiBold);
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.5);
    auto *titleLabel = new PelmLabel(title, titleFont, &BrandColors::ink);
    titleLabel->setObjectName(u"sheet-title"_s);
    heading->addWidget(titleLabel);
    // Adding the column to the row, which is installed on this widget, is what gives the kicker
    // and the title their parent. The close button, also created without one, gets it the same way
    // below.
    row->addLayout(heading);
    row->addStretch(1);

    m_close->setSymbol(u"xmark"_s);
    m_close->setLabelFont(PelmFont::sans(11, QFont::Normal));
    m_close->setObjectName(closeIdentifier);
    m_close->setAccessibleName(u"Close"_s);
    m_close->setToolTip(u"Close"_s);
    row->addWidget(m_close, 0, Qt::AlignVCenter);
    connect(m_close, &PelmButton::clicked, this, &SheetHeader::closeRequested);
}

} // namespace Pelmora
