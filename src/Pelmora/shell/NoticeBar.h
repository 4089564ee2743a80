#pragma once

#include "Pelmora/controls/PelmSurface.h"

namespace Pelmora {

class PelmLabel;
class WorkspaceModel;

// The model's one-line notice at the foot of the window, shown verbatim, with "Dismiss".
class NoticeBar final : public PelmSurface {
    Q_OBJECT

public:
    explicit NoticeBar(WorkspaceModel &model, QWidget *parent = nullptr);

    void setNotice(const QString &notice);

private:
    PelmLabel *m_text;
};

} // namespace Pelmora
