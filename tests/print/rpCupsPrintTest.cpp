// Printing through the program's own printing services to a CUPS server the
// test starts: what reached the queue (copies, collation, sides, paper, job
// name) and the document on its device; a cancelled or failed job that
// sends nothing and leaves no file; a stopped server reported with its
// reason; printers added and removed while the program runs. The PDF file
// printer is held to the same rules.
#include "FakeDialogService.h"
#include "PelmoraError.h"
#include "TextPrintSource.h"
#include "cups_server.h"
#include "pdf_text.h"
#include "rpPrint.h"
#include "rpPrinter.h"
#include "rpQtPrintSystem.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString ReportName = QStringLiteral("Расходы №1 & <Жигули>");

class CupsPrintTest : public TCupsSuite {
protected:
    void SetUp() override
    {
        FOldTemp = qgetenv("TMPDIR");
        TCupsSuite::SetUp();
        if (HasFatalFailure())
            return;
        // Job documents are drawn in the temporary folder; this one is watched.
        qputenv("TMPDIR", Temp.path().toUtf8());
        auto dialogs = std::make_unique<TFakeDialogService>();
        Dialogs = dialogs.get();
        rpSetPrintSystem(std::make_unique<TrpQtPrintSystem>(), std::move(dialogs));
        Source.AddPages(3);
        Source.Report()->ReportOptions()->SetName(ReportName);
        Options().ShowDialog = false;
    }
    void TearDown() override
    {
        rpSetPrintSystem(nullptr);
        if (FOldTemp.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", FOldTemp);
    }

    TrpPrintOptions& Options() { return *Source.Report()->PrintOptions(); }
    QStringList LeftInTemp() const { return QDir(Temp.path()).entryList(QDir::Files | QDir::Hidden); }
    QString Output() const { return Out.filePath(QStringLiteral("report.pdf")); }

    // Prints to Printer ("PDF File" writes Output()); the job's name.
    QString Print(const QString& Printer)
    {
        Options().Printer = Printer;
        Options().PrnOutFileName = Printer == TrpQtPrintSystem::PdfPrinterName() ? Output() : QString();
        EXPECT_TRUE(rpPrint(Source, *Dialogs));
        return rpPrinters().Printer()->LastJob();
    }

    TTextPrintSource Source;
    TFakeDialogService* Dialogs = nullptr;
    QTemporaryDir Temp;
    QTemporaryDir Out;

private:
    QByteArray FOldTemp;
};

// The pages a document holds, by the number each page shows.
std::vector<int> PagesShown(const QString& File)
{
    std::vector<int> numbers;
    for (const QString& text : PdfPageTexts(File)) {
        int shown = 0;
        for (int n = 1; n <= 9; ++n)
            if (text.contains(TTextPrintSource::PageText(n)))
                shown = n;
        numbers.push_back(shown);
    }
    return numbers;
}

TEST_F(CupsPrintTest, TheQueueGetsTheDocumentWithTheJobsOptions)
{
    struct TCase {
        const char* Printer;
        int Copies;
        bool Collate;
        TrpDuplexMode Duplex;
        const char* Pages;
        // What the queue shows; nothing for the file printer.
        const char* Copies_;
        const char* Handling;
        const char* Sides;
        std::vector<int> Document;
    };
    const TCase cases[] = {
        { "Laser", 3, false, dmVertical, "1,3", "3", "separate-documents-uncollated-copies",
            "two-sided-long-edge", { 1, 3 } },
        // Collated copies are drawn by the job, each with its own copy number.
        { "Laser", 2, true, dmSimplex, "", "1", "separate-documents-collated-copies", "one-sided",
            { 1, 2, 3, 1, 2, 3 } },
        { "Laser", 1, true, dmHorizontal, "2-3", "1", "separate-documents-collated-copies",
            "two-sided-short-edge", { 2, 3 } },
        // A file makes no copies: the job draws each page twice in a row.
        { "PDF File", 2, false, dmNone, "1,3", nullptr, nullptr, nullptr, { 1, 1, 3, 3 } },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Printer) + " copies " + std::to_string(c.Copies) + " pages " + c.Pages);
        Options().Copies = c.Copies;
        Options().Collate = c.Collate;
        Options().Duplex = c.Duplex;
        Options().PageNumbers = QString::fromLatin1(c.Pages);
        const QString job = Print(QString::fromLatin1(c.Printer));
        QString document = Output();
        if (c.Copies_) {
            ASSERT_TRUE(job.startsWith(QStringLiteral("Laser-"))) << job.toStdString();
            const QMap<QString, QString> attrs = Server->Job(job);
            EXPECT_EQ(attrs.value("job-state"), "completed");
            EXPECT_EQ(attrs.value("job-name"), ReportName);
            EXPECT_EQ(attrs.value("copies"), c.Copies_);
            EXPECT_EQ(attrs.value("multiple-document-handling"), c.Handling);
            EXPECT_EQ(attrs.value("sides"), c.Sides);
            EXPECT_EQ(attrs.value("media"), "iso_a4_210x297mm");
            document = Server->DeviceFile(QStringLiteral("Laser"));
        }
        EXPECT_EQ(PagesShown(document), c.Document) << PdfPageTexts(document).join("|").toStdString();
        EXPECT_TRUE(LeftInTemp().isEmpty()) << LeftInTemp().join(' ').toStdString();
        EXPECT_TRUE(Dialogs->Messages().empty());
    }
}

TEST_F(CupsPrintTest, ACancelledOrFailedJobPrintsNothing)
{
    for (const QString& printer : { QStringLiteral("Laser"), TrpQtPrintSystem::PdfPrinterName() })
        for (const bool fails : { false, true }) {
            SCOPED_TRACE(printer.toStdString() + (fails ? " failing" : " cancelled"));
            // Page 2 is where the user presses Cancel, or where drawing fails.
            Source.Report()->OnPrintPage = [&](TrpReport* Report, int Index, int) {
                if (Index == 1 && fails)
                    throw EPelmoraError(QStringLiteral("the page cannot be drawn"));
                if (Index == 1)
                    Report->SetTerminated(true);
            };
            const int before = Server->JobCount();
            if (fails)
                EXPECT_THROW(Print(printer), EPelmoraError);
            else
                Print(printer);
            EXPECT_EQ(Server->JobCount(), before);
            EXPECT_FALSE(QFile::exists(Output()));
            EXPECT_TRUE(LeftInTemp().isEmpty()) << LeftInTemp().join(' ').toStdString();
            EXPECT_FALSE(rpPrinters().Printer()->Printing());
        }
}

TEST_F(CupsPrintTest, AServerThatStoppedIsReportedWithItsReason)
{
    TCupsServer own;
    ASSERT_TRUE(own.Error().isEmpty()) << own.Error().toStdString();
    ASSERT_TRUE(own.AddQueue(QStringLiteral("Office")).isEmpty());
    Options().Printer = QStringLiteral("Office");
    Options().ShowDialog = true;
    // The server goes away while the user is in the print dialog.
    const auto dialog = [&](TrpReport*, TrpPrintOptions&, TrpDuplexMode&, int) {
        EXPECT_EQ(rpPrinters().Printer()->Name(), QStringLiteral("Office"));
        own.Stop();
        return true;
    };
    try {
        rpPrint(Source, *Dialogs, dialog);
        ADD_FAILURE() << "the job was reported as printed";
    } catch (const EPelmoraError& error) {
        EXPECT_TRUE(error.Message().startsWith(
            QStringLiteral("The print server did not take the job for \"Office\": ")))
            << error.Message().toStdString();
    }
    EXPECT_TRUE(LeftInTemp().isEmpty());
    EXPECT_FALSE(rpPrinters().Printer()->Printing());
}

TEST_F(CupsPrintTest, APagesPaperSourceIsTheQueuesInputSlot)
{
    ASSERT_TRUE(Server->AddQueue(QStringLiteral("Trays"), false, true).isEmpty());
    rpSelectPrinter(QStringLiteral("Trays"));
    TrpCustomPrinter* printer = rpPrinters().Printer();
    QStringList names;
    for (const TrpDeviceEntry& bin : printer->Bins())
        names << bin.Name;
    EXPECT_EQ(names, (QStringList { "Default", "Tray 1", "Tray 2", "Manual" }));
    struct TCase {
        const char* Bin;
        const char* Slot; // nothing: the queue's own choice
    };
    for (const TCase c :
        { TCase { "Tray 2", "tray-2" }, TCase { "Manual", "manual" }, TCase { "Default", nullptr } }) {
        SCOPED_TRACE(c.Bin);
        const int bin = printer->BinNameToNumber(QString::fromUtf8(c.Bin));
        for (int i = 0; i < Source.Count(); ++i)
            Source.Page(i)->SetBin(bin);
        const QString job = Print(QStringLiteral("Trays"));
        const QMap<QString, QString> attrs = Server->Job(job);
        EXPECT_EQ(attrs.value("job-state"), "completed");
        EXPECT_EQ(attrs.value("media-source"), c.Slot ? QString::fromLatin1(c.Slot) : QString());
        EXPECT_EQ(PagesShown(Server->DeviceFile(QStringLiteral("Trays"))), (std::vector<int> { 1, 2, 3 }));
        // Printing built the printer list anew.
        printer = rpPrinters().Printer();
    }
    Server->RemoveQueue(QStringLiteral("Trays"));
}

TEST_F(CupsPrintTest, PrintersAddedOrRemovedLaterAreSeenAndTheChosenOneStays)
{
    TrpPrinters& printers = rpPrinters();
    EXPECT_EQ(printers.Printers(), (QStringList { "Laser", "PDF File" }));
    ASSERT_TRUE(Server->AddQueue(QStringLiteral("Plotter")).isEmpty());
    printers.SetPrinterIndex(printers.IndexOf(QStringLiteral("PDF File")));
    printers.Refresh();
    EXPECT_EQ(printers.Printers(), (QStringList { "Laser", "Plotter", "PDF File" }));
    EXPECT_EQ(printers.Printer()->Name(), QStringLiteral("PDF File"));

    printers.SetPrinterIndex(printers.IndexOf(QStringLiteral("Plotter")));
    ASSERT_TRUE(Server->RemoveQueue(QStringLiteral("Plotter")).isEmpty());
    printers.Refresh();
    EXPECT_EQ(printers.Printers(), (QStringList { "Laser", "PDF File" }));
    // The removed printer's place goes to the default one.
    EXPECT_EQ(printers.Printer()->Name(), QStringLiteral("Laser"));
}

} // namespace
