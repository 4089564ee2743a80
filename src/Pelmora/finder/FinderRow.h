#pragma once

#include "PelmCore/records/WorkRecord.h"
#include "Pelmora/model/WorkspaceArea.h"

#include <QString>

#include <optional>

namespace Pelmora {

// One row of the finder's list, with the texts it shows: a section caption, an area or a record.
struct FinderRow {
    enum class Kind { caption, area, record };

    Kind kind = Kind::caption;
    // Empty for a caption, which cannot be chosen.
    QString resultID;
    // "finder-area-<title>" or "finder-record-<id>"; empty for a caption.
    QString identifier;
    QString symbol;
    // The caption as shown, the area's or the record's title.
    QString title;
    // The area's subtitle or the record's metadata line.
    QString detail;
    // Why the record concerns the signed-in person.
    std::optional<QString> reason;
    std::optional<WorkspaceArea> area;
    std::optional<PelmCore::WorkRecord> record;

    friend bool operator==(const FinderRow &, const FinderRow &) = default;
};

} // namespace Pelmora
