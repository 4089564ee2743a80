#pragma once

#include "PelmCore/platform/AppBundle.h"
#include "Pelmora/design/ColorScheme.h"

#include <QImage>
#include <QWidget>

#include <optional>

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
    // at every call.
    QImage logo(ColorScheme scheme) const;
    // The word of the text wordmark for `brand`: its `wordmarkText` when set, even empty; else the
    // first word of its name; else "brand".
    static QString word(const PelmCore::BrandConfig &brand);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // What the shown logo depends on besides the bundle.
    struct LogoSource {
        ColorScheme scheme;
        QString brandID;
        std::optional<QString> wordmark;
        friend bool operator==(const LogoSource &, const LogoSource &) = default;
    };

    // The logo for the appearance in force, loaded again only when the brand or the appearance
    // changed: painting and layout ask for it often.
    const QImage &shownLogo() const;
    void updateAccessibleName(bool showsLogo);

    PelmCore::AppBundle m_bundle;
    mutable std::optional<LogoSource> m_logoSource;
    mutable QImage m_logo;
};

} // namespace Pelmora
