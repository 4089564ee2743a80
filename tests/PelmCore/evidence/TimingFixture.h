/*
 * Creates a small SQLite database with projects, activities and a view over the activities, and
 * fills it through prepared inserts. The connection opens in the constructor and closes in the
 * destructor, and the helpers all use it in between. Tests can run further SQL through exec or the
 * raw handle.
 */
#pragma once

#include <QFile>
#include <QString>

#include <sqlite3.h>

namespace PelmTest {

// A Timing database built by the test: the project tree and the activity view the source reads.
class TimingFixture final {
public:
    explicit TimingFixture(const QString &path)
    {
        sqlite3_open(QFile::encodeName(path).constData(), &m_database);
        // The view leaves out the activity's own id. No foreign keys are declared, so an activity
        // may name a project that has not been added.
        exec("CREATE TABLE Project (id INTEGER PRIMARY KEY, title TEXT, parentID INTEGER);"
             "CREATE TABLE AppActivity (id INTEGER PRIMARY KEY, projectID INTEGER, startDate REAL, endDate "
             "REAL,"
             " title TEXT);"
             "CREATE VIEW AppActivityWithStrings AS SELECT projectID, startDate, endDate, title FROM "
             "AppActivity;");
    }
    ~TimingFixture() { sqlite3_close(m_database); }
    // A copy would close the same connection twice.
    TimingFixture(const TimingFixture &) = delete;
    TimingFixture &operator=(const TimingFixture &) = delete;

    sqlite3 *database() const { return m_database; }

    bool exec(const char *sql) const
    {
        // Several statements may be passed at once; the first that fails ends the call and gives
        // false.
        return sqlite3_exec(m_database, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    }

    void project(int id, const QString &title, int parent = 0) const
    {
        sqlite3_stmt *statement = nullptr;
        sqlite3_prepare_v2(m_database, "INSERT INTO Project (id, title, parentID) VALUES (?1, ?2, ?3)", -1,
                           &statement, nullptr);
        sqlite3_bind_int(statement, 1, id);
        const QByteArray text = title.toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so the binding does not depend on the
        // local buffer.
        sqlite3_bind_text(statement, 2, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        // A parameter left unbound is stored as NULL, so parent 0 gives a top-level project.
        if (parent != 0)
            sqlite3_bind_int(statement, 3, parent);
        sqlite3_step(statement);
        sqlite3_finalize(statement);
    }

    void activity(int project, double start, double end) const
    {
        sqlite3_stmt *statement = nullptr;
        sqlite3_prepare_v2(
            m_database,
            "INSERT INTO AppActivity (projectID, startDate, endDate, title) VALUES (?1, ?2, ?3, 'w')", -1,
            &statement, nullptr);
        // Start and end are stored exactly as given, and SQLite assigns the row id.
        sqlite3_bind_int(statement, 1, project);
        sqlite3_bind_double(statement, 2, start);
        sqlite3_bind_double(statement, 3, end);
        sqlite3_step(statement);
        sqlite3_finalize(statement);
    }

private:
    sqlite3 *m_database = nullptr;
};

} // namespace PelmTest
