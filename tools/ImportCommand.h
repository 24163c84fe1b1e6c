// pelmora-tool import: the entries of the earlier program's Access (Jet)
// expense log carried into a new log.
#pragma once

#include <QStringList>

// args: what follows "import" on the command line, OLD.mdb NEW.mdb. Prints
// the number of rows carried over; on failure a clear message on standard
// error. Returns the exit status (0 on success, 1 on any failure); NEW is
// never written over and never left behind by a failure.
int RunImportCommand(const QStringList& args);
