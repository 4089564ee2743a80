#pragma once

#include "Pelmora/controls/PelmSurface.h"

#include <QUrl>

#include <optional>

namespace Pelmora {

class PelmButton;
class PelmLabel;
class WorkspaceModel;

// Tells a user who runs the application from a read-only volume to install it properly. It has
// no close button: it stays for the life of the window.
class ReadOnlyBanner final : public PelmSurface {
    Q_OBJECT

public:
    explicit ReadOnlyBanner(WorkspaceModel &model, QWidget *parent = nullptr);

    // Re-reads the brand: the app name in the explanation and whether "Install help" shows.
    void refresh();
    // The brand's install-help link when it is present and parses as a URL.
    static std::optional<QUrl> installHelpURL();

private:
    WorkspaceModel &m_model;
    PelmLabel *m_explanation;
    PelmButton *m_installHelp;
};

} // namespace Pelmora
