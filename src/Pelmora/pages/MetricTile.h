#pragma once

#include "Pelmora/design/AppearanceColor.h"

#include <QAbstractButton>

#include <functional>

namespace Pelmora {

// One counted signal of a page: a toned symbol and a title in capitals over a large count. The
// whole tile is one button; the tiles of a strip share its width. A count of "0" shows muted,
// any other text (the "—" of an untrusted count too) in ink.
class MetricTile final : public QAbstractButton {
    Q_OBJECT

public:
    using Tone = std::function<AppearanceColor()>;

    MetricTile(const QString &title, const QString &icon, Tone tone, QWidget *parent = nullptr);

    QString title() const { return m_title; }
    QString count() const { return m_count; }
    void setCount(const QString &count);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_title;
    QString m_icon;
    Tone m_tone;
    QString m_count;
};

} // namespace Pelmora
