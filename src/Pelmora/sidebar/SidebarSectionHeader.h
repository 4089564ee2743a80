#pragma once

#include "Pelmora/controls/ElidedLabel.h"

namespace Pelmora {

// The title above one group of the sidebar's rows, in spaced capitals in the muted pair: upper-cased
// by the Unicode rules alone, whatever the locale.
class SidebarSectionHeader final : public ElidedLabel {
    Q_OBJECT

public:
    explicit SidebarSectionHeader(const QString &title, QWidget *parent = nullptr);

    QString title() const { return m_title; }

    // The room above the title: from the full room at 0 to the least at 1, for a window too short
    // for the whole sidebar.
    void setTightness(qreal tightness);
    // The height given up to the tightness.
    int saving() const;

private:
    void applyInsets();

    QString m_title;
    qreal m_tightness = 0;
};

} // namespace Pelmora
