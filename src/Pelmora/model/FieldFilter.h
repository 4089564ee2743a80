#pragma once

#include "PelmCore/records/WorkRecord.h"

#include <QMetaType>
#include <QString>

#include <optional>

namespace Pelmora {

// The filter on one field of the records: their status, their priority or their owners. It holds
// what it selects, never a menu's text, so "All statuses" or "Unassigned" picked in a menu and a
// Notion status or person that happens to bear that name are different filters.
class FieldFilter final {
public:
    enum class Field : quint8 { status, priority, owner };

    FieldFilter() = default;
    // No filter: every record passes.
    static FieldFilter any() { return FieldFilter(); }
    // The records without a value: no status, no priority, or neither owner names nor owner ids.
    static FieldFilter without() { return FieldFilter(Kind::without, QString()); }
    // The records whose status or priority is exactly `value`, or whose owner names hold it.
    static FieldFilter of(QString value) { return FieldFilter(Kind::value, std::move(value)); }

    bool isAny() const { return m_kind == Kind::any; }
    bool isWithout() const { return m_kind == Kind::without; }
    // The chosen value; absent for `any` and `without`.
    std::optional<QString> value() const;

    bool matches(const PelmCore::WorkRecord &record, Field field) const;
    // How a menu names the filter on `field`: "All statuses", "All priorities" or "Everyone";
    // "Unspecified" or "Unassigned"; otherwise the value itself.
    QString title(Field field) const;

    friend bool operator==(const FieldFilter &, const FieldFilter &) = default;

private:
    enum class Kind : quint8 { any, without, value };

    FieldFilter(Kind kind, QString value)
        : m_kind(kind)
        , m_value(std::move(value))
    {}

    Kind m_kind = Kind::any;
    QString m_value;
};

} // namespace Pelmora

Q_DECLARE_METATYPE(Pelmora::FieldFilter)
