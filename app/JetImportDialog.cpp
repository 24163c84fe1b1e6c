// The import dialogue: offer, new name, progress, outcome. The old file is
// only ever read; whatever the way out, the only file that can appear is a
// complete new log under a name that was free (the import guarantees it).
#include "JetImportDialog.h"

#include "DialogService.h"
#include "ErrorBox.h"
#include "ExpenseLogImport.h"
#include "MessageBoxes.h"
#include "PelmoraError.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProgressDialog>

namespace {

QString Native(const QString& fileName)
{
    return QDir::toNativeSeparators(fileName);
}

// The save dialog for the new log, again and again while the name is taken.
std::optional<QString> AskNewFileName(TDialogService& dialogs, const QString& jetFileName, QWidget* parent)
{
    TFileDialogRequest request;
    request.Kind = TFileDialogKind::Save;
    request.Title = QStringLiteral("Новый журнал Pelmora");
    request.FilterDescription = QStringLiteral("*.mdb");
    request.FilterPattern = QStringLiteral("*.mdb");
    request.DefaultExt = QStringLiteral("mdb");
    request.InitialFile = ProposedImportFileName(jetFileName);
    for (;;) {
        std::optional<QString> chosen = dialogs.FileDialog(request, parent);
        if (!chosen || !QFileInfo(*chosen).exists())
            return chosen;
        ShowInformation(dialogs,
            QStringLiteral("Файл «%1» уже существует. Выберите для нового журнала другое имя.")
                .arg(Native(*chosen)),
            parent);
    }
}

// Runs the import under a modal progress window whose Cancel stops it.
TImportResult ImportWithProgress(const QString& jetFileName, const QString& newFileName, QWidget* parent)
{
    QProgressDialog progress(
        QStringLiteral("Перенос записей из «%1»…").arg(QFileInfo(jetFileName).fileName()),
        QStringLiteral("Отмена"), 0, 1, parent);
    progress.setWindowTitle(ApplicationTitle);
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(0);
    progress.setAutoReset(false);
    progress.setAutoClose(false);
    progress.show();
    return ImportJetExpenseLog(jetFileName, newFileName, [&progress](int done, int total) {
        progress.setMaximum(std::max(total, 1));
        progress.setValue(std::min(done, progress.maximum()));
        // A modal window processes events in setValue; this keeps Cancel alive when it is not shown yet.
        QApplication::processEvents();
        return !progress.wasCanceled();
    });
}

} // namespace

QString JetImportOfferText(const QString& jetFileName)
{
    return QStringLiteral(
        "Файл «%1» — база данных прежней программы (Access), а не журнал Pelmora. Перенести "
        "её записи в новый журнал Pelmora? Сам файл останется без изменений.")
        .arg(Native(jetFileName));
}

QString JetImportDoneText(int rows, const QString& newFileName)
{
    return QStringLiteral("Перенесено записей: %1. Новый журнал: «%2».").arg(rows).arg(Native(newFileName));
}

QString JetImportCancelledText()
{
    return QStringLiteral("Перенос записей отменён, новый журнал не создан.");
}

std::optional<QString> OfferJetImport(TDialogService& dialogs, const QString& jetFileName, QWidget* parent)
{
    if (!AskConfirmation(dialogs, JetImportOfferText(jetFileName), parent))
        return std::nullopt;
    const std::optional<QString> newFileName = AskNewFileName(dialogs, jetFileName, parent);
    if (!newFileName)
        return std::nullopt;
    try {
        const TImportResult result = ImportWithProgress(jetFileName, *newFileName, parent);
        if (result.Cancelled) {
            ShowInformation(dialogs, JetImportCancelledText(), parent);
            return std::nullopt;
        }
        ShowInformation(dialogs, JetImportDoneText(result.Rows, *newFileName), parent);
        return newFileName;
    } catch (const EPelmoraError& error) {
        ShowErrorBox(dialogs, error, parent);
        return std::nullopt;
    }
}
