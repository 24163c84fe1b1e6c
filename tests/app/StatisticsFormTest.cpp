// The statistics window opened from the main window over the small log with
// known figures: the table per car, the chart's series (empty months as
// zero, the undated entry left out), the top parts, the choices of car,
// grouping and period, the value under the mouse, saving the chart and the
// failures that reach the user as an error box.
#include "StatisticsForm.h"
#include "AppFixture.h"
#include "PreviewWatch.h"
#include "rpClass.h"
#include "rpPreview.h"
#include "rpPreviewForm.h"
#include "rpPreviewPages.h"
#include "stats_log.h"

#include <QAbstractBarSeries>
#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

class StatisticsFormTest : public AppFixture {
protected:
    std::unique_ptr<TForm1> Form;
    TStatisticsForm* Stats = nullptr;

    void SetUp() override
    {
        Configure(MakeStatsLog(Dir));
        WriteBytes(CarList(), "Lada\r\n");
        Form = Start();
        ASSERT_TRUE(Form);
        // The main window's 32-bit total cannot hold this log's sum; it says
        // so at start-up, while the statistics count it in 64 bits.
        ASSERT_EQ(Dialogs.MessageTexts().size(), 1);
        EXPECT_TRUE(Dialogs.MessageTexts()[0].contains("за пределы допустимого диапазона"));
        Dialogs.Clear();
        Form->show();
        OpenStatistics();
    }
    void OpenStatistics()
    {
        QTest::mouseClick(Form->SpeedButton8, Qt::LeftButton);
        Stats = Form->StatisticsForm;
        ASSERT_TRUE(Stats);
        ASSERT_TRUE(Stats->isVisible());
    }
    static QStringList Row(const QTableWidget* grid, int row)
    {
        QStringList texts;
        for (int column = 0; column < grid->columnCount(); ++column)
            texts << (grid->item(row, column) ? grid->item(row, column)->text() : QStringLiteral("<none>"));
        return texts;
    }
    static QStringList Rows(const QTableWidget* grid)
    {
        QStringList rows;
        for (int row = 0; row < grid->rowCount(); ++row)
            rows << Row(grid, row).join(QLatin1Char('|'));
        return rows;
    }
    QStringList Categories() const
    {
        const auto axes = Stats->ChartView1->chart()->axes(Qt::Horizontal);
        return axes.isEmpty() ? QStringList() : static_cast<QBarCategoryAxis*>(axes.first())->categories();
    }
    // "label: v1 v2 ..." per bar set.
    QStringList Sets() const
    {
        QStringList sets;
        for (QBarSet* set : Stats->Series()->barSets()) {
            QStringList values;
            for (int i = 0; i < set->count(); ++i)
                values << QString::number(qint64(set->at(i)));
            sets << set->label() + ": " + values.join(' ');
        }
        return sets;
    }
    // Chooses an item of a closed combo box with the keyboard, as a user does.
    static void ChooseWithKeys(QComboBox* combo, int index)
    {
        combo->setFocus();
        while (combo->currentIndex() < index)
            QTest::keyClick(combo, Qt::Key_Down);
        while (combo->currentIndex() > index)
            QTest::keyClick(combo, Qt::Key_Up);
    }
};

QString Zeros(int n)
{
    return QStringList(n, QStringLiteral("0")).join(' ');
}

} // namespace

TEST_F(StatisticsFormTest, ShowsTheWholeLogPerCarInTablesAndChart)
{
    EXPECT_EQ(Stats->windowTitle(), "Статистика");
    QStringList cars;
    for (int i = 0; i < Stats->ComboBox1->count(); ++i)
        cars << Stats->ComboBox1->itemText(i);
    EXPECT_EQ(cars, (QStringList { "Все автомобили", StatsNiva, StatsVolga }));

    const QStringList headings
        = { "Автомобиль", "Записей", "без даты", "Сумма", "Пробег, км", "На 1000 км", "В среднем за месяц" };
    for (int c = 0; c < headings.size(); ++c)
        EXPECT_EQ(Stats->StringGrid1->horizontalHeaderItem(c)->text(), headings[c]);
    // 24 months from January 2024 to December 2025; the undated 500 counts in
    // the total and under "без даты" but not in the average or the chart.
    EXPECT_EQ(Rows(Stats->StringGrid1),
        (QStringList { StatsNiva + "|4|1|4000002000|2000|2000001000.00|166666729.17",
            StatsVolga + "|3|0|704|3|234666.67|29.33" }));
    EXPECT_EQ(Rows(Stats->StringGrid2),
        (QStringList {
            "Масло & фильтр|3|2000002200", "Шины <зима>|1|2000000000", "Мойка|1|500", "Свечи|2|4" }));

    const QStringList months = Categories();
    ASSERT_EQ(months.size(), 24);
    EXPECT_EQ(months.first(), "2024-01");
    EXPECT_EQ(months[2], "2024-03") << "an empty month keeps its place";
    EXPECT_EQ(months.last(), "2025-12");
    EXPECT_EQ(Sets(),
        (QStringList { StatsNiva + ": 2000001500 0 0 2000000000 " + Zeros(20),
            StatsVolga + ": 0 700 " + Zeros(10) + " 2 " + Zeros(10) + " 2" }));
    EXPECT_TRUE(Stats->ChartView1->chart()->legend()->isVisible()) << "one colour per car needs a legend";
    EXPECT_TRUE(Dialogs.Messages().empty()) << Dialogs.MessageTexts().join('|').toStdString();
}

TEST_F(StatisticsFormTest, CarGroupingAndPeriodChoicesRecount)
{
    // One car: its own 23 months from February 2024 to December 2025.
    ChooseWithKeys(Stats->ComboBox1, 2);
    EXPECT_EQ(Rows(Stats->StringGrid1), QStringList { StatsVolga + "|3|0|704|3|234666.67|30.61" });
    EXPECT_EQ(Stats->Series()->barSets().size(), 1);
    EXPECT_FALSE(Stats->ChartView1->chart()->legend()->isVisible());

    ChooseWithKeys(Stats->ComboBox1, 0);
    ChooseWithKeys(Stats->ComboBox2, 1);
    EXPECT_EQ(Categories(), (QStringList { "2024", "2025" }));
    EXPECT_EQ(Sets(), (QStringList { StatsNiva + ": 4000001500 0", StatsVolga + ": 700 4" }));

    // A period leaves out the entry without a date, so "без даты" drops to 0,
    // and the average runs over the period's own three months.
    Stats->DateTimePicker1->setDate(QDate(2024, 1, 1));
    Stats->DateTimePicker2->setDate(QDate(2024, 3, 31));
    QTest::mouseClick(Stats->CheckBox1, Qt::LeftButton);
    ASSERT_TRUE(Stats->CheckBox1->isChecked());
    EXPECT_TRUE(Stats->DateTimePicker1->isEnabled());
    EXPECT_EQ(Rows(Stats->StringGrid1),
        (QStringList { StatsNiva + "|2|0|2000001500|500|4000003000.00|666667166.67",
            StatsVolga + "|1|0|700|0|-|233.33" }));
    ChooseWithKeys(Stats->ComboBox2, 0);
    EXPECT_EQ(Categories(), (QStringList { "2024-01", "2024-02", "2024-03" }));

    // An end before the start holds nothing and says why.
    Stats->DateTimePicker2->setDate(QDate(2023, 12, 31));
    EXPECT_EQ(Stats->StringGrid1->rowCount(), 0);
    EXPECT_EQ(Stats->Label2->text(), "Конец периода раньше его начала");
    EXPECT_TRUE(Dialogs.Messages().empty()) << Dialogs.MessageTexts().join('|').toStdString();
}

TEST_F(StatisticsFormTest, TheValueUnderTheMouseIsShown)
{
    Stats->resize(1100, 640);
    QApplication::processEvents();
    // The middle of the Niva's January bar, two thousand million high.
    const QPointF value(0, 1e9);
    const QPointF scene = Stats->ChartView1->chart()->mapToPosition(value, Stats->Series());
    const QPoint at = Stats->ChartView1->mapFromScene(scene);
    QTest::mouseMove(Stats->ChartView1->viewport(), QPoint(1, 1));
    QTest::mouseMove(Stats->ChartView1->viewport(), at);
    QApplication::processEvents();
    EXPECT_EQ(Stats->Label2->text(), "2024-01, " + StatsNiva + ": 2000001500");
    // Leaving the bar clears the value.
    QTest::mouseMove(Stats->ChartView1->viewport(), QPoint(1, 1));
    QApplication::processEvents();
    EXPECT_EQ(Stats->Label2->text(), "");
}

TEST_F(StatisticsFormTest, SavesTheChartAsPngOrSvgAndRefusesOtherNames)
{
    const QString png = File("chart.png"), svg = File("chart.svg"), other = File("chart.txt");
    Dialogs.QueueFile(png);
    QTest::mouseClick(Stats->Button1, Qt::LeftButton);
    ASSERT_EQ(Dialogs.FileDialogs().size(), 1u);
    EXPECT_EQ(Dialogs.FileDialogs()[0].Kind, TFileDialogKind::Save);
    EXPECT_EQ(Dialogs.FileDialogs()[0].FilterPattern, "*.png *.svg");
    const QImage image(png);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), Stats->ChartView1->viewport()->size());

    Dialogs.QueueFile(svg);
    QTest::mouseClick(Stats->Button1, Qt::LeftButton);
    const QByteArray bytes = ReadBytes(svg);
    EXPECT_TRUE(bytes.contains("<svg")) << bytes.left(200).toStdString();
    EXPECT_TRUE(bytes.contains("2024-01")) << "the axis texts are in the drawing";

    // Saving the same name again replaces the file.
    Dialogs.QueueFile(png);
    QTest::mouseClick(Stats->Button1, Qt::LeftButton);
    EXPECT_FALSE(QImage(png).isNull());

    Dialogs.QueueFile(std::nullopt);
    QTest::mouseClick(Stats->Button1, Qt::LeftButton);
    EXPECT_TRUE(Dialogs.Messages().empty()) << Dialogs.MessageTexts().join('|').toStdString();

    Dialogs.QueueFile(other);
    QTest::mouseClick(Stats->Button1, Qt::LeftButton);
    Dialogs.QueueFile(File("no such folder/chart.png"));
    QTest::mouseClick(Stats->Button1, Qt::LeftButton);
    const QStringList texts = Dialogs.MessageTexts();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts[0].contains("PNG или SVG")) << texts[0].toStdString();
    EXPECT_TRUE(texts[1].contains("Не удалось сохранить файл")) << texts[1].toStdString();
    EXPECT_FALSE(QFile::exists(other));
    EXPECT_FALSE(QFile::exists(File("no such folder/chart.png")));
}

TEST_F(StatisticsFormTest, OpeningAgainReadsTheLogAfreshInTheSameWindow)
{
    ChooseWithKeys(Stats->ComboBox1, 2);
    {
        const auto table = OpenExpenseLog(Form->ADOTable1->DatabaseFile());
        table->Insert();
        for (const auto& [field, text] : std::initializer_list<std::pair<const char*, QString>> {
                 { "car", StatsVolga }, { "partname", "Свечи" }, { "jobdate", "05.05.2025" },
                 { "mileage", "50001" }, { "descr", "" }, { "price", "10" } })
            table->SetText(QString::fromLatin1(field), text);
        table->Post();
    }
    TStatisticsForm* first = Stats;
    OpenStatistics();
    EXPECT_EQ(Stats, first);
    EXPECT_EQ(Stats->ComboBox1->currentText(), StatsVolga) << "the chosen car stays chosen";
    EXPECT_EQ(Rows(Stats->StringGrid1), QStringList { StatsVolga + "|4|0|714|3|238000.00|31.04" });

    // A log that went away: the error box, and the window keeps what it showed.
    ASSERT_TRUE(QFile::remove(Form->ADOTable1->DatabaseFile()));
    QTest::mouseClick(Form->SpeedButton8, Qt::LeftButton);
    ASSERT_EQ(Dialogs.Messages().size(), 1u);
    EXPECT_EQ(Dialogs.Messages()[0].Icon, TMsgIcon::Error);
    EXPECT_EQ(Stats->StringGrid1->rowCount(), 1);
}

TEST_F(StatisticsFormTest, PrintOpensTheStatisticsReportInThePreview)
{
    rpInstallPreview(Test.Services);
    const QString status = PreviewStatusAfter([&] { QTest::mouseClick(Stats->Button2, Qt::LeftButton); });
    TrpReport::SetShowPreview(nullptr);
    EXPECT_EQ(status, "Page 1 of 1");
    EXPECT_TRUE(Dialogs.Messages().empty()) << Dialogs.MessageTexts().join('|').toStdString();
}
