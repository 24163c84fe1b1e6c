// The print button: the expense report over the rows in view, shown in the
// preview window; the grid follows the walk; no table, no preview.
#include "AppFixture.h"
#include "DbTable.h"
#include "ExpenseGridModel.h"
#include "PreviewWatch.h"
#include "Unit1.h"
#include "rpClass.h"
#include "rpCustomPreviewPages.h"
#include "rpPreview.h"
#include "rpPreviewForm.h"
#include "rpPreviewPages.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace {

class PrintCommandTest : public AppFixture {
protected:
    std::unique_ptr<TForm1> Form;

    void SetUp() override { rpInstallPreview(Test.Services); }
    void TearDown() override { TrpReport::SetShowPreview(nullptr); }

    void StartWith(const std::vector<TRow>& rows)
    {
        const QString database = MakeDatabase("log.mdb", rows);
        Configure(database);
        WriteBytes(CarList(), "Lada\r\nVolga\r\n");
        Form = Start();
        ASSERT_TRUE(Form);
    }
    // Presses the print button; returns the first status panel of the
    // preview window that opened ("" when none did), closing it with Esc.
    // While the window shows, Use gets to work with it.
    // Trigger starts printing (the button's click when none is given).
    QString Print(
        const std::function<void(TrpPreviewForm*)>& Use = {}, const std::function<void()>& Trigger = {})
    {
        return PreviewStatusAfter(
            Trigger ? Trigger : [this] { Form->SpeedButton2->click(); }, Use);
    }
    // Opens the print button's menu with a right click and clicks the
    // entry with that text.
    void ChooseFromMenu(const QString& Text)
    {
        const QPoint at(5, 5);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, Form->SpeedButton2->mapToGlobal(at));
        QApplication::sendEvent(Form->SpeedButton2, &event);
        QMenu* menu = Form->PopupMenu2;
        ASSERT_TRUE(menu->isVisible());
        for (QAction* action : menu->actions())
            if (action->text() == Text) {
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                return;
            }
        ADD_FAILURE() << "no menu entry " << Text.toStdString();
    }
    // The texts of the memo Name on every page of the other report, as drawn.
    QStringList OtherReportTexts(const QString& Name)
    {
        QStringList texts;
        TrpCustomPreviewPages* pages = Form->rpReport2->PreviewPages();
        for (int i = 0; i < pages->Count(); ++i)
            for (TrpComponent* c : pages->GetPage(i)->AllObjects())
                if (auto* memo = dynamic_cast<TrpMemoView*>(c); memo && memo->Name() == Name) {
                    memo->TotalPages = pages->Count(); // as drawing fills in [TotalPages#]
                    texts << memo->GetComponentText().trimmed();
                }
        return texts;
    }
    // The car texts printed on page Index.
    QStringList CarsOnPage(int Index)
    {
        QStringList cars;
        TrpReportPage* page = Form->rpReport1->PreviewPages()->GetPage(Index);
        for (TrpComponent* c : page->AllObjects())
            if (auto* memo = dynamic_cast<TrpMemoView*>(c);
                memo && memo->Name() == QStringLiteral("rpDBDataset1car"))
                cars << memo->Text().trimmed();
        return cars;
    }
};

TEST_F(PrintCommandTest, EmptyLogGivesOnePage)
{
    StartWith({});
    EXPECT_EQ(Print(), QStringLiteral("Page 1 of 1"));
    EXPECT_EQ(Form->rpReport1->PreviewPages()->Count(), 1);
    EXPECT_TRUE(Dialogs.Messages().empty()) << Dialogs.MessageTexts().join('|').toStdString();
    // The window let go of the report when it closed.
    EXPECT_EQ(Form->rpReport1->Preview(), nullptr);
}

TEST_F(PrintCommandTest, FilteredLogPrintsOnlyTheRowsInViewAndTheGridEndsOnTheLast)
{
    std::vector<TRow> rows;
    for (int i = 0; i < 50; ++i)
        rows.push_back({ i % 2 ? "Volga" : "Lada", QStringLiteral("part %1").arg(i), "01.02.2023", "100", "",
            QString::number(i) });
    StartWith(rows);
    Form->ComboBox2->setEditText("Volga");
    Form->ComboBox2Change();
    const QString totalBefore = Form->Edit2->property("text").toString();
    // 25 Volga rows fit on the first page.
    EXPECT_EQ(Print(), QStringLiteral("Page 1 of 1"));
    const QStringList cars = CarsOnPage(0);
    EXPECT_EQ(cars.size(), 25);
    EXPECT_EQ(cars.count(QStringLiteral("Volga")), 25);
    // The walk left the table, and the grid, on the last row in view.
    EXPECT_TRUE(
        Form->ADOTable1->Eof() || Form->DataSource1->CurrentRow() == Form->DataSource1->rowCount() - 1);
    EXPECT_EQ(Form->DBGrid1->currentIndex().row(), Form->DataSource1->rowCount() - 1);
}

TEST_F(PrintCommandTest, ManyRowsMakeSeveralPages)
{
    std::vector<TRow> rows;
    for (int i = 0; i < 100; ++i)
        rows.push_back({ "Lada", QStringLiteral("part %1").arg(i), "01.02.2023", "100", "", "1" });
    StartWith(rows);
    // 36 rows on the first page, 41 on the next: 100 rows make 3 pages.
    EXPECT_EQ(Print(), QStringLiteral("Page 1 of 3"));
}

TEST_F(PrintCommandTest, SecondPrintWhilePreparingIsIgnored)
{
    std::vector<TRow> rows;
    for (int i = 0; i < 2000; ++i)
        rows.push_back({ "Лада \"Нива\" № 1", QStringLiteral("деталь %1 & <ремень>").arg(i), "01.02.2023",
            "100", "", "1" });
    StartWith(rows);
    // The report handles window events while it prepares: the user clicks
    // the print button again then.
    bool clickedWhilePreparing = false, enabledWhilePreparing = true;
    QTimer again;
    again.setInterval(0);
    QObject::connect(&again, &QTimer::timeout, [&] {
        if (!Form->rpReport1->Preparing() || clickedWhilePreparing)
            return;
        clickedWhilePreparing = true;
        enabledWhilePreparing = Form->SpeedButton2->isEnabled();
        QTest::mouseClick(Form->SpeedButton2, Qt::LeftButton);
        // The same request by any other way in (a shortcut) is ignored too.
        Form->SpeedButton2Click();
    });
    again.start();
    int windows = 0;
    EXPECT_EQ(Print([&](TrpPreviewForm*) { ++windows; }), QStringLiteral("Page 1 of 49"));
    again.stop();
    EXPECT_TRUE(clickedWhilePreparing);
    EXPECT_FALSE(enabledWhilePreparing);
    EXPECT_EQ(windows, 1);
    EXPECT_TRUE(Form->SpeedButton2->isEnabled());
    EXPECT_TRUE(Dialogs.Messages().empty()) << Dialogs.MessageTexts().join('|').toStdString();
    // And a print after it opens the preview again.
    EXPECT_TRUE(Print().startsWith(QStringLiteral("Page 1 of "))) << "no preview";
}

TEST_F(PrintCommandTest, RefreshPreparesAgainKeepingThePageOrGoingToTheLast)
{
    std::vector<TRow> rows;
    for (int i = 0; i < 100; ++i)
        rows.push_back({ i < 90 ? "Lada" : "Volga", QStringLiteral("part %1").arg(i), "01.02.2023", "100", "",
            QString::number(i) });
    StartWith(rows);
    int keptPage = 0, keptCount = 0, fewerPage = 0, fewerCount = 0;
    QStringList carsAfter;
    const QString status = Print([&](TrpPreviewForm* form) {
        TrpPreview* preview = form->Preview();
        preview->SetPageNo(2);
        preview->RefreshReport();
        keptPage = preview->PageNo();
        keptCount = preview->PageCount();
        // The rows in view shrink to ten: one page, so the control goes to it.
        preview->SetPageNo(3);
        Form->ComboBox2->setEditText("Volga");
        Form->ComboBox2Change();
        preview->RefreshReport();
        fewerPage = preview->PageNo();
        fewerCount = preview->PageCount();
        carsAfter = CarsOnPage(0);
    });
    EXPECT_EQ(keptCount, 3);
    EXPECT_EQ(keptPage, 2);
    EXPECT_EQ(fewerCount, 1);
    EXPECT_EQ(fewerPage, 1);
    EXPECT_EQ(status, QStringLiteral("Page 1 of 1"));
    EXPECT_EQ(carsAfter, QStringList(10, QStringLiteral("Volga")));
    EXPECT_TRUE(Dialogs.Messages().empty()) << Dialogs.MessageTexts().join('|').toStdString();
}

TEST_F(PrintCommandTest, NoTableOpenShowsTheErrorAndNoPreview)
{
    StartWith({});
    Form->ADOTable1->Close();
    Form->ADOTable1->SetDatabaseFile(File(QStringLiteral("missing/none.mdb")));
    Dialogs.Clear();
    EXPECT_EQ(Print(), QString());
    ASSERT_EQ(Dialogs.Messages().size(), 1u);
    EXPECT_EQ(Dialogs.Messages()[0].Caption, QStringLiteral("Pelmora"));
    EXPECT_EQ(Dialogs.Messages()[0].Icon, TMsgIcon::Error);
}

// A right click on the print button offers the other reports and template
// files; they print the rows in view in their own order and leave the
// grid's order and current row alone.
TEST_F(PrintCommandTest, TheButtonsMenuPrintsTheOtherReportsAndTemplateFiles)
{
    StartWith({ { "Volga", "Тормоза", "10.04.2024", "60", "", "4000" },
        { "Лада «Калина» № 2 & <к>", "Масло", "15.03.2024", "100", "", "1500" },
        { "Лада «Калина» № 2 & <к>", "Свечи", "вчера", "95", "", "300" },
        { "Volga", "Шины", "02.03.2024", "50", "", "8000" } });
    Form->DBGrid1TitleClick(5); // by price
    const QString sort = Form->ADOTable1->Sort();
    const auto current = Form->ADOTable1->Bookmark();
    Dialogs.Clear();

    for (int time = 0; time < 2; ++time) {
        SCOPED_TRACE(time + 1);
        EXPECT_EQ(Print({}, [&] { ChooseFromMenu(QStringLiteral("Расходы по автомобилям")); }),
            QStringLiteral("Page 1 of 1"));
        EXPECT_EQ(
            OtherReportTexts(QStringLiteral("Memo7")), QStringList({ "Volga", "Лада «Калина» № 2 & <к>" }));
        EXPECT_EQ(OtherReportTexts(QStringLiteral("Memo8")),
            QStringList({ "март 2024", "апрель 2024", "март 2024", "без даты" }));
        EXPECT_EQ(OtherReportTexts(QStringLiteral("Memo14")), QStringList({ "13800" }));
        EXPECT_EQ(OtherReportTexts(QStringLiteral("Memo15")), QStringList({ "Страница 1 из 1" }));
        EXPECT_EQ(Form->ADOTable1->Sort(), sort);
        EXPECT_EQ(Form->ADOTable1->Bookmark(), current);
    }
    EXPECT_TRUE(Dialogs.Messages().empty()) << Dialogs.MessageTexts().join('|').toStdString();

    // A copy of the template the user edited: a heading of its own.
    QFile builtIn(QStringLiteral(":/templates/cars.xml"));
    ASSERT_TRUE(builtIn.open(QIODevice::ReadOnly));
    QByteArray edited = builtIn.readAll();
    edited.replace("Text=\"Расходы по автомобилям\"", "Text=\"ООО &#34;Ромашка&#34; &amp; Co\"");
    WriteBytes(File(QStringLiteral("мой отчет.xml")), edited);
    Dialogs.QueueFile(File(QStringLiteral("мой отчет.xml")));
    EXPECT_EQ(
        Print({}, [&] { ChooseFromMenu(QStringLiteral("Открыть шаблон…")); }), QStringLiteral("Page 1 of 1"));
    EXPECT_EQ(OtherReportTexts(QStringLiteral("Memo1")), QStringList({ "ООО \"Ромашка\" & Co" }));
    ASSERT_EQ(Dialogs.FileDialogs().size(), 1u);
    EXPECT_EQ(Dialogs.FileDialogs()[0].FilterPattern, QStringLiteral("*.xml"));

    // A file that is no template: the error box names it, no preview opens.
    WriteBytes(File(QStringLiteral("list.xml")), "<?xml version=\"1.0\"?><cars/>");
    Dialogs.QueueFile(File(QStringLiteral("list.xml")));
    EXPECT_EQ(Print({}, [&] { ChooseFromMenu(QStringLiteral("Открыть шаблон…")); }), QString());
    ASSERT_EQ(Dialogs.Messages().size(), 1u);
    EXPECT_TRUE(Dialogs.Messages()[0].Text.contains(QStringLiteral("list.xml")));
    EXPECT_TRUE(Dialogs.Messages()[0].Text.contains(QStringLiteral("<cars>")));
    // Cancelling the file dialog prints nothing.
    Dialogs.QueueFile(std::nullopt);
    EXPECT_EQ(Print({}, [&] { ChooseFromMenu(QStringLiteral("Открыть шаблон…")); }), QString());
    EXPECT_EQ(Dialogs.Messages().size(), 1u);
    EXPECT_TRUE(Dialogs.AllAnswersUsed());
}

} // namespace
