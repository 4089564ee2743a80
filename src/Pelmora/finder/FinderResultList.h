#pragma once

#include <QListView>

namespace Pelmora {

class FinderResultModel;
class WorkspaceModel;

// The finder's scrolling list of captions, areas and records, drawn on the sheet's own ground. It
// never takes focus: the search field keeps the keyboard and drives the highlight.
class FinderResultList final : public QListView {
    Q_OBJECT

public:
    static constexpr int minimumHeight = 300;
    static constexpr int maximumHeight = 440;

    explicit FinderResultList(const WorkspaceModel &model, QWidget *parent = nullptr);

    FinderResultModel &rows() const { return *m_rows; }
    // The height asked for, within the bounds: less while the empty note stands below the list, so
    // the sheet keeps its height.
    void setPreferredHeight(int height);
    // Scrolls the row with `resultID` into view.
    void reveal(const QString &resultID);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // A chosen row (not a caption) was clicked, at its position.
    void rowClicked(int position);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    FinderResultModel *m_rows;
    int m_preferredHeight = maximumHeight;
};

} // namespace Pelmora
