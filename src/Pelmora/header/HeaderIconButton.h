#pragma once

#include <QAbstractButton>

namespace Pelmora {

// A square icon button of the window header: one symbol centred on a raised, faintly outlined
// 32-point tile, the whole of which takes clicks.
class HeaderIconButton final : public QAbstractButton {
    Q_OBJECT

public:
    // `pointSize`: the size of the symbol, as for text beside it.
    HeaderIconButton(const QString &symbol, qreal pointSize, QWidget *parent = nullptr);

    QString symbol() const { return m_symbol; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_symbol;
    qreal m_pointSize;
};

} // namespace Pelmora
