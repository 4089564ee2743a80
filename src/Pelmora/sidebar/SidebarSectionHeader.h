#pragma once

#include <QWidget>

namespace Pelmora {

// The title above one group of the sidebar's rows, in spaced capitals in the muted pair.
class SidebarSectionHeader final : public QWidget {
    Q_OBJECT

public:
    explicit SidebarSectionHeader(const QString &title, QWidget *parent = nullptr);

    QString title() const { return m_title; }
    // The title as drawn: upper-cased by the Unicode rules alone, whatever the locale.
    QString shownText() const { return m_title.toUpper(); }

    // The room above the title: from the full room at 0 to the least at 1, for a window too short
    // for the whole sidebar.
    void setTightness(qreal tightness);
    // The height given up to the tightness.
    int saving() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_title;
    qreal m_tightness = 0;
};

} // namespace Pelmora
