// pelmora-tool stats: where the money goes, per period and car and per car,
// as tab-separated lines.
#pragma once

#include <QStringList>

// args: what follows "stats" on the command line. Writes the lines to
// standard output and a clear message to standard error; returns the exit
// status (0 on success, 1 on any failure).
int RunStatsCommand(const QStringList& args);
