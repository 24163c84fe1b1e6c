// pelmora-tool template [--report NAME]: a built-in report's template, in
// the stored form that prepare --template reads, on standard output.
#pragma once

#include <QStringList>

// args: what follows "template". Returns the exit status (0, or 1 with a
// message on standard error).
int RunTemplateCommand(const QStringList& args);
