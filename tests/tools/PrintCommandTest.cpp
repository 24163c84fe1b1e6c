// pelmora-tool prepare --print, run as a program against a CUPS server the
// test starts: the job's name on standard output, the job's options as the
// queue shows them, the printed pages as the PDF export has them; and every
// refusal a clear message on standard error with status 1 and no job.
#include "cups_server.h"
#include "pdf_text.h"
#include "tool_log.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct TResult {
    int Status;
    QString Out, Err;
};

class PrintCommandTest : public TCupsSuite {
protected:
    QString MakeLog(int Count) const
    {
        return MakeToolLog(
            Dir, Count, [](int N) { return QStringLiteral("Фильтр «Маннол» №%1 & <свеча>").arg(N); });
    }
    static TResult Tool(const QStringList& Args)
    {
        const TToolRun r
            = RunTool(QStringList { QStringLiteral("prepare") } + Args, ToolLocale(QString(), 120000));
        return { r.Status, r.Text(), r.Err };
    }

    QTemporaryDir Dir;
};

TEST_F(PrintCommandTest, PrintsOnTheQueueAsTheOptionsSayAndNamesTheJob)
{
    const QString log = MakeLog(80);
    const QString pdf = Dir.filePath(QStringLiteral("report.pdf"));
    const TResult exported = Tool({ log, QStringLiteral("--pdf"), pdf });
    ASSERT_EQ(exported.Status, 0) << exported.Err.toStdString();
    const QStringList pages = PdfPageTexts(pdf);
    ASSERT_EQ(pages.size(), 3);

    struct TCase {
        QStringList Options;
        const char *Copies, *Handling, *Sides;
        QStringList Document;
    };
    const TCase cases[] = {
        { { "--pages", "1,3", "--copies", "2", "--no-collate", "--duplex", "short" }, "2",
            "separate-documents-uncollated-copies", "two-sided-short-edge", { pages[0], pages[2] } },
        // Collated copies by default, both sides as the queue has it (one).
        { {}, "1", "separate-documents-collated-copies", "one-sided", pages },
        // Each collated copy of one page printed on both sides starts on a sheet of its own.
        { { "--copies", "2", "--collate", "--pages", "3-", "--duplex", "long" }, "1",
            "separate-documents-collated-copies", "two-sided-long-edge", { pages[2], "", pages[2], "" } },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Options.join(' ').toStdString());
        const TResult r
            = Tool(QStringList { log, QStringLiteral("--print"), QStringLiteral("Laser") } + c.Options);
        ASSERT_EQ(r.Status, 0) << r.Err.toStdString();
        ASSERT_TRUE(r.Out.contains(QRegularExpression(QStringLiteral("^Laser-\\d+\\n$"))))
            << r.Out.toStdString();
        const QMap<QString, QString> job = Server->Job(r.Out.trimmed());
        EXPECT_EQ(job.value("job-state"), "completed");
        EXPECT_EQ(job.value("copies"), c.Copies);
        EXPECT_EQ(job.value("multiple-document-handling"), c.Handling);
        EXPECT_EQ(job.value("sides"), c.Sides);
        EXPECT_EQ(job.value("media"), "iso_a4_210x297mm");
        EXPECT_EQ(PdfPageTexts(Server->DeviceFile(QStringLiteral("Laser"))), c.Document);
    }
}

TEST_F(PrintCommandTest, RefusalsAreClearMessagesWithStatusOneAndNoJob)
{
    const QString log = MakeLog(80);
    struct TCase {
        QStringList Options;
        const char* Message;
    };
    const TCase cases[] = {
        { { "--print", "Nope" }, "There is no printer \"Nope\"" },
        { { "--print", "Laser", "--pages", "1x" }, "\"1x\" is not a page range such as 1,3-5" },
        { { "--print", "Laser", "--pages", "7-9" }, "The report has no pages 7-9 (it has 3)" },
        { { "--print", "Laser", "--copies", "0" }, "--copies takes a number from 1 to 1000, not \"0\"" },
        { { "--print", "Laser", "--duplex", "both" }, "--duplex takes none, long or short, not \"both\"" },
        { { "--print", "Laser", "--collate", "--no-collate" },
            "--collate and --no-collate exclude each other" },
        { { "--copies", "2" }, "--pages, --copies, --collate and --duplex go with --print" },
        { { "--print" }, "--print needs a value" },
    };
    const int before = Server->JobCount();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Options.join(' ').toStdString());
        const TResult r = Tool(QStringList { log } + c.Options);
        EXPECT_EQ(r.Status, 1);
        EXPECT_TRUE(r.Out.isEmpty()) << r.Out.toStdString();
        EXPECT_TRUE(r.Err.contains(QStringLiteral("pelmora-tool prepare: ") + QString::fromUtf8(c.Message)))
            << r.Err.toStdString();
    }
    EXPECT_EQ(Server->JobCount(), before);
}

TEST_F(PrintCommandTest, AStoppedServerIsNamed)
{
    const QString log = MakeLog(5);
    TCupsServer own;
    ASSERT_TRUE(own.Error().isEmpty()) << own.Error().toStdString();
    ASSERT_TRUE(own.AddQueue(QStringLiteral("Office")).isEmpty());
    own.Stop();
    const TResult r = Tool({ log, QStringLiteral("--print"), QStringLiteral("Office") });
    EXPECT_EQ(r.Status, 1);
    EXPECT_TRUE(r.Out.isEmpty());
    EXPECT_TRUE(r.Err.contains(
        QStringLiteral("pelmora-tool prepare: Cannot reach the print server at ") + own.Socket()))
        << r.Err.toStdString();
}

} // namespace
