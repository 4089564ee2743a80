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

    // The room above the title: less in a window too short for the whole sidebar.
    void setTight(bool tight);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal topInset() const;

    QString m_title;
    bool m_tight = false;
};

} // namespace Pelmora
