// The prepare command of pelmora-tool. It opens the expense table with the
// main window's filter and order, loads a report template over it (the
// expense report unless --report NAME or --template FILE says otherwise), runs
// the band engine into the prepared-pages store and writes every prepared
// page as the store rebuilds it, one item per line, fields separated by a
// tab:
//
//   page  N                       each page, N from 1
//   band  NAME  TOP  HEIGHT       each band in the order it was added; TOP
//                                 from the printable area's top, report
//                                 pixels with two decimals and "."
//   memo  NAME  TEXT              each memo of the band as drawing shows it
//   picture  NAME                 a picture
//   view  CLASS  NAME             any other view
//
// The fill memos the engine makes for band backgrounds have no name and are
// left out. Invariants: nothing is written to the database; the dump is
// complete before any of it is written, so a failure never leaves a partial
// dump looking like success.
#include "PrepareCommand.h"

#include "DbTable.h"
#include "DeferredOutput.h"
#include "DumpNumber.h"
#include "ExpenseReport.h"
#include "PdfOutput.h"
#include "PelmoraError.h"
#include "PrintOutput.h"
#include "ViewOptions.h"
#include "rpClass.h"
#include "rpDBSet.h"
#include "rpPreviewPages.h"

#include <QGuiApplication>
#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

const char* const PrepareUsage
    = "usage: pelmora-tool prepare DATABASE [--car NAME | --from DATE --to DATE] [--sort COLUMN [--desc]]\n"
      "                            [--template FILE | --report NAME] [--save FILE.rpd] [--pdf FILE]\n"
      "       [--print PRINTER [--pages RANGE] [--copies N] [--collate | --no-collate]\n"
      "        [--duplex none|long|short]]\n";

void Write(FILE* out, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), out);
}

void DumpPage(TrpReportPage& Page, int PageCount, QString& Out)
{
    for (const auto& o : Page.Objects()) {
        auto* band = rpAs<TrpBand>(o.get());
        if (!band)
            continue;
        // Appended piece by piece: formatting with arg() cost more than the
        // rest of the dump.
        Out += u"band\t";
        Out += band->Name();
        Out += u'\t';
        Out += DumpNumber(band->Top());
        Out += u'\t';
        Out += DumpNumber(band->Height());
        Out += u'\n';
        for (const auto& v : band->Objects()) {
            if (auto* memo = rpAs<TrpCustomMemoView>(v.get())) {
                if (memo->Name().isEmpty())
                    continue;
                memo->TotalPages = PageCount;
                Out += u"memo\t";
                Out += memo->Name();
                Out += u'\t';
                Out += DumpEscaped(memo->GetComponentText());
                Out += u'\n';
            } else if (rpAs<TrpPictureView>(v.get())) {
                Out += u"picture\t";
                Out += v->Name();
                Out += u'\n';
            } else {
                Out += QStringLiteral("view\t%1\t%2\n").arg(v->ClassName(), v->Name());
            }
        }
    }
}

} // namespace

void DumpPages(TrpCustomPreviewPages& Pages, TDeferredOutput& Out)
{
    // Each page is needed once: none is kept, so memory stays flat.
    auto* store = dynamic_cast<TrpPreviewPages*>(&Pages);
    const int count = Pages.Count();
    QString out;
    for (int i = 0; i < count; ++i) {
        out.resize(0); // keeps the buffer: a page's text is much like the last
        out += u"page\t";
        out += QString::number(i + 1);
        out += u'\n';
        if (TrpReportPage* page = Pages.GetPage(i))
            DumpPage(*page, count, out);
        Out.Append(out);
        if (store)
            store->EmptyPageCache();
    }
}

QString DumpEscaped(const QString& Text)
{
    if (std::none_of(Text.begin(), Text.end(),
            [](QChar c) { return c == u'\\' || c == u'\t' || c == u'\r' || c == u'\n'; }))
        return Text;
    QString r;
    r.reserve(Text.size());
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const QChar c = Text[i];
        if (c == QLatin1Char('\\'))
            r += QLatin1String("\\\\");
        else if (c == QLatin1Char('\t'))
            r += QLatin1String("\\t");
        else if (c == QLatin1Char('\r')) {
            // CR LF, a lone CR and a lone LF are each one line break.
            if (i + 1 < Text.size() && Text[i + 1] == QLatin1Char('\n'))
                ++i;
            r += QLatin1String("\\n");
        } else if (c == QLatin1Char('\n'))
            r += QLatin1String("\\n");
        else
            r += c;
    }
    return r;
}

namespace {

// What prepare was asked for: the template, the outputs, and the rows.
struct TPrepareOptions {
    QString Template; // a file, or a built-in report's resource
    QString Save, Pdf;
    std::optional<TPrintRequest> Print;
    TViewOptions View;
};

TPrepareOptions ParsePrepareOptions(QStringList Args)
{
    // This command's own options come out first; the rest choose the rows.
    TPrepareOptions options;
    options.Pdf = TakePdfOption(Args);
    options.Print = TakePrintOptions(Args);
    options.Save = TakeValueOption(Args, QStringLiteral("--save")).value_or(QString());
    const std::optional<QString> file = TakeValueOption(Args, QStringLiteral("--template"));
    const std::optional<QString> name = TakeValueOption(Args, QStringLiteral("--report"));
    if (file && name)
        throw EUsage { QStringLiteral("--template and --report cannot be combined") };
    options.Template = file ? *file : BuiltInReportOption(name).File();
    options.View = ParseViewOptions(Args, false);
    return options;
}

} // namespace

const TBuiltInReport& BuiltInReportOption(const std::optional<QString>& Name)
{
    if (!Name)
        return BuiltInReports().front();
    if (const TBuiltInReport* report = FindBuiltInReport(*Name))
        return *report;
    QStringList names;
    for (const TBuiltInReport& r : BuiltInReports())
        names << r.Name;
    throw EUsage { QStringLiteral("unknown report '%1' (%2)").arg(*Name, names.join(QStringLiteral(", "))) };
}

int RunPrepareCommand(const QStringList& arguments)
{
    try {
        const TPrepareOptions options = ParsePrepareOptions(arguments);
        const std::unique_ptr<QGuiApplication> app
            = options.Pdf.isEmpty() && !options.Print ? nullptr : MakeDrawingApplication();
        TDbTable table;
        OpenView(table, options.View);

        TrpDBDataset dataSet;
        dataSet.SetDataSet(&table);
        TrpReport report;
        LoadReport(report, dataSet, options.Template);
        // A report with an order of its own prints the rows in view in it,
        // whatever --sort says.
        ApplyRowOrder(table, report, options.Template);
        // No windows here: no progress, no message pumping; errors are thrown.
        report.EngineOptions()->SetEnableThreadSafe(true);
        report.EngineOptions()->SetSilentMode(simReThrow);
        if (!report.PrepareReport(true) || !report.PreviewPages())
            throw EPelmoraError(QStringLiteral("the report could not be prepared"));
        if (!options.Save.isEmpty() || !options.Pdf.isEmpty() || options.Print) {
            if (!options.Save.isEmpty())
                report.PreviewPages()->SaveToFile(options.Save);
            if (!options.Pdf.isEmpty())
                WritePreparedPDF(report, options.Pdf);
            if (options.Print) {
                Write(stdout, PrintPrepared(report, *options.Print) + QLatin1Char('\n'));
                std::fflush(stdout);
            }
            return 0;
        }
        TDeferredOutput dump;
        DumpPages(*report.PreviewPages(), dump);
        dump.WriteTo(stdout);
        return 0;
    } catch (const EUsage& usage) {
        Write(stderr, QStringLiteral("pelmora-tool prepare: %1\n").arg(usage.Message));
        std::fputs(PrepareUsage, stderr);
    } catch (const EPelmoraError& error) {
        Write(stderr, QStringLiteral("pelmora-tool prepare: %1\n").arg(error.Message()));
    } catch (const std::exception& error) {
        Write(stderr, QStringLiteral("pelmora-tool prepare: %1\n").arg(QString::fromUtf8(error.what())));
    }
    return 1;
}
