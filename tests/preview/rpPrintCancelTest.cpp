// Cancelling a print from the modal preview as a user does: the preview is
// shown modally, its Print button clicked, and while the job runs the
// progress window gets a mouse click on Cancel or the Escape key through the
// normal event path. The job stops within a page and the document is
// dropped.
#include "FakeDialogService.h"
#include "FakeServices.h"
#include "StoreFixture.h"
#include "rpFakePrintSystem.h"
#include "rpPreviewForm.h"
#include "rpPrinter.h"
#include "rpProgress.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

TrpProgress* ShownProgressWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* progress = dynamic_cast<TrpProgress*>(w); progress && progress->isVisible())
            return progress;
    return nullptr;
}

TEST(PrintCancel, CancelOnTheProgressWindowAboveTheModalPreviewStopsTheJob)
{
    for (const bool byKey : { false, true }) {
        SCOPED_TRACE(byKey ? "Escape" : "Cancel button");
        QTemporaryDir dir;
        TTestServices services(dir.path());
        rpInstallPreview(services.Services);
        auto system = std::make_unique<TrpFakePrintSystem>();
        TrpFakePrinterModel& model
            = system->Add(TrpFakePrintSystem::StandardPrinter(QStringLiteral("Laser")));
        rpSetPrintSystem(std::move(system), std::make_unique<TFakeDialogService>());
        ExpenseTemplate t;
        t.Fill(12, 2);
        t.Report->EngineOptions()->SetEnableThreadSafe(false);
        t.Report->PrintOptions()->ShowDialog = false;

        int pagesAtCancel = -1;
        bool previewStayed = false;
        QTimer watch;
        watch.setInterval(0);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            TrpProgress* progress = ShownProgressWindow();
            if (!progress || progress->LMessage()->text() != QStringLiteral("Printing page 2"))
                return;
            watch.stop();
            pagesAtCancel = int(model.Calls.count(QStringLiteral("StartPage")));
            if (byKey)
                QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Escape); // to the focused window
            else // through the window, where modality applies
                QTest::mouseClick(progress->windowHandle(), Qt::LeftButton, {},
                    progress->CancelB()->mapTo(progress, progress->CancelB()->rect().center()));
        });
        QTimer::singleShot(0, [&] {
            auto* form = qobject_cast<TrpPreviewForm*>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr);
            watch.start();
            QTest::mouseClick(form->PrintB, Qt::LeftButton);
            watch.stop();
            previewStayed = QApplication::activeModalWidget() == form && form->isVisible();
            form->close();
        });
        t.Report->ShowPreparedReport();

        ASSERT_GT(pagesAtCancel, 0) << "the progress window never showed page 2";
        EXPECT_LE(model.Calls.count(QStringLiteral("StartPage")), pagesAtCancel + 1);
        EXPECT_TRUE(model.Calls.contains(QStringLiteral("AbortDoc"))) << model.Calls.join(' ').toStdString();
        EXPECT_FALSE(model.Calls.contains(QStringLiteral("EndDoc")));
        EXPECT_TRUE(previewStayed);
        EXPECT_EQ(ShownProgressWindow(), nullptr);
        rpSetPrintSystem(nullptr);
        TrpReport::SetShowPreview(nullptr);
    }
}

} // namespace
