// Jobs go out with the plain libcups job calls: create the job with its
// options, send the document, close it, and check the server's status at
// every step. Nothing reaches the queue before the whole document exists.
#include "rpCups.h"

#include "PelmoraError.h"

#include <QFile>
#include <cstring>
#include <cups/cups.h>
#include <memory>

namespace {

QString LastError()
{
    const char* text = cupsLastErrorString();
    return text && *text ? QString::fromUtf8(text) : QStringLiteral("unknown error");
}

EPelmoraError JobError(const QString& Queue, const QString& Reason)
{
    return EPelmoraError(
        QStringLiteral("The print server did not take the job for \"%1\": %2").arg(Queue, Reason));
}

// Options of one job, freed with it.
class TOptions {
public:
    ~TOptions() { cupsFreeOptions(FCount, FList); }
    void Add(const char* Name, const QString& Value)
    {
        FCount = cupsAddOption(Name, Value.toUtf8().constData(), FCount, &FList);
    }
    int Count() const { return FCount; }
    cups_option_t* List() const { return FList; }

private:
    int FCount = 0;
    cups_option_t* FList = nullptr;
};

void FillOptions(TOptions& Out, const TrpCupsJobOptions& Options)
{
    Out.Add("copies", QString::number(std::max(1, Options.Copies)));
    Out.Add("multiple-document-handling",
        Options.Collate ? QStringLiteral("separate-documents-collated-copies")
                        : QStringLiteral("separate-documents-uncollated-copies"));
    if (!Options.Sides.isEmpty())
        Out.Add("sides", Options.Sides);
    if (Options.PaperWidth > 0 && Options.PaperHeight > 0) {
        // PWG sizes are hundredths of a millimetre, portrait.
        const int w = int(std::lround(std::min(Options.PaperWidth, Options.PaperHeight) * 100));
        const int h = int(std::lround(std::max(Options.PaperWidth, Options.PaperHeight) * 100));
        if (pwg_media_t* media = pwgMediaForSize(w, h))
            Out.Add("media", QString::fromUtf8(media->pwg));
    }
    if (!Options.MediaSource.isEmpty())
        Out.Add("media-source", Options.MediaSource);
}

// The queue's own name for a slot; without one, the keyword made readable
// ("tray-1" is "Tray 1").
QString SlotName(const QString& Keyword, const char* Localized)
{
    const QString name = QString::fromUtf8(Localized ? Localized : "");
    if (!name.isEmpty() && name != Keyword)
        return name;
    QString readable = Keyword;
    readable.replace(QLatin1Char('-'), QLatin1Char(' '));
    if (!readable.isEmpty())
        readable[0] = readable[0].toUpper();
    return readable;
}

struct TDestsDeleter {
    int Count;
    void operator()(cups_dest_t* Dests) const { cupsFreeDests(Count, Dests); }
};
} // namespace

QStringList rpCupsQueues(QString* Default)
{
    cups_dest_t* raw = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &raw);
    const std::unique_ptr<cups_dest_t, TDestsDeleter> dests(raw, TDestsDeleter { count });
    QStringList names;
    if (Default)
        Default->clear();
    for (int i = 0; i < count; ++i) {
        const cups_dest_t& d = raw[i];
        if (d.instance)
            continue;
        names.append(QString::fromUtf8(d.name));
        if (d.is_default && Default)
            *Default = names.back();
    }
    return names;
}

void rpCupsCheckQueue(const QString& Queue)
{
    // Without a server every queue looks unknown; say which it is.
    http_t* http
        = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 10000, nullptr);
    if (!http)
        throw EPelmoraError(
            QStringLiteral("Cannot reach the print server at %1").arg(QString::fromUtf8(cupsServer())));
    cups_dest_t* dest = cupsGetNamedDest(http, Queue.toUtf8().constData(), nullptr);
    httpClose(http);
    if (!dest)
        throw EPelmoraError(QStringLiteral("There is no printer \"%1\"").arg(Queue));
    cupsFreeDests(1, dest);
}

std::vector<TrpCupsSlot> rpCupsInputSlots(const QString& Queue)
{
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, Queue.toUtf8().constData(), nullptr);
    if (!dest)
        return {};
    std::vector<TrpCupsSlot> found;
    if (cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest)) {
        if (ipp_attribute_t* a = cupsFindDestSupported(CUPS_HTTP_DEFAULT, dest, info, "media-source"))
            for (int i = 0; i < ippGetCount(a); ++i) {
                const char* v = ippGetString(a, i, nullptr);
                if (!v || strcmp(v, "auto") == 0)
                    continue;
                const char* name = cupsLocalizeDestValue(CUPS_HTTP_DEFAULT, dest, info, "media-source", v);
                found.push_back({ QString::fromUtf8(v), SlotName(QString::fromUtf8(v), name) });
            }
        cupsFreeDestInfo(info);
    }
    cupsFreeDests(1, dest);
    return found;
}

QString rpCupsSubmit(
    const QString& Queue, const QString& Title, const QString& PdfFile, const TrpCupsJobOptions& Options)
{
    QFile document(PdfFile);
    if (!document.open(QIODevice::ReadOnly))
        throw EPelmoraError(
            QStringLiteral("Cannot read the print document \"%1\": %2").arg(PdfFile, document.errorString()));
    const QByteArray queue = Queue.toUtf8();
    TOptions options;
    FillOptions(options, Options);
    const int job = cupsCreateJob(
        CUPS_HTTP_DEFAULT, queue.constData(), Title.toUtf8().constData(), options.Count(), options.List());
    if (job <= 0)
        throw JobError(Queue, LastError());
    const auto fail = [&](const QString& Reason) {
        cupsCancelJob2(CUPS_HTTP_DEFAULT, queue.constData(), job, 0);
        return JobError(Queue, Reason);
    };
    if (cupsStartDocument(
            CUPS_HTTP_DEFAULT, queue.constData(), job, Title.toUtf8().constData(), CUPS_FORMAT_PDF, 1)
        != HTTP_STATUS_CONTINUE)
        throw fail(LastError());
    while (!document.atEnd()) {
        const QByteArray chunk = document.read(64 * 1024);
        if (chunk.isEmpty() && document.error() != QFileDevice::NoError) {
            cupsFinishDocument(CUPS_HTTP_DEFAULT, queue.constData());
            throw fail(document.errorString());
        }
        if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, chunk.constData(), size_t(chunk.size()))
            != HTTP_STATUS_CONTINUE) {
            cupsFinishDocument(CUPS_HTTP_DEFAULT, queue.constData());
            throw fail(LastError());
        }
    }
    if (cupsFinishDocument(CUPS_HTTP_DEFAULT, queue.constData()) > IPP_STATUS_OK_CONFLICTING)
        throw fail(LastError());
    return QStringLiteral("%1-%2").arg(Queue).arg(job);
}
