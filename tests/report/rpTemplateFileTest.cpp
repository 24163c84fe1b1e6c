// Loading report templates from their stored form: a refused template names
// the file and what is wrong and leaves the report as it was; an accepted
// one is the report the file describes.
#include "rpTemplateFile.h"
#include "rpClass.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray Fixture()
{
    QFile f(QStringLiteral(PELMORA_TEST_DATA_DIR "/template.xml"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

} // namespace

TEST(TemplateFile, ARefusedTemplateLeavesTheReportAsItWas)
{
    TrpReport report;
    rpLoadTemplate(report, Fixture(), QStringLiteral("fixture"));
    const QByteArray before = rpTemplateXml(report);
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>";
    const struct {
        const char* Name;
        QByteArray Xml;
        const char* Message;
    } cases[] = {
        { "an option set before failing",
            head + "<TrpReport EngineOptions.DoublePass=\"True\"><TrpRocket/></TrpReport>",
            "Cannot find class TrpRocket" },
        { "not XML", "Лада № 1", "not a readable XML document" },
        { "foreign root", head + "<preparedreport/>", "its root element is <preparedreport>" },
        // Read far enough to have replaced objects before the error shows.
        { "unknown class late", head + "<TrpReport><TrpReportPage Name=\"P2\"/><TrpNothing/></TrpReport>",
            "Cannot find class TrpNothing" },
        { "no page", head + "<TrpReport ScriptText.Text=\"x\"/>", "it has no report page" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        try {
            rpLoadTemplate(report, c.Xml, QStringLiteral("копия «№ 2».xml"));
            ADD_FAILURE() << "accepted";
        } catch (const TrpTemplateError& e) {
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Template \"копия «№ 2».xml\": ")))
                << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains(QLatin1String(c.Message))) << e.Message().toStdString();
        }
        EXPECT_EQ(rpTemplateXml(report), before);
        EXPECT_NE(report.FindByName(QStringLiteral("Memo1")), nullptr);
    }
}

TEST(TemplateFile, AFileReadsIntoTheReportItDescribes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("шаблон & <копия>.xml"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Fixture());
    file.close();
    TrpReport report;
    rpLoadTemplateFile(report, path);
    auto* memo = dynamic_cast<TrpMemoView*>(report.FindByName(QStringLiteral("Memo2")));
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->Height(), 18.89765L) << "the Extended nearest to the decimal written";
    auto* band = dynamic_cast<TrpBand*>(report.FindByName(QStringLiteral("MasterData1")));
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(band->Height(), 18.89765L) << "written with a decimal comma";
    EXPECT_EQ(report.DataSets().Count(), 1);

    // Its stored form reads back to itself.
    const QByteArray stored = rpTemplateXml(report);
    TrpReport again;
    rpLoadTemplate(again, stored, QStringLiteral("stored"));
    EXPECT_EQ(rpTemplateXml(again), stored);

    EXPECT_THROW(rpLoadTemplateFile(report, dir.filePath(QStringLiteral("нет.xml"))), TrpTemplateError);
    EXPECT_EQ(rpTemplateXml(report), stored);
}

// Loading one template after another gives each as its file describes it:
// an option the second file leaves out is the default, not the first's.
TEST(TemplateFile, NothingOfTheTemplateBeforeStays)
{
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>";
    TrpReport report;
    rpLoadTemplate(report,
        head
            + "<TrpReport EngineOptions.DoublePass=\"True\" ScriptText.Text=\"begin end.\"><TrpReportPage "
              "Name=\"A\"/></TrpReport>",
        QStringLiteral("first"));
    ASSERT_TRUE(report.EngineOptions()->DoublePass());
    rpLoadTemplate(
        report, head + "<TrpReport><TrpReportPage Name=\"B\"/></TrpReport>", QStringLiteral("second"));
    EXPECT_FALSE(report.EngineOptions()->DoublePass());
    EXPECT_EQ(report.ScriptText(), TrpReport().ScriptText());
    EXPECT_EQ(report.FindByName(QStringLiteral("A")), nullptr);
    EXPECT_NE(report.FindByName(QStringLiteral("B")), nullptr);
}

// A paper height edited by hand beside an A4 size code is the page's height.
TEST(TemplateFile, PaperWidthAndHeightWinOverTheSizeCode)
{
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>";
    TrpReport report;
    rpLoadTemplate(report,
        head
            + "<TrpReport><TrpReportPage Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"148\" "
              "PaperSize=\"9\"/></TrpReport>",
        QStringLiteral("A5 landscape by hand"));
    auto* page = dynamic_cast<TrpReportPage*>(report.FindByName(QStringLiteral("Page1")));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->PaperHeight(), 148);
    EXPECT_EQ(page->PaperWidth(), 210);
    // And the stored form says so again.
    TrpReport again;
    rpLoadTemplate(again, rpTemplateXml(report), QStringLiteral("stored"));
    EXPECT_EQ(rpTemplateXml(again), rpTemplateXml(report));
}
