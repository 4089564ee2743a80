/*
 * Lets a test spell out only the fields it cares about, in a chain of calls on one builder. Every
 * step writes into the record the builder holds and returns the builder itself, so when two steps
 * set the same field, the later one wins. The finished record leaves as a copy.
 */
#pragma once

#include "PelmCore/records/PelmCollection.h"
#include "PelmCore/records/WorkRecord.h"
#include "PelmCore/support/SupportDetails.h"
#include "support/PageFixture.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// Support requests made to measure: each step of the builder sets one field of a work item of the
// tasks collection whose work type is "Support".
namespace PelmTest {

class SupportRecord {
public:
    SupportRecord(const QString &id, const QString &title)
    {
        // Starts from the page fixture's record and then sets the work type and status, so a test
        // that wants others calls workType() or status() afterwards.
        m_record = PageFixture::record(PelmCore::PelmCollection::tasks, id, title);
        m_record.workType = QStringLiteral("Support");
        m_record.status = QStringLiteral("Next");
    }

    // An absent value clears the field, which is not the same as an empty string.
    SupportRecord &status(const std::optional<QString> &status)
    {
        m_record.status = status;
        return *this;
    }
    SupportRecord &priority(const std::optional<QString> &priority)
    {
        m_record.priority = priority;
        return *this;
    }
    // Owned by Alex, the person the page fixture verifies.
    SupportRecord &ownedByAlex()
    {
        m_record.owners = {QStringLiteral("Alex")};
        m_record.ownerIDs = {PageFixture::alexID};
        return *this;
    }
    // Replaces both lists as given; nothing checks that names and identifiers match in number.
    SupportRecord &owners(const QStringList &names, const QStringList &ids)
    {
        m_record.owners = names;
        m_record.ownerIDs = ids;
        return *this;
    }
    SupportRecord &due(const QString &due)
    {
        m_record.dueDate = due;
        return *this;
    }
    SupportRecord &summary(const std::optional<QString> &summary)
    {
        m_record.summary = summary;
        return *this;
    }
    // Writes the same field as summary(), so the two replace each other; use this one for text in
    // the form SupportDetails produces.
    SupportRecord &details(const PelmCore::SupportDetails &details)
    {
        m_record.summary = details.summary();
        return *this;
    }
    SupportRecord &projects(const QStringList &ids)
    {
        m_record.projectIDs = ids;
        return *this;
    }
    SupportRecord &clients(const QStringList &ids)
    {
        m_record.clientIDs = ids;
        return *this;
    }
    SupportRecord &url(const QString &url)
    {
        m_record.url = QUrl(url);
        return *this;
    }
    SupportRecord &workType(const std::optional<QString> &type)
    {
        m_record.workType = type;
        return *this;
    }

    // Implicit, so a chain can be passed wherever a WorkRecord is expected; later steps do not
    // alter the copy.
    operator PelmCore::WorkRecord() const { return m_record; }
    PelmCore::WorkRecord record() const { return m_record; }

private:
    PelmCore::WorkRecord m_record;
};

// Details with a next action, the rest empty.
inline PelmCore::SupportDetails supportDetails(const QString &nextAction, const QString &report = QString())
{
    PelmCore::SupportDetails details;
    details.nextAction = nextAction;
    details.report = report;
    return details;
}

} // namespace PelmTest
