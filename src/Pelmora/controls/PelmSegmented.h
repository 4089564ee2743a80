#pragma once

#include <QVariant>
#include <QWidget>

#include <functional>

namespace Pelmora {

class PelmSegment;

// A segmented picker over distinct options, shown in the order given. The caller keeps the
// selection in its own state: it sets it here and writes back what `activated` reports. A
// selection that is not among the options leaves every segment unselected.
class PelmSegmented final : public QWidget {
    Q_OBJECT

public:
    using Title = std::function<QString(const QVariant &option)>;

    PelmSegmented(const QVariantList &options, const QVariant &selection, const Title &title,
                  QWidget *parent = nullptr);

    QVariantList options() const { return m_options; }
    QVariant selection() const { return m_selection; }
    // The caller's state changed; reports nothing.
    void setSelection(const QVariant &selection);
    // Reads every segment's title again, for titles that carry live figures; reports nothing.
    void retitle();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    // The user chose `option` with a click or a key, also when it already was the selection.
    void activated(const QVariant &option);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void choose(qsizetype index);
    qsizetype selectedIndex() const;

    QVariantList m_options;
    Title m_title;
    QVariant m_selection;
    QList<PelmSegment *> m_segments;
};

} // namespace Pelmora
