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
#include <functional>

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

// DataSet offers Fields over Rows rows; a field's value is the text at the
// field's position in Texts(row). Numbers go out as text: a 64-bit total
// prints exactly, and the ratios are already rounded as the window shows them.
void BindRows(TrpUserDataSet& DataSet, const QString& Name, const QStringList& Fields, size_t Rows,
    std::function<QStringList(size_t Row)> Texts)
{
    DataSet.SetName(Name);
    DataSet.SetFields(Fields);
    DataSet.SetRangeEnd(reCount);
    DataSet.SetRangeEndCount(int(Rows));
    DataSet.OnGetValue = [&DataSet, Fields, Rows, Texts](const QString& Field, Variant& Value) {
        const int row = DataSet.RecNo();
        if (row < 0 || size_t(row) >= Rows)
            return;
        for (qsizetype i = 0; i < Fields.size(); ++i)
            if (Fields[i].compare(Field, Qt::CaseInsensitive) == 0)
                Value = Variant(Texts(size_t(row)).value(i));
    };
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
    BindRows(FInfo, QStringLiteral("StatInfo"), { QStringLiteral("choice") }, 1,
        [this](size_t) { return QStringList { FChoice }; });
    BindRows(FCars, QStringLiteral("StatCars"),
        { QStringLiteral("car"), QStringLiteral("entries"), QStringLiteral("undated"),
            QStringLiteral("total"), QStringLiteral("km"), QStringLiteral("per1000"),
            QStringLiteral("permonth") },
        FStatistics.Cars.size(),
        [this](size_t Row) { return CarRowTexts(FStatistics.Cars[Row], FStatistics.Months); });
    BindRows(FParts, QStringLiteral("StatParts"),
        { QStringLiteral("part"), QStringLiteral("entries"), QStringLiteral("total") },
        FStatistics.TopParts.size(), [this](size_t Row) { return PartRowTexts(FStatistics.TopParts[Row]); });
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
