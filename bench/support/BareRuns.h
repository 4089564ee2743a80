#pragma once

#include "PelmCore/notion/NotionApiVersion.h"
#include "SpawnArguments.h"

#include <QByteArray>
#include <QByteArrayList>

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// The helper's calls run bare, one after another, as a shell loop runs them: what a bench compares
// the application's own runs with.
namespace PelmBench {

// One program run to its end with `input` written whole to its standard input, its standard output
// read whole and its standard error discarded, as a shell loop runs it. Gives the output, or nothing
// when it failed. The body is a few dozen bytes, well within a pipe's buffer, so it is written
// before the output is read.
inline std::optional<QByteArray> runBare(const QByteArrayList &command, const QByteArrayList &environment,
                                         const QByteArray &input)
{
    std::vector<char *> argv = spawnList(command);
    std::vector<char *> envp = spawnList(environment);

    int output[2];
    int standardInput[2];
    if (::pipe2(output, O_CLOEXEC) != 0)
        return std::nullopt;
    if (::pipe2(standardInput, O_CLOEXEC) != 0) {
        ::close(output[0]);
        ::close(output[1]);
        return std::nullopt;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, standardInput[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(output[1]);
    ::close(standardInput[0]);
    if (error == 0 && !input.isEmpty())
        (void)::write(standardInput[1], input.constData(), size_t(input.size()));
    ::close(standardInput[1]);
    if (error != 0) {
        ::close(output[0]);
        return std::nullopt;
    }
    QByteArray answer;
    char chunk[65'536];
    for (;;) {
        const ssize_t count = ::read(output[0], chunk, sizeof chunk);
        if (count > 0)
            answer.append(chunk, count);
        else if (count == 0 || errno != EINTR)
            break;
    }
    ::close(output[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return answer;
}

// The environment the transport gives the helper without a token of ours: the process's own
// without the variables it scrubs, naming the API version it pins.
inline QByteArrayList helperEnvironment()
{
    static const QByteArrayList scrubbed{
        "NOTION_API_TOKEN",    "NOTION_KEYRING", "NOTION_API_BASE_URL",
        "NOTION_BASE_URL",     "NOTION_ENV",     "NOTION_API_VERSION",
        "NOTION_WORKSPACE_ID", "NOTION_HOME",    "NOTION_WORKERS_CONFIG_FILE",
        "XDG_CONFIG_HOME"};
    QByteArrayList entries;
    for (char **entry = environ; *entry != nullptr; ++entry) {
        const QByteArray variable(*entry);
        if (!scrubbed.contains(variable.left(variable.indexOf('='))))
            entries.append(variable);
    }
    entries.append(QByteArray("NOTION_API_VERSION=") + PelmCore::NotionApiVersion::pinned);
    return entries;
}

} // namespace PelmBench
