#pragma once

#include <QWidget>

namespace Pelmora {

class PelmLabel;
class WorkspaceModel;

// The bar that says which project a records page is narrowed to, with a button that lifts that
// narrowing and nothing else.
class ProjectFilterBar final : public QWidget {
    Q_OBJECT

public:
    explicit ProjectFilterBar(WorkspaceModel &model, QWidget *parent = nullptr);

    // "Project: " and the project's title.
    void setTitle(const QString &title);
    QString text() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    PelmLabel *m_title;
};

} // namespace Pelmora
