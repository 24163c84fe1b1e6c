// Report templates as files through pelmora-tool: the built-in templates
// written by `template`, prepared back through `prepare --template`; the
// report by car and month (`--report cars`) over logs with known totals;
// and template files that cannot be used, each ending in a message that
// names what is wrong, exit status 1 and nothing written.
#include "DbConnection.h"
#include "expense_log.h"
#include "tool_log.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using TResult = TToolRun;

struct TRow {
    QString Car, Part, Date;
    int Mileage;
    QString Descr;
    int Price;
};

class TemplateCommandTest : public ::testing::Test {
protected:
    QTemporaryDir Dir;

    static TResult Run(const QStringList& Args) { return RunTool(Args); }

    QString MakeLog(const std::vector<TRow>& Rows) const
    {
        const QString path = Dir.filePath(QStringLiteral("журнал.mdb"));
        CreateExpenseLogFile(path);
        FillExpenseLog(path, int(Rows.size()), [&](int N) {
            const TRow& r = Rows[N - 1];
            return TExpenseRow { r.Car, r.Part, r.Date, r.Mileage, TDbValue::Text(r.Descr), r.Price };
        });
        return path;
    }

    QString WriteFile(const QString& Name, const QByteArray& Bytes) const
    {
        const QString path = Dir.filePath(Name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Bytes);
        return path;
    }

    // The dump as "BAND: text | text", one line per band, memo texts only,
    // pages as "page N".
    static QStringList Bands(const QString& Dump)
    {
        QStringList r;
        for (const QString& line : Dump.split(u'\n', Qt::SkipEmptyParts)) {
            const QStringList f = line.split(u'\t');
            if (f[0] == QLatin1String("page"))
                r << QStringLiteral("page ") + f[1];
            else if (f[0] == QLatin1String("band"))
                r << f[1] + u':';
            else if (f[0] == QLatin1String("memo"))
                r.last() += (r.last().endsWith(u':') ? QStringLiteral(" ") : QStringLiteral(" | ")) + f[2];
        }
        return r;
    }
};

} // namespace

TEST_F(TemplateCommandTest, AWrittenTemplatePreparesExactlyAsTheBuiltInReport)
{
    const QString log
        = MakeToolLog(Dir, 100, [](int N) { return QStringLiteral("Деталь № %1 & <\"к\">").arg(N); });
    for (const QString& report : { QStringLiteral("expenses"), QStringLiteral("cars") }) {
        SCOPED_TRACE(report.toStdString());
        const TResult written = Run({ "template", "--report", report });
        ASSERT_EQ(written.Status, 0) << written.Err.toStdString();
        ASSERT_TRUE(written.Out.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\""));
        const QString file = WriteFile(report + QStringLiteral(".xml"), written.Out);
        // The grid's sort does not reorder the cars report: it asks its own order.
        const TResult builtIn = Run({ "prepare", log, "--report", report, "--sort", "price" });
        ASSERT_EQ(builtIn.Status, 0) << builtIn.Err.toStdString();
        const TResult fromFile = Run({ "prepare", log, "--template", file, "--sort", "price" });
        ASSERT_EQ(fromFile.Status, 0) << fromFile.Err.toStdString();
        EXPECT_EQ(fromFile.Out, builtIn.Out);
        EXPECT_TRUE(builtIn.Text().contains(QStringLiteral("Деталь № 7 & <\"к\">")));
    }
    EXPECT_EQ(Run({ "template" }).Out, Run({ "template", "--report", "expenses" }).Out) << "the default";
}

TEST_F(TemplateCommandTest, ReportByCarAndMonthGroupsAndTotals)
{
    const QString lada = QStringLiteral("Лада «Калина» № 2");
    const QString gazel = QStringLiteral("Газель \"Next\" & <прицеп>");
    const QString vaz = QStringLiteral("ВАЗ-2107");
    // Written in no useful order: the report orders by car, date, id.
    const QString log = MakeLog({
        { lada, "Масло", "15.03.2024", 100, "5W-40", 1500 },
        { gazel, "Шины", "02.03.2024", 50, "зимние", 8000 },
        { lada, "Фильтр", "01.02.2024", 90, "", 500 },
        { lada, "Свечи", "вчера", 95, "", 300 },
        { vaz, "Ремонт", "20.03.2024", 10, "", 2000 },
        { lada, "Антифриз", "28.03.2024", 110, "", 700 },
        { gazel, "Тормоза", "10.04.2024", 60, "", 4000 },
        { lada, "Щетки", "15.03.2024", 101, "", 200 },
    });
    const TResult r = Run({ "prepare", log, "--report", "cars", "--sort", "price", "--desc" });
    ASSERT_EQ(r.Status, 0) << r.Err.toStdString();
    EXPECT_EQ(Bands(r.Text()),
        QStringList({
            "page 1",
            "ReportTitle1: Расходы по автомобилям",
            "PageHeader1: Дата | Запчасть или работа | Описание | Пробег | Цена",
            "GroupHeader1: ВАЗ-2107",
            "GroupHeader2: март 2024",
            "MasterData1: 20.03.2024 | Ремонт |  | 10 | 2000",
            "GroupFooter2: Итого за месяц | 2000",
            "GroupFooter1: Итого по автомобилю (записей: 1) | 2000",
            "GroupHeader1: " + gazel,
            "GroupHeader2: март 2024",
            "MasterData1: 02.03.2024 | Шины | зимние | 50 | 8000",
            "GroupFooter2: Итого за месяц | 8000",
            "GroupHeader2: апрель 2024",
            "MasterData1: 10.04.2024 | Тормоза |  | 60 | 4000",
            "GroupFooter2: Итого за месяц | 4000",
            "GroupFooter1: Итого по автомобилю (записей: 2) | 12000",
            "GroupHeader1: " + lada,
            "GroupHeader2: февраль 2024",
            "MasterData1: 01.02.2024 | Фильтр |  | 90 | 500",
            "GroupFooter2: Итого за месяц | 500",
            "GroupHeader2: март 2024",
            "MasterData1: 15.03.2024 | Масло | 5W-40 | 100 | 1500",
            "MasterData1: 15.03.2024 | Щетки |  | 101 | 200",
            "MasterData1: 28.03.2024 | Антифриз |  | 110 | 700",
            "GroupFooter2: Итого за месяц | 2400",
            "GroupHeader2: без даты",
            "MasterData1: вчера | Свечи |  | 95 | 300",
            "GroupFooter2: Итого за месяц | 300",
            "GroupFooter1: Итого по автомобилю (записей: 5) | 3200",
            "ReportSummary1: Итого по всем автомобилям | 17200",
            "PageFooter1: Страница 1 из 1",
        }));

    // The grid's filter applies: one car only.
    const TResult one = Run({ "prepare", log, "--report", "cars", "--car", vaz });
    ASSERT_EQ(one.Status, 0) << one.Err.toStdString();
    EXPECT_TRUE(one.Text().contains(QStringLiteral("memo\tMemo14\t2000\n")));
    EXPECT_EQ(Bands(one.Text()).filter(QStringLiteral("GroupHeader1:")).size(), 1);
}

TEST_F(TemplateCommandTest, ReportByCarAndMonthNumbersItsPagesOfTheTotal)
{
    std::vector<TRow> rows;
    for (int n = 0; n < 90; ++n)
        rows.push_back({ "Лада", QStringLiteral("Работа %1").arg(n),
            QDate(2024, 1, 1).addDays(n * 3).toString(QStringLiteral("dd.MM.yyyy")), n, "", 10 });
    const TResult r = Run({ "prepare", MakeLog(rows), "--report", "cars" });
    ASSERT_EQ(r.Status, 0) << r.Err.toStdString();
    const QStringList bands = Bands(r.Text());
    ASSERT_EQ(bands.filter(QRegularExpression("^page ")).size(), 3);
    EXPECT_EQ(bands.filter(QStringLiteral("PageFooter1:")),
        QStringList({ "PageFooter1: Страница 1 из 3", "PageFooter1: Страница 2 из 3",
            "PageFooter1: Страница 3 из 3" }));
    EXPECT_EQ(bands.filter(QStringLiteral("PageHeader1:")).size(), 3) << "column titles on every page";
    EXPECT_EQ(bands.filter(QStringLiteral("ReportSummary1:")),
        QStringList({ "ReportSummary1: Итого по всем автомобилям | 900" }));
    EXPECT_EQ(bands.filter(QStringLiteral("MasterData1:")).size(), 90);
}

TEST_F(TemplateCommandTest, UnusableTemplatesEndWithAMessageAndWriteNothing)
{
    const QString log = MakeToolLog(Dir, 3, [](int N) { return QStringLiteral("Part %1").arg(N); });
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>\n";
    const QByteArray page = "<TrpReportPage Name=\"Page1\"/>";
    const TResult saved = Run({ "prepare", log, "--save", Dir.filePath("good.rpd") });
    ASSERT_EQ(saved.Status, 0);
    QFile rpd(Dir.filePath("good.rpd"));
    ASSERT_TRUE(rpd.open(QIODevice::ReadOnly));
    struct Case {
        const char* Name;
        QByteArray Bytes; // empty: no file at all
        const char* Message;
    } cases[] = {
        { "missing file", {}, "cannot be read" },
        { "empty file", " ", "not a readable XML document (Invalid file format)" },
        { "not XML", "Лада № 1 & <ВАЗ", "not a readable XML document (Invalid file format)" },
        { "cut off inside a tag", head + "<TrpReport><TrpReportPage Name=\"P", "Invalid file format" },
        { "a prepared report", rpd.readAll(), "its root element is <preparedreport>, not <TrpReport>" },
        { "unknown class", head + "<TrpReport>" + page + "<TrpRocket Name=\"R1\"/></TrpReport>",
            "Cannot find class TrpRocket" },
        { "bad number", head + "<TrpReport><TrpReportPage Name=\"Page1\" LeftMargin=\"десять\"/></TrpReport>",
            "десять" },
        { "no report page", head + "<TrpReport/>", "it has no report page" },
        { "an order of no column",
            head + "<TrpReport><Variables><item Name=\"RowOrder\" Value=\"'цвет ASC'\"/></Variables>" + page
                + "</TrpReport>",
            "its RowOrder 'цвет ASC' cannot be used" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString file = Dir.filePath(QStringLiteral("шаблон «%1».xml").arg(QLatin1String(c.Name)));
        if (!c.Bytes.isEmpty())
            WriteFile(QStringLiteral("шаблон «%1».xml").arg(QLatin1String(c.Name)), c.Bytes);
        const QString out = Dir.filePath(QStringLiteral("out.rpd"));
        const TResult r = Run({ "prepare", log, "--template", file, "--save", out });
        EXPECT_EQ(r.Status, 1);
        EXPECT_TRUE(r.Err.contains(QStringLiteral("Template \"%1\"").arg(file))) << r.Err.toStdString();
        EXPECT_TRUE(r.Err.contains(QString::fromUtf8(c.Message))) << r.Err.toStdString();
        EXPECT_FALSE(QFile::exists(out));
    }

    struct Usage {
        QStringList Args;
        const char* Message;
    } usages[] = {
        { { "prepare", log, "--report", "trucks" }, "unknown report 'trucks' (expenses, cars)" },
        { { "prepare", log, "--report", "cars", "--template", "a.xml" }, "cannot be combined" },
        { { "prepare", log, "--template" }, "--template needs a value" },
        { { "template", "--report", "trucks" }, "unknown report 'trucks'" },
        { { "template", "extra" }, "unexpected argument 'extra'" },
    };
    for (const Usage& u : usages) {
        SCOPED_TRACE(u.Args.join(u' ').toStdString());
        const TResult r = Run(u.Args);
        EXPECT_EQ(r.Status, 1);
        EXPECT_TRUE(r.Out.isEmpty());
        EXPECT_TRUE(r.Err.contains(QLatin1String(u.Message))) << r.Err.toStdString();
    }
}
