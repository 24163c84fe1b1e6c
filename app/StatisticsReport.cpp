// The statistics report. The template is the program's stored form of a
// report (XML through the serializer), kept as a resource; three user data
// sets hand it the figures: StatInfo (one row: the choice), StatCars (one
// row per car) and StatParts (the ten dearest parts or works).
// Invariants: the data sets read only the copy of the statistics the report
// was made with, so the window may recount while the preview is open; a
// template that cannot be read fails with a message, never with an empty
// report presented as the statistics.
#include "StatisticsReport.h"

#include "PelmoraError.h"
#include "Services.h"
#include "StatisticsForm.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>

namespace {

const QString TemplateResource = QStringLiteral(":/reports/statistics.xml");

// The chart drawn into the picture's proportions (width 718, height 340
// report pixels) at twice the screen's resolution, on white.
QByteArray ChartPng(const QImage& Chart)
{
    QImage page(1436, 680, QImage::Format_ARGB32);
    page.fill(Qt::white);
    if (!Chart.isNull()) {
        QPainter painter(&page);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QSize size = Chart.size().scaled(page.size(), Qt::KeepAspectRatio);
        painter.drawImage(
            QRect(QPoint((page.width() - size.width()) / 2, (page.height() - size.height()) / 2), size),
            Chart);
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    page.save(&buffer, "PNG");
    return png;
}

void SetUp(TrpUserDataSet& DataSet, const QString& Name, const QStringList& Fields, size_t Rows)
{
    DataSet.SetName(Name);
    DataSet.SetFields(Fields);
    DataSet.SetRangeEnd(reCount);
    DataSet.SetRangeEndCount(int(Rows));
}

} // namespace

TStatisticsReport::TStatisticsReport(
    const TExpenseStatistics& Statistics, const QString& Choice, const QImage& Chart)
    : FStatistics(Statistics)
    , FChoice(Choice)
{
    BindDataSets();
    QFile file(TemplateResource);
    if (!file.open(QIODevice::ReadOnly))
        throw EPelmoraError(QStringLiteral("Шаблон отчета %1 не найден").arg(TemplateResource));
    FReport.LoadFromStream(file);
    auto* picture = dynamic_cast<TrpPictureView*>(FReport.FindObject(QStringLiteral("Picture1")));
    if (!picture || !FReport.FindObject(QStringLiteral("MasterData2")))
        throw EPelmoraError(QStringLiteral("Шаблон отчета %1 поврежден").arg(TemplateResource));
    picture->SetPicture(QStringLiteral("TPNGObject"), ChartPng(Chart));
}

void TStatisticsReport::BindDataSets()
{
    SetUp(FInfo, QStringLiteral("StatInfo"), { QStringLiteral("choice") }, 1);
    FInfo.OnGetValue = [this](const QString& Field, Variant& Value) {
        if (Field.compare(QLatin1String("choice"), Qt::CaseInsensitive) == 0)
            Value = Variant(FChoice);
    };

    SetUp(FCars, QStringLiteral("StatCars"),
        { QStringLiteral("car"), QStringLiteral("entries"), QStringLiteral("undated"),
            QStringLiteral("total"), QStringLiteral("km"), QStringLiteral("per1000"),
            QStringLiteral("permonth") },
        FStatistics.Cars.size());
    FCars.OnGetValue = [this](const QString& Field, Variant& Value) {
        const int row = FCars.RecNo();
        if (row < 0 || size_t(row) >= FStatistics.Cars.size())
            return;
        const TCarSummary& c = FStatistics.Cars[size_t(row)];
        const QString f = Field.toLower();
        // Numbers go out as text: a 64-bit total prints exactly either way,
        // and the two ratios are already rounded the way the window shows them.
        if (f == QLatin1String("car"))
            Value = Variant(c.Car);
        else if (f == QLatin1String("entries"))
            Value = Variant(QString::number(c.Entries));
        else if (f == QLatin1String("undated"))
            Value = Variant(QString::number(c.Undated));
        else if (f == QLatin1String("total"))
            Value = Variant(QString::number(c.Total));
        else if (f == QLatin1String("km"))
            Value = Variant(QString::number(c.Km));
        else if (f == QLatin1String("per1000"))
            Value = Variant(Per1000Text(c.Total, c.Km));
        else if (f == QLatin1String("permonth"))
            Value = Variant(PerMonthText(c.DatedTotal, FStatistics.Months));
    };

    SetUp(FParts, QStringLiteral("StatParts"),
        { QStringLiteral("part"), QStringLiteral("entries"), QStringLiteral("total") },
        FStatistics.TopParts.size());
    FParts.OnGetValue = [this](const QString& Field, Variant& Value) {
        const int row = FParts.RecNo();
        if (row < 0 || size_t(row) >= FStatistics.TopParts.size())
            return;
        const TPartTotal& p = FStatistics.TopParts[size_t(row)];
        const QString f = Field.toLower();
        if (f == QLatin1String("part"))
            Value = Variant(p.Part);
        else if (f == QLatin1String("entries"))
            Value = Variant(QString::number(p.Entries));
        else if (f == QLatin1String("total"))
            Value = Variant(QString::number(p.Total));
    };
}

QString StatisticsChoiceText(const TStatFilter& Filter, const QString& AllCarsText, const QLocale& Locale,
    const QString& ShortDateFormat)
{
    const QString car = Filter.Car ? *Filter.Car : AllCarsText;
    const QString period = Filter.From ? QStringLiteral("с %1 по %2")
                                             .arg(Locale.toString(*Filter.From, ShortDateFormat),
                                                 Locale.toString(*Filter.To, ShortDateFormat))
                                       : QStringLiteral("весь журнал");
    const QString by
        = Filter.By == TStatGrouping::Year ? QStringLiteral("по годам") : QStringLiteral("по месяцам");
    return QStringLiteral("%1, %2, %3").arg(car, period, by);
}

void PrintStatisticsReport(
    const TExpenseStatistics& Statistics, const TStatFilter& Filter, const QImage& Chart, TServices& Services)
{
    TStatisticsReport report(Statistics,
        StatisticsChoiceText(Filter, TStatisticsForm::AllCarsText, Services.Calendar->Locale(),
            Services.Calendar->ShortDateFormat()),
        Chart);
    report.Report().PrepareReport(true);
    report.Report().ShowPreparedReport();
}
