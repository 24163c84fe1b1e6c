// The preview over a stand-in main window, for the stacking test under a
// real window manager. The dialog service is wired as the program wires it
// (its boxes belong to the main window unless given another parent), the
// report is one real prepared page. Once the preview is up, the probe prints
// the screen centre of each toolbar button the test clicks, one per line
// ("FindB 120 14"), then an empty line, and runs until it is killed.
#include "QtDialogService.h"
#include "Services.h"
#include "rpBand.h"
#include "rpClass.h"
#include "rpMemoView.h"
#include "rpPreviewForm.h"
#include "rpPreviewPages.h"

#include <QApplication>
#include <QTimer>
#include <QToolButton>

#include <cstdio>
#include <functional>

namespace {

void BuildReport(TrpReport& Report)
{
    Report.SetShowProgress(false);
    auto* page = Report.Create<TrpReportPage>();
    page->SetName(QStringLiteral("Page1"));
    auto* title = page->Create<TrpReportTitle>();
    title->SetName(QStringLiteral("ReportTitle1"));
    title->SetBounds(0, 18.89765L, 718.1107L, 30);
    auto* memo = title->Create<TrpMemoView>();
    memo->SetName(QStringLiteral("Memo1"));
    memo->SetBounds(0, 0, 400, 18.89765L);
    memo->SetText(QStringLiteral("Лада «Нива» № 7 & <масло>"));
}

void PrintButtons(TrpPreviewForm& Form)
{
    const std::pair<const char*, QToolButton*> buttons[]
        = { { "PrintB", Form.PrintB }, { "OpenB", Form.OpenB }, { "SaveB", Form.SaveB },
              { "PdfB", Form.PdfB }, { "FindB", Form.FindB }, { "PageSettingsB", Form.PageSettingsB } };
    for (const auto& [name, button] : buttons) {
        const QPoint at = button->mapToGlobal(button->rect().center());
        std::printf("%s %d %d\n", name, at.x(), at.y());
    }
    std::printf("\n");
    std::fflush(stdout);
}

// Calls Then once Ready holds, looking every 50 ms.
void When(std::function<bool()> Ready, std::function<void()> Then)
{
    if (Ready()) {
        Then();
        return;
    }
    QTimer::singleShot(50, [Ready, Then] { When(Ready, Then); });
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TServices services = TServices::Real();
    rpInstallPreview(services);

    QWidget main;
    main.setWindowTitle(QStringLiteral("Pelmora"));
    main.resize(741, 580);
    main.show();
    static_cast<TQtDialogService&>(*services.Dialogs).SetParent(&main);

    TrpReport report;
    BuildReport(report);
    // The print command runs from the active main window, as a click would.
    When([&main] { return main.isActiveWindow(); },
        [&report] {
            When(
                [] {
                    auto* form = qobject_cast<TrpPreviewForm*>(QApplication::activeModalWidget());
                    return form && form->isActiveWindow() && form->isMaximized();
                },
                [] {
                    // Let the maximised layout settle before the buttons are measured.
                    QTimer::singleShot(300, [] {
                        PrintButtons(*qobject_cast<TrpPreviewForm*>(QApplication::activeModalWidget()));
                    });
                });
            report.PrepareReport(true);
            report.ShowPreparedReport();
        });
    return app.exec();
}
