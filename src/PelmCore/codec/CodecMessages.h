#pragma once

#include <QString>

namespace PelmCore::CodecMessages {

// The fixed messages and texts of reading Notion's answers and building the properties a write
// sends, in one place.

// Reading answers.
QString unreadableResponse();
QString recordWithoutIDOrTitle();
QString recordOutsideSource(const QString &collection);
// Shown for a person Notion gives no name.
QString unnamedPerson();
// Shown in place of a property value.
QString yes();
QString no();
QString buttonProperty();
QString unsupportedProperty();

// Building a write's properties.
QString textLength(const QString &field);
QString invalidDate();
QString duplicateIDs(const QString &kind);
QString notAnOption(const QString &value, const QString &property);
QString workTypeOnProject();
QString dueDateConflict();
QString projectAsTaskChild();

} // namespace PelmCore::CodecMessages
