// The CUPS server as printing reaches it: its queues, asked afresh each
// time, and finished documents handed to a queue as one job. The server is
// the one libcups finds (CUPS_SERVER, the client configuration or the
// local scheduler).
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// What a job asks of the queue beyond its document.
struct TrpCupsJobOptions {
    int Copies = 1;
    // Uncollated copies print each page Copies times before the next page.
    bool Collate = true;
    // "one-sided", "two-sided-long-edge", "two-sided-short-edge"; empty:
    // the queue's default.
    QString Sides;
    // Paper width and height in millimetres as the document's first page
    // has it; zero: the queue's default.
    double PaperWidth = 0, PaperHeight = 0;
    // The input slot ("tray-1", ...); empty: the queue's choice.
    QString MediaSource;
};

// The queues of the server (no instances), and the default queue's name in
// Default. Empty when the server cannot be reached.
QStringList rpCupsQueues(QString* Default = nullptr);

// Throws EPelmoraError when the server cannot be reached or has no queue
// named Queue.
void rpCupsCheckQueue(const QString& Queue);

// An input slot of a queue: the media-source value a job names it by, and
// the name the queue shows for it.
struct TrpCupsSlot {
    QString Keyword;
    QString Name;
};

// The input slots the queue offers besides the automatic choice; empty when
// it names none or cannot be asked.
std::vector<TrpCupsSlot> rpCupsInputSlots(const QString& Queue);

// Sends the PDF file PdfFile to Queue as one job named Title and returns
// the job's name as CUPS gives it, "QUEUE-NUMBER". Throws EPelmoraError
// with the server's reason when the queue is unknown, the server cannot be
// reached or it refuses the job; a job that was created but not completed
// is cancelled on the server.
QString rpCupsSubmit(
    const QString& Queue, const QString& Title, const QString& PdfFile, const TrpCupsJobOptions& Options);
