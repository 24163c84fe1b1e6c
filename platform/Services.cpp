// Construction of the real service bundle.
// Invariant: every member of a TServices is set.
#include "Services.h"
#include "QtDialogService.h"

TServices TServices::Real()
{
    TServices s;
    s.Dialogs = std::make_unique<TQtDialogService>();
    s.Process = std::make_unique<TRealProcessService>();
    s.Shell = std::make_unique<TRealShellService>();
    s.Calendar = std::make_unique<TRealCalendarService>();
    return s;
}
