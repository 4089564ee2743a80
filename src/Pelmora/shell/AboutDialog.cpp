/*
 * Builds a small window of fixed size from one column: wordmark, name, version line and an OK
 * button that accepts the dialog. All of it is made in the constructor and owned by the dialog, so
 * a changed name or version needs a new dialog.
 */
#include "Pelmora/shell/AboutDialog.h"

#include "Pelmora/controls/PelmButton.h"
#include "Pelmora/controls/PelmLabel.h"
#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/PelmFont.h"
#include "Pelmora/sidebar/PelmWordmark.h"

#include <QBoxLayout>

using namespace Qt::StringLiterals;

namespace Pelmora {

namespace {

constexpr int aboutWidth = 360;

} // namespace

AboutDialog::AboutDialog(const QString &appName, const QString &version, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"about"_s);
    setWindowTitle(u"About "_s + appName);
    // A small dialog of fixed size: no resizing, no maximising.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(28, 28, 28, 22);
    column->setSpacing(6);
    column->addWidget(new PelmWordmark(this), 0, Qt::AlignHCenter);
    column->addSpacing(10);
    auto *name = new PelmLabel(appName, PelmFont::sans(16, QFont::DemiBold), &BrandColors::ink, this);
    column->addWidget(name, 0, Qt::AlignHCenter);
    // An empty version still gives a complete line, "Version 0.0".
    auto *versionLine = new PelmLabel(u"Version "_s + (version.isEmpty() ? u"0.0"_s : version),
                                      PelmFont::mono(10, QFont::Normal), &BrandColors::muted, this);
    versionLine->setObjectName(u"about-version"_s);
    column->addWidget(versionLine, 0, Qt::AlignHCenter);
    column->addSpacing(18);

    auto *close = new PelmButton(PelmButtonStyle::primary, u"OK"_s, this);
    close->setObjectName(u"about-ok"_s);
    connect(close, &PelmButton::clicked, this, &QDialog::accept);
    column->addWidget(close, 0, Qt::AlignRight);
    // Focus set on the dialog goes to the button.
    setFocusProxy(close);
    // Must stay last: the height is the layout's total hint, so a row added after this would not
    // be counted and the fixed size would leave it no room.
    setFixedSize(aboutWidth, column->totalSizeHint().height());
}

} // namespace Pelmora
