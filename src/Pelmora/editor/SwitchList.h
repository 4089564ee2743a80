#pragma once

#include "PelmCore/records/NotionID.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QWidget>

#include <utility>

class QCheckBox;
class QVBoxLayout;

namespace Pelmora {

// One switch per entry, labelled with its name as plain text; a switch is on while its id is
// chosen, in whichever form the chosen id is written. Ids chosen elsewhere that have no switch here
// are none of its business: it reports only the switches the user turns.
class SwitchList final : public QWidget {
    Q_OBJECT

public:
    // (id, label)
    using Entry = std::pair<QString, QString>;

    // `identifierPrefix`: each switch's object name is the prefix followed by its id.
    explicit SwitchList(const QString &identifierPrefix, QWidget *parent = nullptr);

    // Rebuilds the switches only when the entries differ from those shown.
    void setEntries(const QList<Entry> &entries, const QSet<PelmCore::NotionID> &chosen);
    void setChosen(const QSet<PelmCore::NotionID> &chosen);
    const QList<Entry> &entries() const { return m_entries; }
    QList<QCheckBox *> switches() const { return m_switches; }

Q_SIGNALS:
    void switched(const PelmCore::NotionID &id, bool on);

private:
    QString m_identifierPrefix;
    QList<Entry> m_entries;
    QList<QCheckBox *> m_switches;
    QVBoxLayout *m_column;
};

} // namespace Pelmora
