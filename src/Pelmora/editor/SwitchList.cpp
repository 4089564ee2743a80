/*
 * Keeps one switch per entry, with m_switches and m_entries matching index by index, and turns a
 * user's toggle into switched() with the entry's id.
 */
#include "Pelmora/editor/SwitchList.h"

#include "Pelmora/controls/PelmSwitch.h"

#include <QBoxLayout>

namespace Pelmora {

SwitchList::SwitchList(const QString &identifierPrefix, QWidget *parent)
    : QWidget(parent)
    , m_identifierPrefix(identifierPrefix)
    , m_column(new QVBoxLayout(this))
{
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(2);
}

void SwitchList::setEntries(const QList<Entry> &entries, const QSet<PelmCore::NotionID> &chosen)
{
    if (entries != m_entries) {
        // Deleting a switch also takes it out of the layout and ends its connection, so nothing of
        // the old set remains.
        qDeleteAll(m_switches);
        m_switches.clear();
        m_entries = entries;
        for (const auto &[id, label] : entries) {
            auto *toggle = new PelmSwitch(label, this);
            toggle->setObjectName(m_identifierPrefix + id);
            connect(toggle, &QCheckBox::toggled, this,
                    [this, id = PelmCore::NotionID(id)](bool on) { Q_EMIT switched(id, on); });
            m_column->addWidget(toggle);
            m_switches.append(toggle);
        }
    }
    // Runs for unchanged entries too, as the chosen ids may differ.
    setChosen(chosen);
}

void SwitchList::setChosen(const QSet<PelmCore::NotionID> &chosen)
{
    for (qsizetype index = 0; index < m_switches.size(); ++index) {
        // setChecked() emits toggled, which would otherwise be reported as a user's switch.
        const QSignalBlocker quiet(m_switches.at(index));
        m_switches.at(index)->setChecked(chosen.contains(PelmCore::NotionID(m_entries.at(index).first)));
    }
}

} // namespace Pelmora
