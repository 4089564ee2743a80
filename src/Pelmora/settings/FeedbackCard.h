#pragma once

#include "Pelmora/controls/PelmCard.h"

namespace Pelmora {

// Where feedback starts: "Open" asks for the feedback sheet.
class FeedbackCard final : public PelmCard {
    Q_OBJECT

public:
    explicit FeedbackCard(QWidget *parent = nullptr);

Q_SIGNALS:
    void openRequested();
};

} // namespace Pelmora
