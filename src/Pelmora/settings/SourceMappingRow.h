#pragma once

#include "PelmCore/records/PelmCollection.h"

#include <QWidget>

namespace Pelmora {

class SourcePicker;

// One collection of the mapping table: its name over "Required" or "Optional", and the picker of
// its data source, on the raised pair.
class SourceMappingRow final : public QWidget {
    Q_OBJECT

public:
    explicit SourceMappingRow(PelmCore::PelmCollection collection, QWidget *parent = nullptr);

    PelmCore::PelmCollection collection() const { return m_collection; }
    SourcePicker *picker() const { return m_picker; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    PelmCore::PelmCollection m_collection;
    SourcePicker *m_picker;
};

} // namespace Pelmora
