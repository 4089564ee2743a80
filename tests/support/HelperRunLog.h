#pragma once

#include <QList>
#include <QStringList>

namespace PelmTest {

class NotionEmulator;

// The requests `emulator` received, each with when it arrived, as lines of the test's output.
void printRequests(const NotionEmulator &emulator);

// The helper runs a test's services made, in the order they ended: what each asked, how long it
// took and whether it failed. A helper test that fails prints it with the emulator's request log,
// so a slow or hanging run on a loaded machine shows which request it was.
class HelperRunLog final {
public:
    struct Run {
        QStringList arguments;
        qint64 milliseconds = 0;
        bool failed = false;
    };

    void add(Run run) { m_runs.append(std::move(run)); }
    const QList<Run> &runs() const { return m_runs; }
    void clear() { m_runs.clear(); }

    // The runs, then the requests `emulator` received, as lines of the test's output.
    void print(const NotionEmulator &emulator) const;

private:
    QList<Run> m_runs;
};

} // namespace PelmTest
