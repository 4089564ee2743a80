/*
 * Stacks one section per plan group and keeps the sections from one list of groups to the next,
 * matched by group id. setGroups() first brings the sections in line with the ids, then hands each
 * section its group; the section passes title, count and tone to its header and the records to its
 * list model. That second step pairs by index, so m_sections must have the order and length of the
 * groups.
 */
#include "Pelmora/planning/TeamPlan.h"

#include "Pelmora/controls/PelmCard.h"
#include "Pelmora/design/BrandColors.h"
#include "Pelmora/design/PelmColor.h"
#include "Pelmora/design/PelmFont.h"
#include "Pelmora/design/StatusTone.h"
#include "Pelmora/records/RecordListModel.h"
#include "Pelmora/records/RecordListView.h"
#include "Pelmora/records/RecordRowDelegate.h"
#include "Pelmora/records/RowText.h"

#include <QBoxLayout>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace Pelmora {

namespace {

// A group's header line: a dot in the group's tone, the title in capitals, the count.
class GroupHeader final : public QWidget {
public:
    GroupHeader()
    {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setFixedHeight(16);
    }

    // Takes arguments and so hides QWidget::show() for callers that hold a GroupHeader; it sets
    // the content and asks for a repaint, not for visibility.
    void show(const QString &title, qsizetype count, const AppearanceColor &tone)
    {
        m_title = title;
        m_count = count;
        m_tone = tone;
        setAccessibleName(title + u", "_s + QString::number(count));
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal middle = height() / 2.0;
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_tone.resolved(*this));
        painter.drawEllipse(QRectF(0, middle - 3, 6, 6));
        QFont title = PelmFont::mono(9, QFont::Medium);
        title.setLetterSpacing(QFont::AbsoluteSpacing, 1.1);
        const QFont count = PelmFont::mono(9.5, QFont::Normal);
        const QString number = QString::number(m_count);
        const QFontMetricsF titleMetrics(title);
        const QFontMetricsF countMetrics(count);
        // The title starts at 14, clear of the 6 wide dot, and keeps a gap of 8 before the count.
        // At a width of 300 and a count 12 wide that leaves 300 - 14 - 8 - 12 = 266.
        const qreal room = width() - 14 - 8 - countMetrics.horizontalAdvance(number);
        // Flattened and put in capitals before it is cut, so the width measured is that of the
        // text painted; a negative room in a very narrow header counts as 0.
        const QString text =
            RowText::elided(RowText::flattened(m_title).toUpper(), title, std::max<qreal>(0, room));
        painter.setPen(BrandColors::muted().resolved(*this));
        painter.setFont(title);
        painter.drawText(QPointF(14, PelmFont::baselineIn(height(), titleMetrics)), text);
        painter.setFont(count);
        painter.drawText(QPointF(14 + titleMetrics.horizontalAdvance(text) + 8,
                                 PelmFont::baselineIn(height(), countMetrics)),
                         number);
    }

private:
    QString m_title;
    qsizetype m_count = 0;
    AppearanceColor m_tone{QColor(), QColor()};
};

} // namespace

// One group's header and card of rows. Its id stays the same for life, since setGroups() finds the
// section again by it; title, tone and records come anew with each show().
class TeamPlan::Section final : public QWidget {
public:
    Section(WorkspaceModel &model, const PageClock &clock, const QString &id)
        : m_id(id)
        , m_header(new GroupHeader)
        , m_records(new RecordListModel(this))
    {
        setObjectName(u"plan-group-"_s + id);
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(9);
        column->addWidget(m_header);
        auto *card = new PelmCard;
        auto *inside = new QVBoxLayout(card);
        inside->setContentsMargins(0, 0, 0, 0);
        m_list = new RecordListView(model, new RecordRowDelegate(model, RecordRow::Form::full, clock),
                                    {18, 0, false});
        m_list->setModel(m_records);
        m_list->setObjectName(u"plan-group-list-"_s + id);
        inside->addWidget(m_list);
        column->addWidget(card);
    }

    const QString &id() const { return m_id; }
    RecordListView *list() const { return m_list; }

    void show(const PelmCore::PlanGroup &group, PelmCore::PlanGrouping grouping)
    {
        // Only when grouping by status is the title itself a status with a colour to look up;
        // other groupings share the info tone.
        m_header->show(group.title, group.records.size(),
                       grouping == PelmCore::PlanGrouping::status ? statusColor(group.title)
                                                                  : PelmColor::info());
        m_list->setAccessibleName(group.title);
        m_records->setRecords(group.records);
    }

private:
    QString m_id;
    GroupHeader *m_header;
    RecordListModel *m_records;
    RecordListView *m_list;
};

TeamPlan::TeamPlan(WorkspaceModel &model, PageClock clock, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_clock(std::move(clock))
    , m_column(new QVBoxLayout(this))
{
    setObjectName(u"planning-groups"_s);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(20);
}

void TeamPlan::setGroups(const QList<PelmCore::PlanGroup> &groups, PelmCore::PlanGrouping grouping)
{
    QStringList ids;
    for (const PelmCore::PlanGroup &group : groups)
        ids.append(group.id);
    // Order counts too: the same ids in another order also rebuild the column, while equal lists
    // leave the layout alone.
    if (ids != groupIDs()) {
        // Going from A, B, C to C, A, D, all three go into kept, C and A are taken out again, D is
        // made, and B is left over to be removed.
        QHash<QString, Section *> kept;
        for (Section *section : std::as_const(m_sections)) {
            m_column->removeWidget(section);
            kept.insert(section->id(), section);
        }
        m_sections.clear();
        for (const QString &id : std::as_const(ids)) {
            Section *section = kept.take(id);
            if (!section)
                section = new Section(m_model, m_clock, id);
            m_column->addWidget(section);
            m_sections.append(section);
        }
        for (Section *gone : std::as_const(kept)) {
            // deleteLater() waits for the event loop, so the section is hidden now; it has left
            // the layout but is still a child of this widget and would go on showing.
            gone->hide();
            gone->deleteLater();
        }
    }
    for (qsizetype index = 0; index < groups.size(); ++index)
        m_sections.at(index)->show(groups.at(index), grouping);
}

QStringList TeamPlan::groupIDs() const
{
    QStringList ids;
    for (const Section *section : m_sections)
        ids.append(section->id());
    return ids;
}

RecordListView *TeamPlan::list(const QString &groupID) const
{
    for (const Section *section : m_sections) {
        if (section->id() == groupID)
            return section->list();
    }
    return nullptr;
}

void TeamPlan::repaintRows()
{
    for (Section *section : std::as_const(m_sections))
        section->list()->repaintRows();
}

} // namespace Pelmora
