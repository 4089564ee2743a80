/*
 * Compares two sets of form values field by field, the texts by their composed form and the rest
 * by their own operators.
 */
#include "Pelmora/editor/EditorValues.h"

namespace Pelmora {

namespace {

bool canonicallyEqual(const QString &left, const QString &right)
{
    // Plain equality comes first, so new strings are built only when the texts differ: "e" with
    // U+0301 then matches U+00E9.
    return left == right ||
           left.normalized(QString::NormalizationForm_C) == right.normalized(QString::NormalizationForm_C);
}

} // namespace

bool operator==(const EditorValues &left, const EditorValues &right)
{
    return canonicallyEqual(left.title, right.title) && canonicallyEqual(left.status, right.status) &&
           canonicallyEqual(left.priority, right.priority) && canonicallyEqual(left.summary, right.summary) &&
           left.supportDetails == right.supportDetails && left.ownerIDs == right.ownerIDs &&
           left.projectIDs == right.projectIDs && left.clientIDs == right.clientIDs &&
           left.dueDate == right.dueDate && canonicallyEqual(left.workType, right.workType);
}

} // namespace Pelmora
