// The import of an old Access expense log into a new log.
//
// Rows go into a hidden file beside the new one, in one transaction; only a
// complete log is then renamed to the chosen name, with a rename that
// refuses to replace a file. So the chosen name holds either nothing or the
// whole log, also when the program is killed half way, and whatever was in
// its place before is never touched. The hidden file is removed on every
// way out but success.
#include "ExpenseLogImport.h"

#include "DbConnection.h"
#include "ExpenseDatabase.h"
#include "JetExpenseLog.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int ProgressStep = 100; // rows between two progress calls

QString Native(const QString& fileName)
{
    return QDir::toNativeSeparators(fileName);
}

[[noreturn]] void FailExists(const QString& fileName)
{
    throw EDatabaseError(QStringLiteral("Файл «%1» уже существует. Выберите для новой базы другое имя.")
                             .arg(Native(fileName)));
}

// Gives the complete log its name unless that name is taken meanwhile.
void Publish(const QString& from, const QString& to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return;
    int error = errno;
    // File systems without the no-replace rename still refuse a link over a name.
    if (error == EINVAL || error == ENOSYS) {
        if (::link(source.constData(), target.constData()) == 0) {
            ::unlink(source.constData());
            return;
        }
        error = errno;
    }
    if (error == EEXIST)
        FailExists(to);
    throw EDatabaseError(QStringLiteral("Не удалось записать новую базу «%1»: %2.")
                             .arg(Native(to), QString::fromLocal8Bit(std::strerror(error))));
}

// Writes every row of log into the database at fileName; false when cancelled.
bool CopyRows(TJetExpenseLog& log, const QString& fileName, const TImportProgress& progress, int& rows)
{
    TDbConnection connection;
    connection.Open(fileName);
    connection.Execute(ExpenseCreateTableSql());
    connection.Execute(QStringLiteral("BEGIN"));
    const auto insert
        = connection.Prepare(QStringLiteral("INSERT INTO Table1 (%1) VALUES (?, ?, ?, ?, ?, ?, ?)")
                                 .arg(JetExpenseColumns().join(QStringLiteral(", "))));
    const int total = log.RowCount();
    TJetExpenseRow row;
    rows = 0;
    while (log.Next(row)) {
        if (progress && rows % ProgressStep == 0 && !progress(rows, total))
            return false; // the connection rolls back as it closes
        for (size_t c = 0; c < row.size(); ++c)
            insert->Bind(int(c) + 1, row[c]);
        insert->Step();
        insert->Reset();
        ++rows;
    }
    connection.Execute(QStringLiteral("COMMIT"));
    connection.Close();
    return !progress || progress(rows, total);
}

} // namespace

QString ProposedImportFileName(const QString& jetFileName)
{
    QString base = jetFileName;
    if (base.endsWith(QLatin1String(".mdb"), Qt::CaseInsensitive))
        base.chop(4);
    return base + QStringLiteral(" (Pelmora).mdb");
}

TImportResult ImportJetExpenseLog(
    const QString& jetFileName, const QString& newFileName, const TImportProgress& progress)
{
    if (QFileInfo(newFileName).exists() || QFileInfo(newFileName).isSymLink())
        FailExists(newFileName);
    TJetExpenseLog log(jetFileName);

    const QFileInfo target(newFileName);
    QTemporaryFile part(
        target.dir().filePath(QLatin1Char('.') + target.fileName() + QStringLiteral(".XXXXXX")));
    if (!part.open()) // made with mode 0600, like every new log
        throw EDatabaseError(QStringLiteral("Не удалось создать новую базу в папке «%1»: %2.")
                                 .arg(Native(target.absolutePath()), part.errorString()));
    part.close();

    TImportResult result;
    if (!CopyRows(log, part.fileName(), progress, result.Rows)) {
        result = TImportResult { true, 0 };
        return result;
    }
    Publish(part.fileName(), newFileName);
    part.setAutoRemove(false); // it has its final name now
    return result;
}
