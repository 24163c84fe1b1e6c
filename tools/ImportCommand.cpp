// The import command of pelmora-tool: the same import as the main window
// runs, without a progress window.
#include "ImportCommand.h"

#include "ExpenseLogImport.h"
#include "PelmoraError.h"

#include <cstdio>

int RunImportCommand(const QStringList& args)
{
    if (args.size() != 2) {
        std::fputs("usage: pelmora-tool import OLD.mdb NEW.mdb\n", stderr);
        return 1;
    }
    try {
        const TImportResult result = ImportJetExpenseLog(args[0], args[1]);
        std::printf("%d rows imported into %s\n", result.Rows, args[1].toUtf8().constData());
        return 0;
    } catch (const EPelmoraError& error) {
        std::fprintf(stderr, "pelmora-tool import: %s\n", error.InnermostMessage().toUtf8().constData());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "pelmora-tool import: %s\n", error.what());
    }
    return 1;
}
