/*
 * Tests a record against a chosen value, the lack of one, or nothing at all, and names that choice
 * for a menu. The kind is looked at first, so the stored text counts only when a value was chosen.
 */
#include "Pelmora/model/FieldFilter.h"

using namespace Qt::StringLiterals;

namespace Pelmora {

std::optional<QString> FieldFilter::value() const
{
    return m_kind == Kind::value ? std::optional(m_value) : std::nullopt;
}

bool FieldFilter::matches(const PelmCore::WorkRecord &record, Field field) const
{
    if (m_kind == Kind::any)
        return true;
    switch (field) {
    case Field::status:
        // An absent status equals no value, not even an empty one.
        return m_kind == Kind::without ? !record.status : record.status == m_value;
    case Field::priority:
        return m_kind == Kind::without ? !record.priority : record.priority == m_value;
    // A record with an owner id but no name counts as assigned, yet no filter by name finds it.
    case Field::owner:
        return m_kind == Kind::without ? record.owners.isEmpty() && record.ownerIDs.isEmpty()
                                       : record.owners.contains(m_value);
    }
    return false;
}

QString FieldFilter::title(Field field) const
{
    switch (m_kind) {
    case Kind::any:
        switch (field) {
        case Field::status:
            return u"All statuses"_s;
        case Field::priority:
            return u"All priorities"_s;
        case Field::owner:
            return u"Everyone"_s;
        }
        break;
    case Kind::without:
        return field == Field::owner ? u"Unassigned"_s : u"Unspecified"_s;
    case Kind::value:
        return m_value;
    }
    return m_value;
}

} // namespace Pelmora
