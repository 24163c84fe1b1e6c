#pragma once
// Carrying the entries of the earlier program's Access (Jet) file into a new
// expense log of this program.
#include <QString>
#include <functional>

struct TImportResult {
    bool Cancelled = false;
    int Rows = 0; // rows carried over; 0 when cancelled
};

// Called now and then with the rows carried over so far and the rows to
// carry; returning false cancels the import.
using TImportProgress = std::function<bool(int done, int total)>;

// The new log proposed beside the old file: "old.mdb" -> "old (Pelmora).mdb".
QString ProposedImportFileName(const QString& jetFileName);

// Copies every live row of Table1 of jetFileName, ids included, into a new
// log newFileName. The old file is only read. The new file appears only
// once every row is in it and never replaces an existing file: a cancelled
// or failed import leaves no new file behind. Throws EPelmoraError (the
// reader's EJetReadError or the database's EDatabaseError) with a message
// for the user.
TImportResult ImportJetExpenseLog(
    const QString& jetFileName, const QString& newFileName, const TImportProgress& progress = {});
