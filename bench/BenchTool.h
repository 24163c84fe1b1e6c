// Runs pelmora-tool as a child process, the way a user runs it.
#pragma once

#include "BenchEngineLog.h"

#include <QByteArray>
#include <QStringList>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

// Runs the tool with its standard output going to Output (/dev/null when
// empty); its exit status, -1 when it could not run, and its peak resident
// memory in megabytes.
inline int RunTool(const QStringList& Args, double& PeakMB, const QString& Output = QString())
{
    std::vector<QByteArray> bytes { QByteArrayLiteral(PELMORA_TOOL_BINARY) };
    for (const QString& a : Args)
        bytes.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);
    const QByteArray out = Output.isEmpty() ? QByteArrayLiteral("/dev/null") : Output.toLocal8Bit();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    rusage usage {};
    if (wait4(pid, &status, 0, &usage) != pid)
        return -1;
    PeakMB = double(usage.ru_maxrss) / 1024.0;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
