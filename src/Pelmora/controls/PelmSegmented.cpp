/*
 * Builds a row of segment buttons from a list of options and keeps exactly the segments equal to
 * the current selection checked. Clicks and keys both go through one function, which updates the
 * selection and then signals it, while a selection set by the caller takes the silent path.
 * Options and segments share their indexes, and both lists are filled once in the constructor, so
 * an index stays valid for the widget's lifetime. The titles come from a callback that is kept so
 * that they can be read again later.
 */
#include "Pelmora/controls/PelmSegmented.h"

#include "Pelmora/controls/PelmSegment.h"
#include "Pelmora/design/AccessibleRole.h"
#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/ContinuousRoundedRect.h"
#include "Pelmora/design/FocusRing.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>

namespace Pelmora {

namespace {

constexpr int padding = 3;
constexpr int segmentedSpacing = 2;
// The radius less the padding, 9 - 3 = 6, equals the segments' own corner radius, so the inner and
// outer curves run parallel. Change them together.
constexpr qreal trackRadius = 9;

} // namespace

PelmSegmented::PelmSegmented(const QVariantList &options, const QVariant &selection, const Title &title,
                             QWidget *parent)
    : QWidget(parent)
    , m_options(options)
    , m_title(title)
{
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Heard as a group of choices whose value is the chosen one; each segment as a radio button.
    AccessibleRole::set(*this, QAccessible::Grouping);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->setSpacing(segmentedSpacing);
    for (qsizetype index = 0; index < m_options.size(); ++index) {
        auto *segment = new PelmSegment(title(m_options.at(index)), this);
        AccessibleRole::set(*segment, QAccessible::RadioButton);
        // The index is captured by value, as each connection needs its own position rather than
        // the loop's last one.
        connect(segment, &PelmSegment::clicked, this, [this, index] { choose(index); });
        // Given more than their titles need, the segments share the width equally.
        layout->addWidget(segment, 1);
        m_segments.append(segment);
    }
    // Runs after the loop because it checks segments that must already exist.
    setSelection(selection);
}

void PelmSegmented::setSelection(const QVariant &selection)
{
    m_selection = selection;
    // Stays empty when no option matches, which clears the accessible value along with the checks.
    QString chosen;
    for (qsizetype index = 0; index < m_segments.size(); ++index) {
        const bool checked = m_options.at(index) == selection;
        m_segments.at(index)->setChecked(checked);
        if (checked)
            chosen = m_segments.at(index)->text();
    }
    AccessibleRole::setValue(*this, chosen);
}

void PelmSegmented::retitle()
{
    bool changed = false;
    for (qsizetype index = 0; index < m_segments.size(); ++index) {
        const QString title = m_title(m_options.at(index));
        if (m_segments.at(index)->text() == title)
            continue;
        m_segments.at(index)->setText(title);
        changed = true;
    }
    if (!changed)
        return;
    // New titles change the widths the layout adds up.
    updateGeometry();
    // Selecting the same option again refreshes the accessible value, which is the chosen
    // segment's title and may just have changed.
    setSelection(m_selection);
}

QSize PelmSegmented::sizeHint() const
{
    return layout()->sizeHint();
}

// The selection is updated before the signal, so a listener that reads it sees the new one.
// Nothing is compared first: choosing the current option signals again. The index must be within
// the options.
void PelmSegmented::choose(qsizetype index)
{
    const QVariant option = m_options.at(index);
    setSelection(option);
    Q_EMIT activated(option);
}

qsizetype PelmSegmented::selectedIndex() const
{
    // Gives -1 when the selection is not among the options; the key handling relies on that.
    return m_options.indexOf(m_selection);
}

void PelmSegmented::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    ContinuousRoundedRect::paintOutlined(painter, bounds, trackRadius, BrandColors::sunken().resolved(*this),
                                         BrandColors::ink().opacity(0.12).resolved(*this));
    if (FocusRing::shows(*this))
        FocusRing::paint(painter, *this, trackRadius);
}

void PelmSegmented::keyPressEvent(QKeyEvent *event)
{
    // With no options the last index would be -1, and Home or End would choose outside the list.
    if (m_options.isEmpty()) {
        QWidget::keyPressEvent(event);
        return;
    }
    const qsizetype current = selectedIndex();
    const qsizetype last = m_options.size() - 1;
    // Left and right follow the segments' order on screen.
    int key = event->key();
    // The layout mirrors the row for right-to-left text, so the next option then lies to the left.
    // Up and Down are not swapped and keep list order.
    if (layoutDirection() == Qt::RightToLeft && (key == Qt::Key_Left || key == Qt::Key_Right))
        key = key == Qt::Key_Left ? Qt::Key_Right : Qt::Key_Left;
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        // Stops at the first option instead of wrapping: from index 0, max(0, -1) stays 0. With
        // nothing selected, going back starts at the last option.
        choose(current < 0 ? last : std::max<qsizetype>(0, current - 1));
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        // Stops at the last option in the same way: of three, index 2 gives min(2, 3) = 2. With
        // nothing selected, going forward starts at the first.
        choose(current < 0 ? 0 : std::min(last, current + 1));
        break;
    case Qt::Key_Home:
        choose(0);
        break;
    case Qt::Key_End:
        choose(last);
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

} // namespace Pelmora
