#pragma once

#include <QString>

namespace PelmCore::EvidenceMessages {

// The fixed texts of the evidence collector, in one place. Each is a function, so a coroutine
// takes a built string rather than a literal's static data.

// The command runner.
QString toolMissing(const QString &name);
QString readLimit();
QString toolFailed();

// The collection pass and its coverage entries.
QString chooseContributor();
QString collectedLocally();
QString paused();
QString partial();
QString checked();
QString needsAttention();
QString notConnected();
QString collectionDisabled();
QString invoicingNotConfigured();

// GitHub.
QString githubLoginMissing();
QString githubNoToken();
QString githubUnreadable();
QString githubUnrecognized();
QString githubPageLimit();
QString githubDetail(qsizetype rows);

// Mail.
QString sparkUnconfirmed();
QString sparkFormatChanged();
QString sparkDetail(qsizetype rows, const QString &account);
QString sparkNoMail();
QString sparkPartial();
QString mailRowDetail(const QString &account);

// Timing.
QString timingUnavailable();
QString timingProjectSchema();
QString timingNoProject();
QString timingSchemaUnsupported();
QString timingIncomplete();
QString timingLimit();
QString timingDetail(qsizetype rows);
QString timingRowTitle();
QString timingRowDetail();

// Compute.
QString codexUnavailable();
QString codexDetail(qsizetype rows, bool partial);
QString codexRowTitle(const QString &day);
QString codexRowDetail();

// The sharing run.
QString collectionOff();
QString sharedSourceUnavailable();
QString settingsChanged();
QString saveNotConfirmed(int saved);
QString batchOutcome(int saved, int queued, int conflicts);
QString coverageRefused();
QString coverageFailed();
QString coverageTitle(const QString &contributor);

// The background job.
QString previewJob();
QString installedAppOnly();

} // namespace PelmCore::EvidenceMessages
