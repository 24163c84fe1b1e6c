// The import dialogue of the main window: the earlier program's Access file
// picked with the path button or in the first-run dialogue is offered for
// import, carried into a new log that the window then opens, and every way
// out that is not a complete import (no, a name that is taken, Cancel in the
// progress window, a file that cannot be read) leaves no new file and the
// window and settings as they were.
#include "AppFixture.h"

#include "ErrorBox.h"
#include "JetImportDialog.h"
#include "MessageBoxes.h"
#include "jet_log.h"

#include <QApplication>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest/QTest>

namespace {

const QString FirstRunText = QStringLiteral("Перед первым запуском программы необходимо создать БД (Yes - "
                                            "создать новую базу, No - указать путь к базе)");

qint64 ExpectedTotal()
{
    qint64 total = 0;
    for (const TExpectedRow& row : ExpectedJetRows())
        total += row[6].IsNull() ? 0 : row[6].AsInteger();
    return total;
}

} // namespace

class JetImportDialogTest : public AppFixture {
protected:
    QString Old() const
    {
        WriteBytes(File("Расходы.mdb"), ReadAll(JetLogFixture()));
        return File("Расходы.mdb");
    }
    QString NewLog() const { return File("Расходы (Pelmora).mdb"); }
    // A started window on an ordinary log with one row.
    std::unique_ptr<TForm1> StartOnLog()
    {
        Configure(MakeDatabase("log.mdb", { { "Лада", "масло", "01.02.2024", "10", "", "42" } }));
        return Start();
    }
    void ExpectUnchanged(TForm1& form) const
    {
        EXPECT_EQ(form.Edit1->text(), File("log.mdb"));
        EXPECT_EQ(IniValue("Path"), File("log.mdb"));
        EXPECT_TRUE(form.ADOTable1->Active());
        EXPECT_EQ(form.Edit2->text(), "42");
        EXPECT_FALSE(QFileInfo::exists(NewLog()));
        EXPECT_EQ(ReadAll(File("Расходы.mdb")), ReadAll(JetLogFixture()));
    }
};

TEST_F(JetImportDialogTest, PathButtonCarriesTheOldLogIntoANewOneAndOpensIt)
{
    auto form = StartOnLog();
    ASSERT_TRUE(form);
    const QString old = Old();
    Dialogs.QueueFile(old);
    Dialogs.QueueAnswer(TMsgResult::Yes);
    Dialogs.QueueFile(NewLog()); // the proposed name, accepted

    QTest::mouseClick(form->SpeedButton1, Qt::LeftButton);

    ASSERT_EQ(Dialogs.Messages().size(), 2u);
    EXPECT_EQ(Dialogs.Messages()[0], ConfirmationRequest(JetImportOfferText(old)));
    EXPECT_EQ(Dialogs.Messages()[1], InformationRequest(JetImportDoneText(283, NewLog())));
    ASSERT_EQ(Dialogs.FileDialogs().size(), 2u);
    const TFileDialogRequest& save = Dialogs.FileDialogs()[1];
    EXPECT_EQ(save.Kind, TFileDialogKind::Save);
    EXPECT_EQ(save.InitialFile, NewLog());
    EXPECT_EQ(save.FilterPattern, "*.mdb");
    EXPECT_TRUE(Dialogs.AllAnswersUsed());

    EXPECT_EQ(form->Edit1->text(), NewLog());
    EXPECT_EQ(IniValue("Path"), NewLog());
    EXPECT_TRUE(form->ADOTable1->Active());
    EXPECT_EQ(form->ADOTable1->RecordCount(), 283);
    EXPECT_EQ(form->Edit2->text(), QString::number(ExpectedTotal()));
    EXPECT_EQ(LogRows(NewLog()), ExpectedJetRows());
    EXPECT_EQ(ReadAll(old), ReadAll(JetLogFixture()));
}

TEST_F(JetImportDialogTest, FirstRunNoWithTheOldLogStartsOnTheNewOne)
{
    const QString old = Old();
    Dialogs.QueueAnswer(TMsgResult::No);
    Dialogs.QueueFile(old);
    Dialogs.QueueAnswer(TMsgResult::Yes);
    Dialogs.QueueFile(File("перенесённый")); // typed without extension

    auto form = Start();
    ASSERT_TRUE(form);
    const QString log = File("перенесённый.mdb");
    EXPECT_EQ(Dialogs.MessageTexts(),
        QStringList({ FirstRunText, JetImportOfferText(old), JetImportDoneText(283, log) }));
    EXPECT_EQ(IniValue("Check"), "0");
    EXPECT_EQ(IniValue("Path"), log);
    EXPECT_EQ(form->Edit1->text(), log);
    EXPECT_EQ(form->ADOTable1->RecordCount(), 283);
    EXPECT_EQ(form->Edit2->text(), QString::number(ExpectedTotal()));
}

TEST_F(JetImportDialogTest, FirstRunNoDecliningTheImportEndsLikeACancel)
{
    Dialogs.QueueAnswer(TMsgResult::No);
    Dialogs.QueueFile(Old());
    Dialogs.QueueAnswer(TMsgResult::No);

    EXPECT_FALSE(Start());
    EXPECT_EQ(Test.Process->TerminateCount(), 1);
    EXPECT_FALSE(QFileInfo::exists(Ini())) << "the first-run dialogue comes back next time";
    EXPECT_FALSE(QFileInfo::exists(NewLog()));
}

// Ways out of the path button's import that change nothing: the window keeps
// its log, the settings keep their path, no new file appears.
TEST_F(JetImportDialogTest, DeclinedOrCancelledImportChangesNothing)
{
    auto form = StartOnLog();
    ASSERT_TRUE(form);
    const QString old = Old();

    // "No" to the offer.
    Dialogs.QueueFile(old);
    Dialogs.QueueAnswer(TMsgResult::No);
    QTest::mouseClick(form->SpeedButton1, Qt::LeftButton);
    EXPECT_EQ(Dialogs.MessageTexts(), QStringList { JetImportOfferText(old) });
    ExpectUnchanged(*form);

    // Cancel in the save dialog, after a name that is taken.
    Dialogs.Clear();
    const QString taken = MakeDatabase("taken.mdb");
    const QByteArray takenBytes = ReadAll(taken);
    Dialogs.QueueFile(old);
    Dialogs.QueueAnswer(TMsgResult::Yes);
    Dialogs.QueueFile(taken);
    Dialogs.QueueFile(std::nullopt);
    QTest::mouseClick(form->SpeedButton1, Qt::LeftButton);
    ASSERT_EQ(Dialogs.Messages().size(), 2u);
    EXPECT_TRUE(Dialogs.Messages()[1].Text.contains(QStringLiteral("уже существует")));
    EXPECT_EQ(ReadAll(taken), takenBytes);
    ExpectUnchanged(*form);
    EXPECT_TRUE(Dialogs.AllAnswersUsed());
}

TEST_F(JetImportDialogTest, CancelInTheProgressWindowHalfWayLeavesNoNewFile)
{
    auto form = StartOnLog();
    ASSERT_TRUE(form);
    Dialogs.QueueFile(Old());
    Dialogs.QueueAnswer(TMsgResult::Yes);
    Dialogs.QueueFile(NewLog());

    // Clicks Cancel as soon as the progress window shows half the rows done.
    int cancelledAt = -1;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* progress = qobject_cast<QProgressDialog*>(w);
            if (!progress || !progress->isVisible() || cancelledAt >= 0
                || progress->value() < progress->maximum() / 2)
                continue;
            cancelledAt = progress->value();
            QTest::mouseClick(progress->findChild<QPushButton*>(), Qt::LeftButton);
        }
    });
    watcher.start(0);
    QTest::mouseClick(form->SpeedButton1, Qt::LeftButton);
    watcher.stop();

    EXPECT_GT(cancelledAt, 0);
    EXPECT_LT(cancelledAt, 283);
    EXPECT_EQ(Dialogs.MessageTexts().last(), JetImportCancelledText());
    ExpectUnchanged(*form);
    EXPECT_EQ(FilesIn(Dir.path()), QStringList({ "cars.lst", "log.mdb", "pelmora.ini", "Расходы.mdb" }));
}

TEST_F(JetImportDialogTest, AnOldFileThatCannotBeReadIsAnErrorBoxAndChangesNothing)
{
    auto form = StartOnLog();
    ASSERT_TRUE(form);
    WriteBytes(File("Расходы.mdb"), PatchedJetLog(QStringLiteral("price"), QStringLiteral("prize")));
    Dialogs.QueueFile(File("Расходы.mdb"));
    Dialogs.QueueAnswer(TMsgResult::Yes);
    Dialogs.QueueFile(NewLog());

    QTest::mouseClick(form->SpeedButton1, Qt::LeftButton);

    ASSERT_EQ(Dialogs.Messages().size(), 2u);
    EXPECT_EQ(Dialogs.Messages()[1].Icon, TMsgIcon::Error);
    EXPECT_TRUE(Dialogs.Messages()[1].Text.contains(QStringLiteral("лишний столбец «prize»")))
        << Dialogs.Messages()[1].Text.toStdString();
    EXPECT_EQ(form->Edit1->text(), File("log.mdb"));
    EXPECT_EQ(IniValue("Path"), File("log.mdb"));
    EXPECT_TRUE(form->ADOTable1->Active());
    EXPECT_FALSE(QFileInfo::exists(NewLog()));
}

// A settings file that names the old Access file itself (written by hand):
// the table is not opened and the error box says how to carry it over.
TEST_F(JetImportDialogTest, AStoredPathToTheOldFileSaysHowToCarryItOver)
{
    const QString old = Old();
    Configure(old);

    auto form = Start();
    ASSERT_TRUE(form);
    ASSERT_EQ(Dialogs.Messages().size(), 1u);
    EXPECT_EQ(Dialogs.Messages()[0].Icon, TMsgIcon::Error);
    EXPECT_TRUE(Dialogs.Messages()[0].Text.contains(QStringLiteral("carry its entries into a new log first")))
        << Dialogs.Messages()[0].Text.toStdString();
    EXPECT_FALSE(form->ADOTable1->Active());
    EXPECT_EQ(ReadAll(old), ReadAll(JetLogFixture()));
}
