// The doubles of the platform services, and the bundle of them a window is
// built with in a test: each records what it was asked and answers as the
// test set it up.
#pragma once

#include "FakeDialogService.h"
#include "ProcessServices.h"
#include "Services.h"

// Thrown by the test double's TerminateSelf so the caller's flow stops as it
// would with a real exit. Deliberately not a std::exception: the program's
// error handlers must not catch it.
struct ETerminateSelfCalled { };

class TFakeProcessService : public TProcessService {
public:
    // The documents folder is the program directory unless set.
    explicit TFakeProcessService(QString programDir)
        : FProgramDir(std::move(programDir))
    {
    }
    void TerminateSelf() override;
    QString ProgramDir() const override;
    QString DocumentsDir() const override;
    void SetDocumentsDir(QString dir) { FDocumentsDir = std::move(dir); }
    int TerminateCount() const { return FTerminateCount; }

private:
    QString FProgramDir;
    QString FDocumentsDir;
    int FTerminateCount = 0;
};

class TFakeShellService : public TShellService {
public:
    bool OpenDocument(const QString& target) override;
    const QStringList& Opened() const { return FOpened; }
    void SetResult(bool result) { FResult = result; }

private:
    QStringList FOpened;
    bool FResult = true;
};

// Pins the date and the locale so expectations do not depend on the machine.
class TFixedCalendarService : public TCalendarService {
public:
    TFixedCalendarService(QDate today, QLocale locale)
        : FToday(today)
        , FLocale(std::move(locale))
    {
    }
    QDate Today() const override { return FToday; }
    QLocale Locale() const override { return FLocale; }
    void SetToday(QDate today) { FToday = today; }

private:
    QDate FToday;
    QLocale FLocale;
};

// Doubles with typed access. The Services member owns them; the pointers
// stay valid as long as this object lives.
struct TTestServices {
    // programDir: where the program's files go; today and locale pin the calendar.
    TTestServices(const QString& programDir, QDate today = QDate(2024, 3, 15),
        QLocale locale = QLocale(QLocale::Russian, QLocale::Russia));

    TServices Services;
    TFakeDialogService* Dialogs;
    TFakeProcessService* Process;
    TFakeShellService* Shell;
    TFixedCalendarService* Calendar;
};
