#pragma once

#include "AppBundle.h"
#include "ColorScheme.h"

#include <QImage>
#include <QWidget>

namespace PelmCore {
struct BrandConfig;
}

namespace Pelmora {

// The brand at the top of the sidebar: the brand's logo for the appearance in force, else the
// built-in brand's own logo, else a text wordmark with the accent bar.
class PelmWordmark final : public QWidget {
    Q_OBJECT

public:
    explicit PelmWordmark(QWidget *parent = nullptr);
    // Logos are looked up in `bundle` (tests lay one out in a temporary folder).
    explicit PelmWordmark(PelmCore::AppBundle bundle, QWidget *parent = nullptr);

    // The logo image for `scheme`; a null image when the text wordmark shows. Looked up and loaded
    // again at every call, so a changed brand or appearance shows at the next paint.
    QImage logo(ColorScheme scheme) const;
    // The word of the text wordmark for `brand`: its `wordmarkText` when set, even empty; else the
    // first word of its name; else "brand".
    static QString word(const PelmCore::BrandConfig &brand);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void updateAccessibleName(bool showsLogo);

    PelmCore::AppBundle m_bundle;
};

} // namespace Pelmora
