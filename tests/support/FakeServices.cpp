// The doubles of the process and shell services, and their bundle.
// Invariant: ProgramDir always ends with "/", as the real one's does.
#include "FakeServices.h"

void TFakeProcessService::TerminateSelf()
{
    ++FTerminateCount;
    throw ETerminateSelfCalled {};
}

QString TFakeProcessService::ProgramDir() const
{
    return WithTrailingSlash(FProgramDir);
}

QString TFakeProcessService::DocumentsDir() const
{
    return WithTrailingSlash(FDocumentsDir.isEmpty() ? FProgramDir : FDocumentsDir);
}

bool TFakeShellService::OpenDocument(const QString& target)
{
    FOpened << target;
    return FResult;
}

TTestServices::TTestServices(const QString& programDir, QDate today, QLocale locale)
{
    auto dialogs = std::make_unique<TFakeDialogService>();
    auto process = std::make_unique<TFakeProcessService>(programDir);
    auto shell = std::make_unique<TFakeShellService>();
    auto calendar = std::make_unique<TFixedCalendarService>(today, std::move(locale));
    Dialogs = dialogs.get();
    Process = process.get();
    Shell = shell.get();
    Calendar = calendar.get();
    Services.Dialogs = std::move(dialogs);
    Services.Process = std::move(process);
    Services.Shell = std::move(shell);
    Services.Calendar = std::move(calendar);
}
