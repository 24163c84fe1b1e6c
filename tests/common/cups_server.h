// A CUPS server of the test's own: cupsd started as a child process with a
// private configuration in a temporary folder, listening on a socket there
// only. Its queues are raw queues whose device is a file in that folder,
// written by a small backend of the server's own (this scheduler writes
// nothing for a raw queue on a file: device). libcups in this process and
// every program the test starts (CUPS_SERVER) talk to it; the jobs it took
// are read back with ipptool, their documents from the device files.
#pragma once

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <cups/cups.h>
#include <gtest/gtest.h>
#include <memory>

class TCupsServer {
public:
    TCupsServer()
    {
        FDir.setAutoRemove(true);
        // The backend runs as the scheduler's user ("lp" when started as root).
        QFile::setPermissions(FDir.path(),
            QFile::permissions(FDir.path()) | QFile::ExeGroup | QFile::ExeOther | QFile::ReadGroup
                | QFile::ReadOther);
        QDir(FDir.path()).mkpath(QStringLiteral("bin/backend"));
        QDir(FDir.path()).mkpath(QStringLiteral("devices"));
        QFile::setPermissions(Path(QStringLiteral("devices")), QFileDevice::Permissions(0x7777));
        Write(QStringLiteral("cupsd.conf"),
            QStringLiteral("Listen %1\nLogLevel warn\nWebInterface No\nBrowsing No\n"
                           "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                           // Anyone may add queues: the tests may run unprivileged.
                           "<Policy default>\n  <Limit All>\n    Order allow,deny\n    Allow all\n"
                           "  </Limit>\n</Policy>\n")
                .arg(Socket()));
        Write(QStringLiteral("cups-files.conf"),
            QStringLiteral("ServerRoot %1\nRequestRoot %1/spool\nCacheDir %1/cache\nStateDir %1/state\n"
                           "TempDir %1/spool\nServerBin %1/bin\nDataDir /usr/share/cups\n"
                           "ErrorLog %1/error_log\nAccessLog %1/access_log\nPageLog %1/page_log\n"
                           "Printcap %1/printcap\nFileDevice Yes\n")
                .arg(FDir.path()));
        for (const char* sub : { "spool", "cache", "state" })
            QDir(FDir.path()).mkpath(QString::fromLatin1(sub));
        QFile::link(QStringLiteral("/usr/lib/cups/daemon"), Path(QStringLiteral("bin/daemon")));
        const QString backend = Path(QStringLiteral("bin/backend/testfile"));
        Write(QStringLiteral("bin/backend/testfile"),
            QStringLiteral("#!/bin/sh\n"
                           "[ $# -eq 0 ] && { echo 'file testfile \"Unknown\" \"Test file\"'; exit 0; }\n"
                           "out=\"${DEVICE_URI#*:}\"\numask 022\n"
                           "if [ -n \"$6\" ]; then cat \"$6\" > \"$out.part\"; else cat > \"$out.part\"; fi\n"
                           "mv \"$out.part\" \"$out\"\n"));
        QFile::setPermissions(backend, QFileDevice::Permissions(0x7755));
        Start();
    }

    ~TCupsServer()
    {
        Stop();
        // Back to the server in use before, which may be another test's.
        if (FPrevious.isNull()) {
            qunsetenv("CUPS_SERVER");
            cupsSetServer(nullptr);
        } else {
            qputenv("CUPS_SERVER", FPrevious);
            cupsSetServer(FPrevious.constData());
        }
    }

    TCupsServer(const TCupsServer&) = delete;
    TCupsServer& operator=(const TCupsServer&) = delete;

    // Empty when the server runs; otherwise why it does not.
    QString Error() const { return FError; }
    QString Socket() const { return Path(QStringLiteral("cups.sock")); }

    void Stop()
    {
        if (FProcess.state() == QProcess::NotRunning)
            return;
        FProcess.terminate();
        if (!FProcess.waitForFinished(10000))
            FProcess.kill();
        FProcess.waitForFinished(5000);
    }

    // Adds a raw queue whose document goes to DeviceFile(Name), or with
    // Trays a queue that takes PDF as it is and offers the input slots
    // tray-1, tray-2 and manual. Empty on success, lpadmin's
    // complaint otherwise.
    QString AddQueue(const QString& Name, bool Default = false, bool Trays = false)
    {
        QStringList args { QStringLiteral("-p"), Name, QStringLiteral("-v"),
            QStringLiteral("testfile:") + DeviceFile(Name), QStringLiteral("-E") };
        if (Trays) {
            Write(QStringLiteral("trays.ppd"), TraysDescription());
            args << QStringLiteral("-P") << Path(QStringLiteral("trays.ppd"));
        }
        QString out = Run(QStringLiteral("lpadmin"), args);
        if (out.isEmpty() && Default)
            out = Run(QStringLiteral("lpadmin"), { QStringLiteral("-d"), Name });
        return out;
    }
    QString RemoveQueue(const QString& Name)
    {
        return Run(QStringLiteral("lpadmin"), { QStringLiteral("-x"), Name });
    }

    QString DeviceFile(const QString& Name) const { return Path(QStringLiteral("devices/%1.out").arg(Name)); }

    // The attributes of job JobName ("QUEUE-NUMBER") as ipptool reads them,
    // keyword values by attribute name; waits until the job has ended.
    QMap<QString, QString> Job(const QString& JobName, int TimeoutMs = 15000)
    {
        QElapsedTimer clock;
        clock.start();
        QMap<QString, QString> attrs;
        do {
            attrs = JobAttributes(JobName);
            const QString state = attrs.value(QStringLiteral("job-state"));
            if (state == QLatin1String("completed") || state == QLatin1String("aborted")
                || state == QLatin1String("canceled"))
                break;
            QThread::msleep(100);
        } while (clock.elapsed() < TimeoutMs);
        return attrs;
    }

    // The number of jobs the server has had, finished or not.
    int JobCount()
    {
        const QString out = Ipptool(QStringLiteral("printers"),
            QStringLiteral("{\n OPERATION Get-Jobs\n"
                           " GROUP operation-attributes-tag\n"
                           " ATTR charset attributes-charset utf-8\n"
                           " ATTR naturalLanguage attributes-natural-language en\n"
                           " ATTR uri printer-uri $uri\n"
                           " ATTR keyword which-jobs all\n"
                           " ATTR keyword requested-attributes job-id\n"
                           " STATUS successful-ok\n DISPLAY job-id\n}\n"));
        return int(out.count(QStringLiteral("job-id (integer) =")));
    }

private:
    static QString TraysDescription()
    {
        return QStringLiteral(
            "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n"
            "*LanguageVersion: English\n*LanguageEncoding: ISOLatin1\n*PCFileName: \"TRAYS.PPD\"\n"
            "*Manufacturer: \"Test\"\n*Product: \"(Trays)\"\n*ModelName: \"Trays\"\n"
            "*ShortNickName: \"Trays\"\n*NickName: \"Trays\"\n*PSVersion: \"(3010.000) 0\"\n"
            "*LanguageLevel: \"3\"\n*ColorDevice: False\n*DefaultColorSpace: Gray\n"
            "*FileSystem: False\n*Throughput: \"1\"\n*LandscapeOrientation: Plus90\n"
            "*TTRasterizer: Type42\n*cupsFilter: \"application/pdf 0 -\"\n"
            "*OpenUI *PageSize/Media Size: PickOne\n*OrderDependency: 10 AnySetup *PageSize\n"
            "*DefaultPageSize: A4\n*PageSize A4/A4: \"<</PageSize[595 842]>>setpagedevice\"\n"
            "*CloseUI: *PageSize\n*OpenUI *PageRegion: PickOne\n"
            "*OrderDependency: 10 AnySetup *PageRegion\n*DefaultPageRegion: A4\n"
            "*PageRegion A4/A4: \"<</PageSize[595 842]>>setpagedevice\"\n*CloseUI: *PageRegion\n"
            "*DefaultImageableArea: A4\n*ImageableArea A4/A4: \"12 12 583 830\"\n"
            "*DefaultPaperDimension: A4\n*PaperDimension A4/A4: \"595 842\"\n"
            "*OpenUI *InputSlot/Paper Source: PickOne\n*OrderDependency: 20 AnySetup *InputSlot\n"
            "*DefaultInputSlot: Tray1\n*InputSlot Tray1/Tray 1: \"\"\n*InputSlot Tray2/Tray 2: \"\"\n"
            "*InputSlot Manual/Manual Feed: \"\"\n*CloseUI: *InputSlot\n");
    }

    void Start()
    {
        FPrevious = qgetenv("CUPS_SERVER");
        qputenv("CUPS_SERVER", Socket().toUtf8());
        cupsSetServer(Socket().toUtf8().constData());
        FProcess.setProcessChannelMode(QProcess::MergedChannels);
        FProcess.start(QStringLiteral("/usr/sbin/cupsd"),
            { QStringLiteral("-f"), QStringLiteral("-c"), Path(QStringLiteral("cupsd.conf")),
                QStringLiteral("-s"), Path(QStringLiteral("cups-files.conf")) });
        if (!FProcess.waitForStarted(5000)) {
            FError = QStringLiteral("cupsd does not start: ") + FProcess.errorString();
            return;
        }
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 15000) {
            if (FProcess.state() == QProcess::NotRunning)
                break;
            if (QFile::exists(Socket()) && Run(QStringLiteral("lpstat"), { QStringLiteral("-r") }).isEmpty())
                return;
            QThread::msleep(100);
        }
        FError = QStringLiteral("cupsd is not ready: ") + QString::fromUtf8(FProcess.readAll());
    }

    QMap<QString, QString> JobAttributes(const QString& JobName)
    {
        const qsizetype dash = JobName.lastIndexOf(QLatin1Char('-'));
        const QString out = Ipptool(QStringLiteral("printers/") + JobName.left(dash),
            QStringLiteral("{\n OPERATION Get-Job-Attributes\n GROUP operation-attributes-tag\n"
                           " ATTR charset attributes-charset utf-8\n"
                           " ATTR naturalLanguage attributes-natural-language en\n"
                           " ATTR uri printer-uri $uri\n ATTR integer job-id %1\n"
                           " ATTR name requesting-user-name $user\n STATUS successful-ok\n"
                           " DISPLAY job-state\n DISPLAY job-name\n DISPLAY copies\n"
                           " DISPLAY multiple-document-handling\n DISPLAY sides\n DISPLAY media\n"
                           " DISPLAY media-source\n}\n")
                .arg(JobName.mid(dash + 1)));
        QMap<QString, QString> attrs;
        for (const QString& line : out.split(QLatin1Char('\n'))) {
            // "        name (type) = value"
            const qsizetype open = line.indexOf(QStringLiteral(" ("));
            const qsizetype eq = line.indexOf(QStringLiteral(") = "));
            if (open > 0 && eq > open)
                attrs.insert(line.left(open).trimmed(), line.mid(eq + 4));
        }
        return attrs;
    }

    QString Ipptool(const QString& Resource, const QString& Test)
    {
        const QString file = Path(QStringLiteral("request.test"));
        Write(QStringLiteral("request.test"), Test);
        QString uri = QString::fromLatin1(QUrl::toPercentEncoding(Socket()));
        QProcess p;
        p.start(QStringLiteral("ipptool"),
            { QStringLiteral("-t"), QStringLiteral("ipp://%1/%2").arg(uri, Resource), file });
        p.waitForFinished(15000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    // Runs a CUPS client program; empty when it succeeded, else its output.
    QString Run(const QString& Program, const QStringList& Args)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(Program, Args);
        if (!p.waitForFinished(15000))
            return Program + QStringLiteral(" did not finish");
        const QString out = QString::fromUtf8(p.readAll());
        return p.exitCode() == 0 ? QString() : out.isEmpty() ? Program + QStringLiteral(" failed") : out;
    }

    QString Path(const QString& Name) const { return FDir.filePath(Name); }
    void Write(const QString& Name, const QString& Text)
    {
        QFile f(Path(Name));
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(Text.toUtf8());
    }

    QTemporaryDir FDir { QDir::tempPath() + QStringLiteral("/pelmora-cups-XXXXXX") };
    QProcess FProcess;
    QString FError;
    QByteArray FPrevious;
};

// Tests that share one server, started for their suite, whose default queue
// is the raw queue "Laser".
class TCupsSuite : public ::testing::Test {
protected:
    static inline std::unique_ptr<TCupsServer> Server;

    static void SetUpTestSuite()
    {
        Server = std::make_unique<TCupsServer>();
        if (Server->Error().isEmpty())
            Server->AddQueue(QStringLiteral("Laser"), true);
    }
    static void TearDownTestSuite() { Server.reset(); }
    void SetUp() override { ASSERT_TRUE(Server->Error().isEmpty()) << Server->Error().toStdString(); }
};
