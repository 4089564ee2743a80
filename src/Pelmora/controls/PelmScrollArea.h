#pragma once

#include <QScrollArea>

namespace Pelmora {

// A frameless vertical scroll area for pages and lists: no ground of its own, so the surface
// behind it shows, and a slim scroll bar in the brand's subtle pair.
class PelmScrollArea final : public QScrollArea {
    Q_OBJECT

public:
    explicit PelmScrollArea(QWidget *content, QWidget *parent = nullptr);
};

} // namespace Pelmora
