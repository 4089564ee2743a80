#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

namespace PelmTest {

// An outside command-line tool stood in by a shell script at a lookup place. Every call is logged
// (arguments, environment, standard input) and answered from files: the n-th call prints
// `<n>.out` (else `default.out`) and exits with `<n>.status` (else `default.status`, else 0).
// `before` is shell run first, ahead of the logging and the answer, for a tool that hangs, floods
// or ignores signals: a tool that ignores a signal does so from its start, however slowly a loaded
// machine runs the rest (a call whose `before` never returns is not logged).
class FakeTool final {
public:
    struct Call {
        QStringList arguments;
        QStringList environment;
        QByteArray input;

        QString variable(const QString &name) const
        {
            const QString prefix = name + u'=';
            for (const QString &entry : environment) {
                if (entry.startsWith(prefix))
                    return entry.mid(prefix.size());
            }
            return {};
        }
        bool has(const QString &name) const
        {
            const QString prefix = name + u'=';
            for (const QString &entry : environment) {
                if (entry.startsWith(prefix))
                    return true;
            }
            return false;
        }
    };

    FakeTool(const QString &folder, const QString &name, const QByteArray &before = {})
        : m_path(folder + u'/' + name)
        , m_data(folder + u"/." + name + u"-fake")
    {
        QDir().mkpath(folder);
        QDir().mkpath(m_data);
        QFile script(m_path);
        if (!script.open(QIODevice::WriteOnly))
            return;
        const QByteArray data = QFile::encodeName(m_data);
        script.write("#!/bin/sh\n"
                     "d='" +
                     data +
                     "'\n"
                     "n=$(( $(cat \"$d/count\" 2>/dev/null || echo 0) + 1 ))\n"
                     "echo $n > \"$d/count\"\n"
                     "echo $$ > \"$d/$n.pid\"\n" +
                     before +
                     "\n{ echo \"CALL $n\"\n"
                     "  for a in \"$@\"; do printf 'ARG %s\\n' \"$a\"; done\n"
                     "  env | while IFS= read -r line; do printf 'ENV %s\\n' \"$line\"; done\n"
                     "  printf 'STDIN '; cat; printf '\\n'\n"
                     "  echo END; } >> \"$d/log\"\n"
                     "if [ -f \"$d/$n.out\" ]; then cat \"$d/$n.out\"; "
                     "elif [ -f \"$d/default.out\" ]; then cat \"$d/default.out\"; fi\n"
                     "if [ -f \"$d/$n.status\" ]; then exit $(cat \"$d/$n.status\"); fi\n"
                     "if [ -f \"$d/default.status\" ]; then exit $(cat \"$d/default.status\"); fi\n"
                     "exit 0\n");
        script.close();
        QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    const QString &path() const { return m_path; }

    // The answer of the `call`-th run (from 1); 0 answers every call without one of its own.
    void answer(int call, const QByteArray &output, int status = 0) const
    {
        const QString stem = m_data + u'/' + (call == 0 ? QStringLiteral("default") : QString::number(call));
        writeFile(stem + u".out", output);
        writeFile(stem + u".status", QByteArray::number(status));
    }

    // The process id of the `call`-th run.
    qint64 pid(int call) const
    {
        QFile file(m_data + u'/' + QString::number(call) + u".pid");
        return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toLongLong() : 0;
    }

    QList<Call> calls() const
    {
        QList<Call> calls;
        QFile file(m_data + u"/log");
        if (!file.open(QIODevice::ReadOnly))
            return calls;
        const QList<QByteArray> lines = file.readAll().split('\n');
        for (const QByteArray &line : lines) {
            if (line.startsWith("CALL "))
                calls.append(Call());
            else if (calls.isEmpty())
                continue;
            else if (line.startsWith("ARG "))
                calls.last().arguments.append(QString::fromUtf8(line.mid(4)));
            else if (line.startsWith("ENV "))
                calls.last().environment.append(QString::fromUtf8(line.mid(4)));
            else if (line.startsWith("STDIN "))
                calls.last().input = line.mid(6);
        }
        return calls;
    }

private:
    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }

    QString m_path;
    QString m_data;
};

} // namespace PelmTest
