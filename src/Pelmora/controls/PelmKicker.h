#pragma once

#include "Pelmora/controls/ElidedLabel.h"

namespace Pelmora {

// A short caption above a heading or a panel, shown in capitals in the muted pair.
class PelmKicker final : public ElidedLabel {
    Q_OBJECT

public:
    explicit PelmKicker(const QString &text, QWidget *parent = nullptr);

    // The caption as given; it is drawn upper-cased.
    QString text() const { return m_text; }
    void setText(const QString &text);

private:
    QString m_text;
};

} // namespace Pelmora
