// The program's printing services: CUPS queues and one PDF file printer,
// drawn with Qt PrintSupport.
//
// A device mode becomes a QPrinter's page layout, copies, duplex mode and
// paper source; capabilities are read back from that printer in device
// pixels. Device coordinates start at the printable area (fullPage off).
// One QPrinter serves the idle questions; each job draws into a PDF file of
// its own in a temporary file, which reaches its destination only once the
// whole document is drawn: a CUPS queue through libcups, or the chosen file
// by renaming. A job that is cancelled or fails leaves nothing anywhere.
#include "rpQtPrintSystem.h"

#include "PelmoraError.h"
#include "rpCups.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <cstdio>

namespace {
constexpr int CustomPaper = 256;
// A queue's input slots are numbered from here, in the order it names them.
constexpr int FirstSlotBin = 257;

// Source numbers of the device mode against Qt's paper sources.
int BinNumber(QPrinter::PaperSource Source)
{
    switch (Source) {
    case QPrinter::Cassette:
        return 14;
    case QPrinter::FormSource:
        return 15;
    case QPrinter::CustomSource:
        return rpBinAuto;
    default:
        return int(Source) + 1;
    }
}

QPrinter::PaperSource PaperSourceOf(int Number)
{
    if (Number == 14)
        return QPrinter::Cassette;
    if (Number == 15)
        return QPrinter::FormSource;
    if (Number >= 1 && Number <= 11)
        return QPrinter::PaperSource(Number - 1);
    return QPrinter::Auto;
}

int DuplexNumber(QPrinter::DuplexMode Mode)
{
    switch (Mode) {
    case QPrinter::DuplexLongSide:
        return rpDuplexVertical;
    case QPrinter::DuplexShortSide:
        return rpDuplexHorizontal;
    default:
        return rpDuplexSimplex;
    }
}

QPrinter::DuplexMode DuplexModeOf(int Number)
{
    switch (Number) {
    case rpDuplexVertical:
        return QPrinter::DuplexLongSide;
    case rpDuplexHorizontal:
        return QPrinter::DuplexShortSide;
    default:
        return QPrinter::DuplexNone;
    }
}

QPageSize PageSizeOf(const TrpDeviceMode& Mode)
{
    const bool custom = Mode.PaperSize == CustomPaper || (Mode.Fields & dmPaperLengthField);
    if (custom && Mode.PaperWidth > 0 && Mode.PaperLength > 0)
        return QPageSize(QSizeF(Mode.PaperWidth / 10.0, Mode.PaperLength / 10.0), QPageSize::Millimeter);
    const QPageSize::PageSizeId id = QPageSize::id(Mode.PaperSize);
    return QPageSize(id == QPageSize::Custom ? QPageSize::A4 : id);
}

void ApplyMode(QPrinter& Printer, const TrpDeviceMode& Mode)
{
    Printer.setPageSize(PageSizeOf(Mode));
    Printer.setPageOrientation(Mode.Orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
    // The rest belongs to the whole job: a printing QPrinter refuses it.
    if (Printer.paintingActive())
        return;
    Printer.setCopyCount(std::max(1, Mode.Copies));
    Printer.setCollateCopies(Mode.Collate);
    Printer.setDuplex(DuplexModeOf(Mode.Duplex));
    if (Mode.DefaultSource != rpBinAuto)
        Printer.setPaperSource(PaperSourceOf(Mode.DefaultSource));
}

void ReadMode(const QPrinter& Printer, TrpDeviceMode& Mode)
{
    const QPageSize size = Printer.pageLayout().pageSize();
    Mode.PaperSize = size.windowsId() > 0 ? size.windowsId() : CustomPaper;
    if (Mode.PaperSize == CustomPaper) {
        const QSizeF mm = size.size(QPageSize::Millimeter);
        Mode.PaperWidth = qRound(mm.width() * 10);
        Mode.PaperLength = qRound(mm.height() * 10);
    }
    Mode.Orientation = Printer.pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
    Mode.Copies = Printer.copyCount();
    Mode.Collate = Printer.collateCopies();
    Mode.Duplex = DuplexNumber(Printer.duplex());
    Mode.DefaultSource = BinNumber(Printer.paperSource());
}

QString SidesOf(int Duplex)
{
    switch (Duplex) {
    case rpDuplexVertical:
        return QStringLiteral("two-sided-long-edge");
    case rpDuplexHorizontal:
        return QStringLiteral("two-sided-short-edge");
    default:
        return QStringLiteral("one-sided");
    }
}

// Where the PDF printer puts a job that names no file: the documents
// folder (made when missing), under the job's title, never over an earlier
// document ("Title (2).pdf" and so on).
QString DocumentsFile(const QString& Title)
{
    QDir dir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    if (!dir.mkpath(QStringLiteral(".")))
        throw EPelmoraError(QStringLiteral("Cannot create the folder \"%1\"").arg(dir.path()));
    QString base = Title;
    base.replace(QLatin1Char('/'), QLatin1Char('_'));
    QString file = dir.filePath(base + QStringLiteral(".pdf"));
    for (int n = 2; QFile::exists(file); ++n)
        file = dir.filePath(QStringLiteral("%1 (%2).pdf").arg(base).arg(n));
    return file;
}

// The document of one job while it is drawn: a temporary PDF file, beside
// the target file when there is one (so that renaming replaces it at once),
// otherwise in the temporary folder. Removed unless delivered.
class TJobDocument {
public:
    explicit TJobDocument(const QString& Target)
        : FFile(Target.isEmpty() ? QDir::temp().filePath(QStringLiteral("pelmora-job-XXXXXX.pdf"))
                                 : Target + QStringLiteral(".XXXXXX"))
    {
        if (!FFile.open())
            throw EPelmoraError(
                QStringLiteral("Cannot create file \"%1\": %2")
                    .arg(Target.isEmpty() ? FFile.fileTemplate() : Target, FFile.errorString()));
        FFile.close();
    }
    QString FileName() const { return FFile.fileName(); }

    // The drawn document becomes Target, replacing an earlier file.
    void MoveTo(const QString& Target)
    {
        if (QFileInfo(FFile.fileName()).size() == 0
            || std::rename(
                   QFile::encodeName(FFile.fileName()).constData(), QFile::encodeName(Target).constData())
                != 0)
            throw EPelmoraError(QStringLiteral("Cannot write file \"%1\"").arg(Target));
        FFile.setAutoRemove(false);
    }

private:
    QTemporaryFile FFile;
};

class TQtPrintDevice : public TrpPrintDevice {
public:
    // Queue: the CUPS queue, empty for the PDF file printer. Info: what Qt
    // knows of the queue (papers, defaults); may be null.
    TQtPrintDevice(const QString& Queue, const QPrinterInfo& Info)
        : FQueue(Queue)
        , FInfo(Info)
        , FIdle(MakePrinter())
    {
    }

    bool DefaultDeviceMode(TrpDeviceMode& Mode) override
    {
        Mode = TrpDeviceMode();
        if (!FInfo.isNull()) {
            const int id = FInfo.defaultPageSize().windowsId();
            Mode.PaperSize = id > 0 ? id : 9;
            Mode.Duplex = DuplexNumber(FInfo.defaultDuplexMode());
        }
        return true;
    }

    TrpDeviceCaps Capabilities(const TrpDeviceMode& Mode) override
    {
        ApplyMode(*FIdle, Mode);
        return CapsOf(*FIdle);
    }

    std::vector<TrpDeviceEntry> Papers() override
    {
        std::vector<TrpDeviceEntry> list;
        const QList<QPageSize> sizes = FInfo.isNull() ? AllStandardSizes() : FInfo.supportedPageSizes();
        for (const QPageSize& s : sizes) {
            const int id = s.windowsId();
            if (id <= 0)
                continue;
            const bool known = std::any_of(
                list.begin(), list.end(), [id](const TrpDeviceEntry& e) { return e.Number == id; });
            if (!known)
                list.push_back({ id, s.name() });
        }
        return list;
    }

    // The queue's input slots as the print server names them; the PDF
    // printer has none but the automatic choice ("Default").
    std::vector<TrpDeviceEntry> Bins() override
    {
        FSlots = FQueue.isEmpty() ? std::vector<TrpCupsSlot>() : rpCupsInputSlots(FQueue);
        std::vector<TrpDeviceEntry> list;
        for (size_t i = 0; i < FSlots.size(); ++i)
            list.push_back({ FirstSlotBin + int(i), FSlots[i].Name });
        return list;
    }

    bool PropertiesDialog(TrpDeviceMode& Mode) override
    {
        ApplyMode(*FIdle, Mode);
        QPrintDialog dialog(FIdle.get(), QApplication::activeWindow());
        dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        ReadMode(*FIdle, Mode);
        return true;
    }

    QPaintDevice* StartDoc(const QString& Title, const QString& FileName, const TrpDeviceMode& Mode) override
    {
        DropJob();
        FTitle = Title;
        FTarget = FileName;
        if (FTarget.isEmpty() && FQueue.isEmpty())
            FTarget = DocumentsFile(Title);
        FStartMode = Mode;
        FDocument = std::make_unique<TJobDocument>(FTarget);
        FJob = MakePrinter();
        FJob->setOutputFormat(QPrinter::PdfFormat);
        FJob->setResolution(FIdle->resolution());
        ApplyMode(*FJob, Mode);
        FJob->setDocName(Title);
        FJob->setOutputFileName(FDocument->FileName());
        FPagesStarted = 0;
        return FJob.get();
    }

    void ResetDevice(const TrpDeviceMode& Mode) override
    {
        // Idle there is nothing to reset: every question applies its mode.
        if (FJob)
            ApplyMode(*FJob, Mode);
    }

    void StartPage() override
    {
        // The first sheet is open once the painter begins; later ones start here.
        if (FJob && FPagesStarted++ > 0)
            FJob->newPage();
    }
    void EndPage() override { }

    void EndDoc() override
    {
        if (!FJob)
            return;
        // The painter has ended by now, so the PDF file is complete.
        FJob.reset();
        const std::unique_ptr<TJobDocument> document = std::move(FDocument);
        if (!FTarget.isEmpty()) {
            document->MoveTo(FTarget);
            FLastJob = FTarget;
            return;
        }
        TrpCupsJobOptions options;
        options.Copies = FStartMode.Copies;
        options.Collate = FStartMode.Collate;
        options.Sides = SidesOf(FStartMode.Duplex);
        const QSizeF mm = PageSizeOf(FStartMode).size(QPageSize::Millimeter);
        options.PaperWidth = mm.width();
        options.PaperHeight = mm.height();
        const size_t slot = size_t(FStartMode.DefaultSource - FirstSlotBin);
        if (FStartMode.DefaultSource >= FirstSlotBin && slot < FSlots.size())
            options.MediaSource = FSlots[slot].Keyword;
        FLastJob = rpCupsSubmit(FQueue, FTitle, document->FileName(), options);
    }

    void AbortDoc() override { DropJob(); }

    // A print server makes the copies; a PDF file has only what was drawn.
    bool MakesCopies() const override { return !FQueue.isEmpty(); }
    QString LastJob() const override { return FLastJob; }

    void StartRawDoc(const QString&, const QString& FileName) override
    {
        if (FileName.isEmpty())
            throw EPelmoraError(QStringLiteral("Raw printing needs an output file"));
        FRaw = std::make_unique<QFile>(FileName);
        if (!FRaw->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            FRaw.reset();
            throw EPelmoraError(QStringLiteral("Cannot create file \"%1\"").arg(FileName));
        }
    }
    void WriteRaw(const QByteArray& Buffer) override
    {
        if (FRaw)
            FRaw->write(Buffer);
    }
    void EndRawDoc() override { FRaw.reset(); }

private:
    std::unique_ptr<QPrinter> MakePrinter() const
    {
        auto p = FInfo.isNull() ? std::make_unique<QPrinter>(QPrinter::HighResolution)
                                : std::make_unique<QPrinter>(FInfo, QPrinter::HighResolution);
        if (FInfo.isNull())
            p->setOutputFormat(QPrinter::PdfFormat);
        p->setFullPage(false);
        return p;
    }

    // The job's printer goes before its file, so no painter writes into a
    // removed file.
    void DropJob()
    {
        FJob.reset();
        FDocument.reset();
    }

    static TrpDeviceCaps CapsOf(QPrinter& Printer)
    {
        TrpDeviceCaps caps;
        caps.LogPixelsX = Printer.logicalDpiX();
        caps.LogPixelsY = Printer.logicalDpiY();
        const QRectF paper = Printer.paperRect(QPrinter::DevicePixel);
        const QRectF page = Printer.pageRect(QPrinter::DevicePixel);
        caps.PhysicalWidth = qRound(paper.width());
        caps.PhysicalHeight = qRound(paper.height());
        caps.PhysicalOffsetX = qRound(page.left() - paper.left());
        caps.PhysicalOffsetY = qRound(page.top() - paper.top());
        caps.HorzRes = qRound(page.width());
        caps.VertRes = qRound(page.height());
        return caps;
    }

    static QList<QPageSize> AllStandardSizes()
    {
        QList<QPageSize> list;
        for (int id = 1; id <= 68; ++id) {
            const QPageSize::PageSizeId ps = QPageSize::id(id);
            if (ps != QPageSize::Custom)
                list.append(QPageSize(ps));
        }
        return list;
    }

    QString FQueue;
    QPrinterInfo FInfo;
    std::unique_ptr<QPrinter> FIdle;
    std::vector<TrpCupsSlot> FSlots;
    // The running job.
    std::unique_ptr<QPrinter> FJob;
    std::unique_ptr<TJobDocument> FDocument;
    QString FTitle;
    QString FTarget;
    TrpDeviceMode FStartMode;
    int FPagesStarted = 0;
    QString FLastJob;
    std::unique_ptr<QFile> FRaw;
};
} // namespace

std::vector<TrpPrinterEntry> TrpQtPrintSystem::EnumPrinters()
{
    std::vector<TrpPrinterEntry> list;
    for (const QString& queue : rpCupsQueues())
        list.push_back({ queue, QPrinterInfo::printerInfo(queue).location() });
    list.push_back({ PdfPrinterName(), QStringLiteral("FILE:") });
    return list;
}

QString TrpQtPrintSystem::DefaultPrinter()
{
    QString name;
    rpCupsQueues(&name);
    return name;
}

std::unique_ptr<TrpPrintDevice> TrpQtPrintSystem::OpenPrinter(const QString& Name)
{
    if (Name == PdfPrinterName())
        return std::make_unique<TQtPrintDevice>(QString(), QPrinterInfo());
    if (!rpCupsQueues().contains(Name))
        return nullptr;
    return std::make_unique<TQtPrintDevice>(Name, QPrinterInfo::printerInfo(Name));
}
