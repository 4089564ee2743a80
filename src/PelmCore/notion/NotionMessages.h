#pragma once

#include <QString>

namespace PelmCore::NotionMessages {

// The fixed messages of the Notion service and its transport, in one place. Each is a function,
// so a coroutine takes a built string rather than a literal's static data (which GCC cannot carry
// into a coroutine frame). Names in brackets are the collection or property a message is about.

// The signed-in identity.
QString notConnected();
// The helper's API calls need an integration token, and none was given.
QString helperNeedsToken();
QString unreadableIdentity();
QString untiedIdentity();
// The name of a workspace integration that Notion gives none.
QString workspaceIntegration();

// The workspace search.
QString unreadableSearch();
QString untitledDatabase();

// Collection reads.
QString notConfigured();
QString incompletePage(const QString &collection);
QString paginationStopped(const QString &collection);
QString tooManyPages(const QString &collection);
QString memberSourceIncomplete();
QString memberSourceStopped();
QString memberSourceTooLarge();
QString repeatedRecord(const QString &collection);
QString foreignMember();
QString schemaMismatch(const QString &collection);
QString outsideSource(const QString &collection);

// Page contents.
QString invalidPageID();
QString invalidPropertyID();
QString incompletePropertyPage();
QString propertySafetyLimit();
QString propertyPaginationStopped();
QString propertyPageLimit();
QString partlyAvailable(const QString &property);
QString notFullyLoaded(const QString &property);
QString partlyRepresented(const QString &property);
QString pageOutsideSource();
QString pageWithoutProperties();
QString pageWithoutTitle();
QString incompleteContentMetadata();
QString textTruncated();
QString blocksNotRepresented();
QString unsupportedBlocksInText();

// Writes.
QString notEditable();
QString notCreatable();
QString nothingToChange();
QString saveResultUnknown();
QString relationPartlyLoaded();
QString supportLinksPartlyLoaded();
QString projectClientsUnchecked();
QString projectClientsPartlyLoaded();
QString projectOfOtherClient();

// Meeting capture.
QString meetingNotSaved();
// The row a partial failure names: the title exactly as typed, so the user finds it.
QString decisionItem(const QString &title);
QString followUpItem(const QString &title);
QString partialFailure(qsizetype saved, qsizetype total, const QString &item);

// Helper runs.
QString incompleteRun();
QString oversizeOutput();

} // namespace PelmCore::NotionMessages
