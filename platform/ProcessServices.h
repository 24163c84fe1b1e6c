#pragma once
// Facts about and actions on the program's own process, the desktop shell
// and the calendar, each behind a small interface with the real
// implementation (the tests have their doubles).
#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringList>

// The environment variable that points the program at another directory
// than its own (tests use it so they never write next to the binaries).
inline constexpr const char* ProgramDirVariable = "PELMORA_PROGRAM_DIR";

class TProcessService {
public:
    virtual ~TProcessService() = default;
    // Ends the process at once with exit code 0: no destructors, nothing saved.
    virtual void TerminateSelf() = 0;
    // The program's directory with a trailing "/" (settings and car list live there).
    virtual QString ProgramDir() const = 0;
    // The user's documents folder with a trailing "/" (exported workbooks go there).
    virtual QString DocumentsDir() const = 0;
};

// Dir with a trailing "/", so file names append directly.
QString WithTrailingSlash(QString dir);

// Where the program keeps its settings file and car list: overridden when
// given, else applicationDir when the user may write there, else
// configDir/"Pelmora" (created when missing). An installed program's
// directory belongs to the system, so its files go to the user's
// configuration folder. The result ends with "/".
QString ResolveProgramDir(const QString& overridden, const QString& applicationDir, const QString& configDir);

class TRealProcessService : public TProcessService {
public:
    [[noreturn]] void TerminateSelf() override;
    // ResolveProgramDir of $PELMORA_PROGRAM_DIR, the executable's directory
    // and the user's configuration folder (~/.config).
    QString ProgramDir() const override;
    // The desktop's documents folder (created when missing), else the home folder.
    QString DocumentsDir() const override;
};

// Opening a document or web address with the desktop's default program.
class TShellService {
public:
    virtual ~TShellService() = default;
    // target: a web address or a local file path. False when nothing could open it.
    virtual bool OpenDocument(const QString& target) = 0;
};

class TRealShellService : public TShellService {
public:
    bool OpenDocument(const QString& target) override;
};

// Today's date and the user's short date format.
class TCalendarService {
public:
    virtual ~TCalendarService() = default;
    virtual QDate Today() const = 0;
    virtual QLocale Locale() const = 0;
    // The user's short date format (e.g. "dd.MM.yyyy" in a Russian locale).
    QString ShortDateFormat() const { return Locale().dateFormat(QLocale::ShortFormat); }
    // date written with the short date format.
    QString FormatShortDate(QDate date) const { return Locale().toString(date, ShortDateFormat()); }
};

class TRealCalendarService : public TCalendarService {
public:
    QDate Today() const override { return QDate::currentDate(); }
    QLocale Locale() const override { return QLocale::system(); }
};
