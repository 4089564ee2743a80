/*
 * Builds the row of controls above a records page and paints the Filter and Source buttons itself.
 * Input flows outward: typing, picking a layout, Clear and Source act on the workspace model,
 * while Filter only emits a signal for the owner to handle. State flows back through show(), which
 * reads the search text and layout from the model and takes the rest from the State passed in. The
 * row does not listen to the model, so whoever owns it has to call show() after a change.
 */
#include "Pelmora/collections/RecordsToolbar.h"

#include "Pelmora/collections/RecordsFilters.h"
#include "Pelmora/controls/PelmLabel.h"
#include "Pelmora/controls/PelmPlainButton.h"
#include "Pelmora/controls/PelmSegmented.h"
#include "Pelmora/controls/WorkspaceSearch.h"
#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/ContinuousRoundedRect.h"
#include "Pelmora/design/FocusRing.h"
#include "Pelmora/design/PelmFont.h"
#include "Pelmora/design/PelmIcons.h"
#include "Pelmora/model/WorkspaceModel.h"
#include "Pelmora/pages/OutsideLink.h"

#include <QBoxLayout>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

using namespace Qt::StringLiterals;

namespace Pelmora {

namespace {

// The search field takes the row's stretch up to this width; what is left goes to the stretch
// after the Filter button.
constexpr int searchWidthCap = 340;
// Source is this tall and Clear at least this tall, so their small type does not decide the height
// of the click area.
constexpr int targetHeight = 24;

// The Filter button: a quiet outlined button with the filter symbol, its label and, while filters
// are set, their number on an ink disc.
class FilterButton final : public QAbstractButton {
public:
    FilterButton()
    {
        setObjectName(u"records-filter"_s);
        setText(u"Filter"_s);
        setAccessibleName(u"Filter"_s);
        // A click flips the checked state on its own before clicked is emitted; show() later sets
        // it to match the panel's actual state.
        setCheckable(true);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    int badge() const { return m_badge; }
    // The badge is part of the button's width, so a new number needs a layout pass as well as a
    // repaint. An equal number returns early and costs neither.
    void setBadge(int badge)
    {
        if (m_badge == badge)
            return;
        m_badge = badge;
        updateGeometry();
        update();
    }

    QSize sizeHint() const override
    {
        // These parts mirror the steps of x in paintEvent: margin 10, symbol, gap 6, label, margin
        // 10. A badge adds a gap of 6 and its disc, so a disc at the minimum of 16 widens the
        // button by 22. Change both places together or the contents no longer fit.
        qreal width = 10 + PelmIcons::side(10) + 6 + QFontMetricsF(label()).horizontalAdvance(text()) + 10;
        if (m_badge > 0)
            width += 6 + badgeWidth();
        return QSize(int(std::ceil(width)), 28);
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF bounds = rect();
        // Pressed and checked share the inset fill, so the button looks held down for as long as
        // the filters panel is open.
        ContinuousRoundedRect::paintOutlined(
            painter, bounds, 7,
            (isDown() || isChecked() ? BrandColors::inset() : BrandColors::raised()).resolved(*this),
            BrandColors::ink().opacity(0.22).resolved(*this));
        const QColor ink = BrandColors::ink().resolved(*this);
        qreal x = 10;
        const qreal side = PelmIcons::side(10);
        PelmIcons::paint(painter, QRectF(x, (height() - side) / 2, side, side),
                         u"line.3.horizontal.decrease"_s, ink, QFont::Medium);
        x += side + 6;
        const QFont font = label();
        const QFontMetricsF metrics(font);
        painter.setFont(font);
        painter.setPen(ink);
        painter.drawText(QPointF(x, PelmFont::baselineIn(height(), metrics)), text());
        x += metrics.horizontalAdvance(text()) + 6;
        if (m_badge > 0) {
            // The disc is centred in the height: at 28 high its top is (28 - 16) / 2 = 6.
            const QRectF disc(x, (height() - 16) / 2.0, badgeWidth(), 16);
            painter.setPen(Qt::NoPen);
            painter.setBrush(ink);
            painter.drawPath(ContinuousRoundedRect::capsule(disc));
            const QFont digits = PelmFont::mono(9, QFont::Medium);
            const QFontMetricsF digitMetrics(digits);
            const QString number = QString::number(m_badge);
            painter.setFont(digits);
            painter.setPen(BrandColors::ground().resolved(*this));
            // Half the number's advance is taken off the disc's centre to centre it. baselineIn()
            // works within the disc's own height, so the disc's top is added back.
            painter.drawText(QPointF(disc.center().x() - digitMetrics.horizontalAdvance(number) / 2,
                                     disc.top() + PelmFont::baselineIn(disc.height(), digitMetrics)),
                             number);
        }
        if (FocusRing::shows(*this))
            FocusRing::paint(painter, *this, 7);
    }

private:
    static QFont label() { return PelmFont::sans(11.5, QFont::Medium); }
    qreal badgeWidth() const
    {
        const qreal digits =
            QFontMetricsF(PelmFont::mono(9, QFont::Medium)).horizontalAdvance(QString::number(m_badge));
        // The padding is 4 on either side of the digits, with a floor of 16. Digits 5 wide would
        // need 13 and get a round 16 by 16 disc; digits 12 wide get a capsule 20 wide.
        return std::max<qreal>(16, digits + 8);
    }

    int m_badge = 0;
};

// "Source" and an arrow pointing out of the window, in the muted pair.
class SourceLink final : public QAbstractButton {
public:
    SourceLink()
    {
        setObjectName(u"records-source"_s);
        setText(u"Source"_s);
        setAccessibleName(u"Open the shared Notion source"_s);
        setToolTip(u"Open the shared Notion source"_s);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        // The first 4 is the gap before the arrow; the last 4 is the 2 at each end, which is why
        // painting starts at x = 2.
        const qreal width = QFontMetricsF(label()).horizontalAdvance(text()) + 4 + PelmIcons::side(8) + 4;
        return QSize(int(std::ceil(width)), targetHeight);
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor muted = BrandColors::muted().opacity(isDown() ? 0.6 : 1.0).resolved(*this);
        const QFont font = label();
        const QFontMetricsF metrics(font);
        painter.setFont(font);
        painter.setPen(muted);
        const qreal baseline = PelmFont::baselineIn(height(), metrics);
        painter.drawText(QPointF(2, baseline), text());
        const qreal side = PelmIcons::side(8);
        // The arrow is centred on the middle of the capital letters, not on the widget. With a
        // baseline of 16, capitals 7 high and a side of 8, its top is 16 - 3.5 - 4 = 8.5.
        PelmIcons::paint(painter,
                         QRectF(2 + metrics.horizontalAdvance(text()) + 4,
                                baseline - metrics.capHeight() / 2 - side / 2, side, side),
                         u"arrow.up.right"_s, muted, QFont::DemiBold);
        if (FocusRing::shows(*this))
            FocusRing::paint(painter, *this, 3);
    }

private:
    static QFont label() { return PelmFont::mono(9.5, QFont::Medium); }
};

// The picker carries layouts as raw strings; the constructor's activated handler turns the chosen
// one back into a PlanLayout.
QVariantList layoutOptions()
{
    QVariantList options;
    for (const PlanLayout layout : PlanLayout::allCases())
        options.append(layout.rawValue());
    return options;
}

} // namespace

RecordsToolbar::RecordsToolbar(WorkspaceModel &model, WorkspaceArea area, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_search(new WorkspaceSearch(u"Search "_s + area.rawValue().toLower()))
    , m_filter(new FilterButton)
    , m_count(new PelmLabel(QString(), PelmFont::mono(9.5, QFont::Normal), &BrandColors::muted))
    , m_clear(new PelmPlainButton(u"Clear"_s, PelmFont::mono(9, QFont::Medium), &BrandColors::ink))
    , m_source(new SourceLink)
{
    setObjectName(u"records-toolbar"_s);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 2, 0, 2);
    row->setSpacing(10);

    m_search->setObjectName(u"records-search"_s);
    m_search->setMaximumWidth(searchWidthCap);
    // Set before textEdited is connected, so the starting text cannot be sent back to the model as
    // an edit.
    m_search->setText(model.search());
    row->addWidget(m_search, 1);
    QObject::connect(m_search, &WorkspaceSearch::textEdited, &model, &WorkspaceModel::setSearch);

    // In other areas m_layout stays null, which show() checks before using it.
    if (area == WorkspaceArea::plan) {
        m_layout = new PelmSegmented(layoutOptions(), model.planLayout().rawValue(),
                                     [](const QVariant &option) { return option.toString(); });
        m_layout->setObjectName(u"planning-layout"_s);
        m_layout->setAccessibleName(u"Planning layout"_s);
        row->addWidget(m_layout);
        QObject::connect(m_layout, &PelmSegmented::activated, &model, [&model](const QVariant &option) {
            // A string that matches no layout is ignored and the model keeps its current one.
            if (const auto layout = PlanLayout::fromRawValue(option.toString()))
                model.setPlanLayout(*layout);
        });
    }

    row->addWidget(m_filter);
    QObject::connect(m_filter, &QAbstractButton::clicked, this, &RecordsToolbar::filtersToggled);
    row->addStretch(1);

    m_count->setObjectName(u"records-count"_s);
    m_count->setTextFormat(Qt::PlainText);
    row->addWidget(m_count);
    m_clear->setObjectName(u"records-clear"_s);
    m_clear->setAccessibleName(u"Clear"_s);
    m_clear->setMinimumHeight(targetHeight);
    m_clear->setCursor(Qt::PointingHandCursor);
    row->addWidget(m_clear);
    // The model is the connection's context object, so the connection ends with it and the
    // captured reference is not used afterwards.
    QObject::connect(m_clear, &QAbstractButton::clicked, &model, [&model] { RecordsFilters::reset(model); });
    row->addWidget(m_source);
    // Captured by value because area is gone once the constructor returns. In an area without a
    // collection a press does nothing.
    const std::optional<PelmCore::PelmCollection> collection = area.collection();
    QObject::connect(m_source, &QAbstractButton::clicked, &model, [&model, collection] {
        if (collection)
            OutsideLink::open(model, collection->databaseURL());
    });
}

void RecordsToolbar::show(const State &state)
{
    // Typing has already reached the model through setSearch, so comparing first keeps the field
    // from being rewritten in the middle of an edit.
    if (m_search->text() != m_model.search())
        m_search->setText(m_model.search());
    if (m_layout)
        m_layout->setSelection(m_model.planLayout().rawValue());
    // The member has the base type because FilterButton is local to this source file; the cast
    // holds since the constructor creates nothing else for it.
    static_cast<FilterButton *>(m_filter)->setBadge(state.badge);
    // setChecked() does not emit clicked, so setting the state here cannot fire filtersToggled
    // again.
    m_filter->setChecked(state.filtersShown);
    m_filter->setAccessibleDescription(state.filtersShown ? u"Expanded"_s : u"Collapsed"_s);
    m_count->setText(state.count);
    m_clear->setVisible(state.filtered);
}

} // namespace Pelmora
