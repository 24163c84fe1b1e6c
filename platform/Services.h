#pragma once
// The platform services a window needs, passed to it as one object instead of
// process-wide singletons. Real() gives the program's; the tests have a
// bundle of doubles they can inspect.
#include "DialogService.h"
#include "ProcessServices.h"
#include <memory>

struct TServices {
    std::unique_ptr<TDialogService> Dialogs;
    std::unique_ptr<TProcessService> Process;
    std::unique_ptr<TShellService> Shell;
    std::unique_ptr<TCalendarService> Calendar;

    // Qt dialogs, _exit, xdg-open, the system clock and locale.
    static TServices Real();
};
