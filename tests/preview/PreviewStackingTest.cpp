// The preview and the boxes and dialogs opened from it stay above the main
// window under a real window manager (openbox on a private Xvfb display):
// the stacking order the X server reports while each one is open, and again
// after it is closed. Skipped when Xvfb is not installed.
#include "virtual_display.h"

#include <QMap>
#include <QPoint>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class PreviewStackingTest : public ::testing::Test {
protected:
    TVirtualDisplay X;

    // Client windows from bottom to top, as decimal ids.
    QStringList Stacking() const
    {
        const QString out = X.Run(QStringLiteral("xprop"), { "-root", "_NET_CLIENT_LIST_STACKING" });
        QStringList ids;
        const qsizetype hash = out.indexOf(u'#');
        if (hash < 0)
            return ids;
        for (const QString& id : out.mid(hash + 1).split(u',', Qt::SkipEmptyParts))
            ids << QString::number(id.trimmed().toULongLong(nullptr, 16));
        return ids;
    }
    QString Name(const QString& Id) const
    {
        return X.Run(QStringLiteral("xdotool"), { "getwindowname", Id }).trimmed();
    }
    QString WindowNamed(const QString& Title) const
    {
        for (const QString& id : Stacking())
            if (Name(id) == Title)
                return id;
        return {};
    }
    // The named window that appears over Before and stays; empty when none
    // comes (Qt may map and drop a helper window on the way).
    QString NewWindow(const QStringList& Before) const
    {
        QString found;
        TVirtualDisplay::WaitFor([&] {
            found.clear();
            for (const QString& id : Stacking())
                if (!Before.contains(id))
                    found = id;
            if (found.isEmpty() || Name(found).isEmpty())
                return false;
            QThread::msleep(200);
            return Stacking().contains(found);
        });
        return found;
    }
    void Click(QPoint At) const
    {
        X.Run(QStringLiteral("xdotool"),
            { "mousemove", QString::number(At.x()), QString::number(At.y()), "click", "1" });
    }
    void Keys(const QString& Window, const QStringList& Actions) const
    {
        X.Run(QStringLiteral("xdotool"), QStringList { "windowactivate", "--sync", Window } + Actions);
    }
};

TEST_F(PreviewStackingTest, DialogsAndThePreviewStayAboveTheMainWindow)
{
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
        GTEST_SKIP() << "Xvfb is not installed";
    for (const char* tool : { "openbox", "xdotool", "xprop" })
        ASSERT_FALSE(QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            << tool << " is missing: scripts/deps.sh installs it";
    ASSERT_TRUE(X.Start(QStringLiteral("1600x1000x24")));
    ASSERT_TRUE(X.StartWindowManager());

    QTemporaryDir home;
    QProcessEnvironment env = X.Environment();
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("HOME", home.path());
    env.insert("XDG_RUNTIME_DIR", home.path());
    QProcess probe;
    probe.setProcessEnvironment(env);
    probe.start(QStringLiteral(PREVIEW_PROBE_BINARY), {});
    ASSERT_TRUE(probe.waitForStarted(10000));
    QMap<QString, QPoint> buttons;
    bool listed = false;
    while (!listed && (probe.canReadLine() || probe.waitForReadyRead(30000))) {
        while (!listed && probe.canReadLine()) {
            const QByteArray line = probe.readLine().trimmed();
            const QList<QByteArray> parts = line.split(' ');
            if (parts.size() == 3)
                buttons[QString::fromLatin1(parts[0])] = QPoint(parts[1].toInt(), parts[2].toInt());
            listed = line.isEmpty() && !buttons.isEmpty();
        }
    }
    ASSERT_EQ(buttons.size(), 6) << probe.readAllStandardError().toStdString();

    const QString main = WindowNamed(QStringLiteral("Pelmora"));
    const QString preview = WindowNamed(QStringLiteral("Preview"));
    ASSERT_FALSE(main.isEmpty());
    ASSERT_FALSE(preview.isEmpty());
    const auto expectAbove = [&](const QString& Lower, const QString& Upper, const char* When) {
        const QStringList order = Stacking();
        EXPECT_LT(order.indexOf(Lower), order.indexOf(Upper))
            << When << ": " << Name(Upper).toStdString() << " is not above " << Name(Lower).toStdString();
    };
    expectAbove(main, preview, "at the start");

    struct Case {
        const char* Name;
        const char* Button;
        // Typed into the first dialog to open a second one from it.
        QString Typed;
    };
    const Case cases[] = {
        { "Open", "OpenB", {} },
        { "Save", "SaveB", {} },
        { "Export to PDF", "PdfB", {} },
        { "Page Settings", "PageSettingsB", {} },
        { "Print", "PrintB", {} },
        { "Find, then Text not found", "FindB", QStringLiteral("Бензин") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const QStringList before = Stacking();
        Click(buttons[QString::fromLatin1(c.Button)]);
        QString dialog = NewWindow(before);
        ASSERT_FALSE(dialog.isEmpty()) << "no dialog opened";
        expectAbove(main, preview, "dialog open");
        expectAbove(preview, dialog, "dialog open");
        if (!c.Typed.isEmpty()) {
            const QStringList withFind = Stacking();
            Keys(dialog, { "type", "--delay", "30", c.Typed });
            // Cyrillic is typed through keymap changes: let the last one settle
            // before Return, also on a loaded machine.
            QThread::msleep(1500);
            Keys(dialog, { "key", "Return" });
            dialog = NewWindow(withFind);
            ASSERT_FALSE(dialog.isEmpty()) << "no box after the search";
            EXPECT_EQ(Name(dialog), QStringLiteral("Pelmora"));
            expectAbove(main, preview, "box open");
            expectAbove(preview, dialog, "box open");
        }
        Keys(dialog, { "key", "Escape" });
        EXPECT_TRUE(TVirtualDisplay::WaitFor([&] { return !Stacking().contains(dialog); })) << "not closed";
        expectAbove(main, preview, "dialog closed");
    }
    probe.kill();
    probe.waitForFinished(5000);
}

} // namespace
