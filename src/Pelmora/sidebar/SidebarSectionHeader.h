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

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_title;
};

} // namespace Pelmora
