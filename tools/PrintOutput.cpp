// Printing from the command line has no one to answer a message box: the
// printer list reports through a dialog service that turns every box into
// an error, and the queue is checked by name before anything is drawn, so
// that a misspelt printer never falls back to another one.
#include "PrintOutput.h"

#include "DialogService.h"
#include "PelmoraError.h"
#include "ViewOptions.h"
#include "rpClass.h"
#include "rpCups.h"
#include "rpPageSequence.h"
#include "rpPreviewPages.h"
#include "rpPreviewPrintSource.h"
#include "rpPrint.h"
#include "rpPrinter.h"
#include "rpQtPrintSystem.h"

#include <algorithm>

namespace {

// Takes "Name VALUE" out of Args; nothing when Name is not there.
std::optional<QString> TakeValue(QStringList& Args, const QString& Name)
{
    const qsizetype at = Args.indexOf(Name);
    if (at < 0)
        return std::nullopt;
    if (at + 1 >= Args.size() || Args[at + 1].isEmpty())
        throw EUsage { QStringLiteral("%1 needs a value").arg(Name) };
    const QString value = Args[at + 1];
    Args.remove(at, 2);
    if (Args.contains(Name))
        throw EUsage { QStringLiteral("%1 given twice").arg(Name) };
    return value;
}

bool TakeFlag(QStringList& Args, const QString& Name)
{
    return Args.removeAll(Name) > 0;
}

int CopiesOf(const QString& Text)
{
    bool ok = false;
    const int copies = Text.toInt(&ok);
    if (!ok || copies < 1 || copies > 1000)
        throw EUsage { QStringLiteral("--copies takes a number from 1 to 1000, not \"%1\"").arg(Text) };
    return copies;
}

TrpDuplexMode DuplexOf(const QString& Text)
{
    if (Text == QLatin1String("none"))
        return dmSimplex;
    if (Text == QLatin1String("long"))
        return dmVertical;
    if (Text == QLatin1String("short"))
        return dmHorizontal;
    throw EUsage { QStringLiteral("--duplex takes none, long or short, not \"%1\"").arg(Text) };
}

class TErrorDialogs : public TDialogService {
public:
    TMsgResult MessageBox(const TMessageRequest& Request) override { throw EPelmoraError(Request.Text); }
    std::optional<QString> FileDialog(const TFileDialogRequest&) override { return std::nullopt; }
};

// Checks the range against the report before anything reaches a printer.
void CheckPages(const QString& Pages, int Count)
{
    std::optional<std::vector<int>> sequence;
    try {
        sequence = rpPageSequence(Pages, Count);
    } catch (const EPelmoraError&) {
        throw EPelmoraError(QStringLiteral("\"%1\" is not a page range such as 1,3-5").arg(Pages));
    }
    if (sequence
        && std::none_of(sequence->begin(), sequence->end(), [Count](int n) { return n >= 1 && n <= Count; }))
        throw EPelmoraError(QStringLiteral("The report has no pages %1 (it has %2)").arg(Pages).arg(Count));
}
} // namespace

std::optional<TPrintRequest> TakePrintOptions(QStringList& Args)
{
    const std::optional<QString> printer = TakeValue(Args, QStringLiteral("--print"));
    const std::optional<QString> pages = TakeValue(Args, QStringLiteral("--pages"));
    const std::optional<QString> copies = TakeValue(Args, QStringLiteral("--copies"));
    const std::optional<QString> duplex = TakeValue(Args, QStringLiteral("--duplex"));
    const bool collate = TakeFlag(Args, QStringLiteral("--collate"));
    const bool noCollate = TakeFlag(Args, QStringLiteral("--no-collate"));
    if (!printer) {
        if (pages || copies || duplex || collate || noCollate)
            throw EUsage { QStringLiteral("--pages, --copies, --collate and --duplex go with --print") };
        return std::nullopt;
    }
    if (collate && noCollate)
        throw EUsage { QStringLiteral("--collate and --no-collate exclude each other") };
    TPrintRequest request;
    request.Printer = *printer;
    request.Pages = pages.value_or(QString());
    request.Copies = copies ? CopiesOf(*copies) : 1;
    request.Collate = !noCollate;
    request.Duplex = duplex ? DuplexOf(*duplex) : dmNone;
    return request;
}

QString PrintPrepared(TrpReport& Report, const TPrintRequest& Request)
{
    auto* pages = dynamic_cast<TrpPreviewPages*>(Report.PreviewPages());
    if (!pages)
        throw EPelmoraError(QStringLiteral("the report has no prepared pages"));
    CheckPages(Request.Pages, pages->Count());
    rpCupsCheckQueue(Request.Printer);
    rpSetPrintSystem(std::make_unique<TrpQtPrintSystem>(), std::make_unique<TErrorDialogs>());
    TrpPrintOptions& options = *Report.PrintOptions();
    options.ShowDialog = false;
    options.Printer = Request.Printer;
    options.PageNumbers = Request.Pages;
    options.Copies = Request.Copies;
    options.Collate = Request.Collate;
    options.Duplex = Request.Duplex;
    options.PrnOutFileName.clear();
    TrpPreviewPrintSource source(*pages);
    rpPrint(source, rpPrinterDialogs());
    TrpCustomPrinter* printer = rpPrinters().Printer();
    const QString job = printer->Name() == Request.Printer ? printer->LastJob() : QString();
    rpSetPrintSystem(nullptr);
    if (job.isEmpty())
        throw EPelmoraError(QStringLiteral("Nothing was printed on \"%1\"").arg(Request.Printer));
    return job;
}
