// Answers the preview window an action opens, as a person would: the window
// is found once it shows, used, then closed with Esc.
#pragma once

#include "rpPreviewForm.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <functional>

// Runs Trigger; while the preview it opens shows, Use gets to work with it.
// Returns the window's first status panel ("" when none opened). A report
// pumps events while it prepares, so the window may not be up at the first
// tick: keep looking until it shows.
inline QString PreviewStatusAfter(
    const std::function<void()>& Trigger, const std::function<void(TrpPreviewForm*)>& Use = {})
{
    QString status;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* form = qobject_cast<TrpPreviewForm*>(w); form && form->isVisible()) {
                watch.stop();
                if (Use)
                    Use(form);
                status = form->StatusPanels[0]->text();
                QTest::keyClick(form, Qt::Key_Escape);
                return;
            }
    });
    watch.start();
    Trigger();
    watch.stop();
    return status;
}
