#pragma once

#include <QDialog>

namespace Pelmora {

// The application's About window: the brand's wordmark, name and version in the design system's
// type and palette, closed with its button or Escape.
class AboutDialog final : public QDialog {
    Q_OBJECT

public:
    AboutDialog(const QString &appName, const QString &version, QWidget *parent = nullptr);
};

} // namespace Pelmora
