// A private X server for a test, on a display number it picks itself, with
// the openbox window manager when asked; both stop with the object. Also the
// few X tools the tests use to look at and drive the display.
#pragma once

#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>
#include <QThread>

#include <functional>

class TVirtualDisplay {
public:
    // Size: the screen as Xvfb takes it, e.g. "1024x768x24".
    bool Start(const QString& Size = QStringLiteral("1024x768x24"))
    {
        // -displayfd: the server picks a free display and writes its number.
        FServer.start(
            QStringLiteral("Xvfb"), { "-displayfd", "1", "-nolisten", "tcp", "-screen", "0", Size });
        if (!FServer.waitForStarted(10000))
            return false;
        QByteArray number;
        while (!number.contains('\n') && FServer.waitForReadyRead(20000))
            number += FServer.readAllStandardOutput();
        FDisplay = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
        return !number.trimmed().isEmpty();
    }
    // Starts openbox; true once it manages the screen.
    bool StartWindowManager()
    {
        FManager.setProcessEnvironment(Environment());
        FManager.start(QStringLiteral("openbox"), {});
        if (!FManager.waitForStarted(10000))
            return false;
        return WaitFor([this] {
            return Run(QStringLiteral("xprop"), { "-root", "_NET_SUPPORTING_WM_CHECK" })
                .contains("window id");
        });
    }
    ~TVirtualDisplay()
    {
        for (QProcess* p : { &FManager, &FServer }) {
            p->kill();
            p->waitForFinished(5000);
        }
    }
    const QString& Display() const { return FDisplay; }
    // The system's environment with DISPLAY pointing here.
    QProcessEnvironment Environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), FDisplay);
        return env;
    }
    // Runs an X tool on this display; its standard output.
    QString Run(const QString& Program, const QStringList& Args) const
    {
        QProcess p;
        p.setProcessEnvironment(Environment());
        p.start(Program, Args);
        p.waitForFinished(15000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    // Polls Ready every 100 ms for up to Ms milliseconds.
    static bool WaitFor(const std::function<bool()>& Ready, int Ms = 15000)
    {
        QElapsedTimer clock;
        clock.start();
        while (!Ready()) {
            if (clock.elapsed() > Ms)
                return false;
            QThread::msleep(100);
        }
        return true;
    }

private:
    QProcess FServer;
    QProcess FManager;
    QString FDisplay;
};
