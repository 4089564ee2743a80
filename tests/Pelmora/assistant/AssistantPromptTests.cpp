/*
 * Checks the assistant's system prompt paragraph by paragraph, cutting it at blank lines:
 * introduction, session details, workspace snapshot, then the instructions. One test uses a
 * workspace with nothing loaded, the other fills it with records and names chosen so that each
 * count and list shows one rule. The time is passed to the prompt, which lets the date be fixed
 * where it is compared.
 */
#include "PelmCore/brand/Brand.h"
#include "Pelmora/assistant/AssistantPrompt.h"
#include "Pelmora/model/WorkspaceModel.h"
#include "support/TestRegistry.h"
#include "support/UserFolders.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

using namespace Qt::StringLiterals;
using namespace PelmCore;
using namespace Pelmora;

class AssistantPromptTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void describesAnEmptyWorkspace();
    void describesTheLoadedWorkspace();

private:
    QTemporaryDir m_folder;
};

// Runs once before the tests. The folder is checked first because the user folders are redirected
// into it and both tests keep their cache there.
void AssistantPromptTests::initTestCase()
{
    QVERIFY(m_folder.isValid());
    PelmTest::keepUserFoldersIn(m_folder);
}

void AssistantPromptTests::describesAnEmptyWorkspace()
{
    const WorkspaceModel workspace(NotionService(std::nullopt), m_folder.filePath(u"cache"_s), {});
    // Just before midnight in UTC the date is still the UTC date.
    const QDateTime now(QDate(2026, 12, 17), QTime(23, 59), QTimeZone::utc());
    // The names are read from the current brand, so the expected text holds for any brand the
    // tests are built with.
    const BrandConfig brand = Brand::current();
    const QString prompt = AssistantPrompt::systemPrompt(workspace, now);
    QCOMPARE(
        prompt.section(u"\n\n"_s, 0, 2),
        u"You are the workspace assistant inside "_s + brand.appName + u", used by "_s + brand.companyName +
            u".\n\nToday is 2026-12-17.\nSigned-in principal: Notion member.\nCurrent view: Today, scope My "
            u"work."
            u"\n\nWorkspace snapshot:\n- Active projects: 0\n- Open work items: 0\n- Blocked: 0\n- Overdue: 0"
            u"\n- Projects: none loaded\n- People: none loaded"_s);
    QVERIFY(prompt.section(u"\n\n"_s, 3).startsWith(u"You may call tools to search"_s));
    // Five line breaks mean six lines from here to the end, the last without a break of its own.
    QCOMPARE(prompt.section(u"\n\n"_s, 3).count(u'\n'), 5);
    QVERIFY(!prompt.endsWith(u'\n'));
}

void AssistantPromptTests::describesTheLoadedWorkspace()
{
    WorkspaceModel workspace(NotionService(std::nullopt), m_folder.filePath(u"cache"_s), {});
    CollectionSnapshot projects;
    projects.collection = PelmCollection::projects;
    // Fourteen projects, the first one complete, give 13 active ones. The list stops at 12 titles
    // and counts the complete one among them, so it runs from Project 1 to Project 12.
    for (int n = 1; n <= 14; ++n) {
        WorkRecord project;
        project.collection = PelmCollection::projects;
        project.id = u"p%1"_s.arg(n);
        project.title = u"Project %1"_s.arg(n);
        project.status = n == 1 ? u"Complete"_s : u"Active"_s;
        projects.records.append(project);
    }
    CollectionSnapshot tasks;
    tasks.collection = PelmCollection::tasks;
    WorkRecord blocked;
    blocked.collection = PelmCollection::tasks;
    blocked.id = u"t1"_s;
    blocked.status = u"Blocked"_s;
    // Far enough back to be overdue on whatever day the test runs.
    blocked.dueDate = u"2000-01-01"_s;
    // Copies the status and due date as well, so if this record counted as work, open, blocked and
    // overdue would each be 2 instead of 1.
    WorkRecord ledger = blocked;
    ledger.id = u"t2"_s;
    ledger.summary = u"Pelm contribution v1\n{}"_s;
    tasks.records = {blocked, ledger};
    workspace.setSnapshotsForTests({{PelmCollection::projects, projects}, {PelmCollection::tasks, tasks}});
    // Sam is given first, yet the prompt must list Alex first.
    workspace.setMemberNamesForTests({{u"b"_s, u"Sam"_s}, {u"a"_s, u"Alex"_s}});

    // Takes only the third paragraph, so the current date in the second one can't affect the
    // comparison.
    const QString snapshot =
        AssistantPrompt::systemPrompt(workspace, QDateTime::currentDateTime()).section(u"\n\n"_s, 2, 2);
    QStringList titles;
    for (int n = 1; n <= 12; ++n)
        titles.append(u"Project %1"_s.arg(n));
    // The finished project is listed but not active; the contribution record is not work.
    QCOMPARE(snapshot,
             u"Workspace snapshot:\n- Active projects: 13\n- Open work items: 1\n- Blocked: 1\n- Overdue: 1"
             u"\n- Projects: "_s +
                 titles.join(u", "_s) + u"\n- People: Alex, Sam"_s);
}

PELM_TEST_CLASS(AssistantPromptTests)

#include "AssistantPromptTests.moc"
