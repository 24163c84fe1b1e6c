// pelmora-tool prepare --print PRINTER: the prepared pages printed on a CUPS
// queue through the same print job the preview's Print button runs.
#pragma once

#include "rpTypes.h"

#include <QString>
#include <QStringList>
#include <optional>

class TrpReport;

struct TPrintRequest {
    QString Printer;
    QString Pages; // as the print dialog takes them, "1,3-5"; empty: all
    int Copies = 1;
    bool Collate = true;
    TrpDuplexMode Duplex = dmNone; // dmNone: the printer's default
};

// Takes --print PRINTER and its companions --pages RANGE, --copies N,
// --collate / --no-collate and --duplex none|long|short out of Args.
// Nothing when there is no --print; EUsage for a missing or bad value, or a
// companion without --print.
std::optional<TPrintRequest> TakePrintOptions(QStringList& Args);

// Prints the report's prepared pages and returns the job's name as CUPS
// gives it ("QUEUE-NUMBER"). Throws EPelmoraError with a clear message for
// an unknown printer, an unreachable server, a refused job or pages the
// report does not have.
QString PrintPrepared(TrpReport& Report, const TPrintRequest& Request);
