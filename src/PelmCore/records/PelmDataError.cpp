/*
 * Chooses the sentence shown for a data error: the text given at creation, or a fixed sentence for
 * the kinds created without one.
 */
#include "PelmCore/records/PelmDataError.h"

#include "PelmCore/brand/Brand.h"

namespace PelmCore {

QString PelmDataError::message() const
{
    switch (m_kind) {
    case Kind::invalidResponse:
    case Kind::invalidEdit:
    case Kind::sourceUnavailable:
        return m_text;
    case Kind::disconnected:
        // Read at each call, so the same error can name another company after a brand change.
        return QStringLiteral("Sign in to Notion to load ") + Brand::current().companyName +
               QStringLiteral(" work.");
    case Kind::readbackFailed:
        return QStringLiteral(
            "The save response could not be verified; refresh the source before editing again.");
    case Kind::conflict:
        return QStringLiteral(
            "This record changed since you opened it. Refresh it before saving your edits.");
    }
    return m_text;
}

} // namespace PelmCore
