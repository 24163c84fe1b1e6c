// The template command: the built-in template's own bytes, so that a copy
// edited by hand starts from exactly what the program prints.
#include "TemplateCommand.h"

#include "ExpenseReport.h"
#include "PrepareCommand.h"
#include "ViewOptions.h"

#include <QFile>
#include <cstdio>
#include <optional>

namespace {

void WriteError(const QString& Text)
{
    const QByteArray bytes = QStringLiteral("pelmora-tool template: %1\n").arg(Text).toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
}

} // namespace

int RunTemplateCommand(const QStringList& args)
{
    try {
        std::optional<QString> name;
        if (args.size() == 2 && args[0] == QLatin1String("--report"))
            name = args[1];
        else if (!args.isEmpty())
            throw EUsage { args[0] == QLatin1String("--report")
                    ? QStringLiteral("--report needs a value")
                    : QStringLiteral("unexpected argument '%1'").arg(args[0]) };
        QFile file(BuiltInReportOption(name).File());
        if (!file.open(QIODevice::ReadOnly)) {
            WriteError(QStringLiteral("the built-in template cannot be read"));
            return 1;
        }
        const QByteArray xml = file.readAll();
        std::fwrite(xml.constData(), 1, size_t(xml.size()), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    } catch (const EUsage& usage) {
        WriteError(usage.Message);
        std::fputs("usage: pelmora-tool template [--report NAME]\n", stderr);
        return 1;
    }
}
