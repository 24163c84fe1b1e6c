// The statistics window. It reads the log once per opening and recounts
// from those entries whenever a choice changes, so switching cars or
// periods never touches the file.
// Invariants: the chart, the two tables and Statistics() always describe the
// same filter (Refresh fills all of them); a failed save leaves no partial
// file behind and reaches the user as an error box.
#include "StatisticsForm.h"

#include "DatePicker.h"
#include "ErrorBox.h"
#include "PelmoraError.h"
#include "Services.h"
#include "StatisticsReport.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QBuffer>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSaveFile>
#include <QSet>
#include <QStackedBarSeries>
#include <QSvgGenerator>
#include <QTableWidget>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>

const QString TStatisticsForm::AllCarsText = QStringLiteral("Все автомобили");
const QString TStatisticsForm::UndatedText = QStringLiteral("без даты");

namespace {

QTableWidget* MakeGrid(QWidget* parent, const QStringList& headings)
{
    auto* grid = new QTableWidget(0, int(headings.size()), parent);
    grid->setHorizontalHeaderLabels(headings);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::NoSelection);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    return grid;
}

void SetRow(QTableWidget* grid, int row, const QStringList& texts)
{
    for (int column = 0; column < texts.size(); ++column) {
        auto* item = new QTableWidgetItem(texts[column]);
        if (column > 0)
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->setItem(row, column, item);
    }
}

// Writes bytes through a temporary file, so an existing file is replaced
// only once the new one is complete.
void SaveBytes(const QString& fileName, const QByteArray& bytes)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw EPelmoraError(
            QStringLiteral("Не удалось сохранить файл %1: %2").arg(fileName, file.errorString()));
}

} // namespace

TStatisticsForm::TStatisticsForm(TServices& services, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , FServices(services)
{
    BuildLayout();
    auto guarded = [this](void (TStatisticsForm::*handler)()) {
        return [this, handler] {
            if (FLoading)
                return;
            try {
                (this->*handler)();
            } catch (const std::exception& error) {
                ShowErrorBox(*FServices.Dialogs, error);
            }
        };
    };
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, guarded(&TStatisticsForm::ComboBox1Change));
    connect(ComboBox2, &QComboBox::currentIndexChanged, this, guarded(&TStatisticsForm::ComboBox1Change));
    connect(CheckBox1, &QCheckBox::toggled, this, guarded(&TStatisticsForm::ComboBox1Change));
    connect(DateTimePicker1, &QDateEdit::dateChanged, this, guarded(&TStatisticsForm::ComboBox1Change));
    connect(DateTimePicker2, &QDateEdit::dateChanged, this, guarded(&TStatisticsForm::ComboBox1Change));
    connect(Button1, &QPushButton::clicked, this, guarded(&TStatisticsForm::Button1Click));
    connect(Button2, &QPushButton::clicked, this, guarded(&TStatisticsForm::Button2Click));
}

TStatisticsForm::~TStatisticsForm() = default;

void TStatisticsForm::BuildLayout()
{
    setWindowTitle(QStringLiteral("Статистика"));
    resize(1240, 700);
    const QString dateFormat = FServices.Calendar->ShortDateFormat();

    Label1 = new QLabel(QStringLiteral("Автомобиль"), this);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setMinimumWidth(200);
    CheckBox1 = new QCheckBox(QStringLiteral("Период с"), this);
    DateTimePicker1 = new TDatePicker(this);
    DateTimePicker2 = new TDatePicker(this);
    for (QDateEdit* picker : { DateTimePicker1, DateTimePicker2 }) {
        picker->setCalendarPopup(true);
        picker->setDisplayFormat(dateFormat);
        picker->setMinimumWidth(110);
        picker->setEnabled(false);
    }
    const QDate today = FServices.Calendar->Today();
    DateTimePicker1->setDate(QDate(today.year(), 1, 1));
    DateTimePicker2->setDate(today);
    ComboBox2 = new QComboBox(this);
    ComboBox2->addItems({ QStringLiteral("по месяцам"), QStringLiteral("по годам") });
    Button1 = new QPushButton(QStringLiteral("Сохранить график..."), this);
    Button2 = new QPushButton(QStringLiteral("Печать..."), this);

    auto* choices = new QHBoxLayout;
    choices->addWidget(Label1);
    choices->addWidget(ComboBox1);
    choices->addSpacing(12);
    choices->addWidget(CheckBox1);
    choices->addWidget(DateTimePicker1);
    choices->addWidget(new QLabel(QStringLiteral("по"), this));
    choices->addWidget(DateTimePicker2);
    choices->addWidget(ComboBox2);
    choices->addStretch();
    choices->addWidget(Button1);
    choices->addWidget(Button2);

    FChart = new QChart;
    FChart->setAnimationOptions(QChart::NoAnimation);
    FChart->legend()->setAlignment(Qt::AlignBottom);
    ChartView1 = new QChartView(FChart, this);
    ChartView1->setRenderHint(QPainter::Antialiasing);
    ChartView1->setMinimumSize(520, 360);
    Label2 = new QLabel(this);
    Label2->setMinimumHeight(Label2->fontMetrics().height());

    StringGrid1 = MakeGrid(this,
        { QStringLiteral("Автомобиль"), QStringLiteral("Записей"), UndatedText, QStringLiteral("Сумма"),
            QStringLiteral("Пробег, км"), QStringLiteral("На 1000 км"),
            QStringLiteral("В среднем за месяц") });
    StringGrid2 = MakeGrid(
        this, { QStringLiteral("Запчасть или работа"), QStringLiteral("Записей"), QStringLiteral("Сумма") });

    auto* chart = new QVBoxLayout;
    chart->addWidget(ChartView1, 1);
    chart->addWidget(Label2);
    auto* tables = new QVBoxLayout;
    tables->addWidget(StringGrid1, 1);
    tables->addWidget(new QLabel(QStringLiteral("Десять самых больших статей расходов"), this));
    tables->addWidget(StringGrid2, 1);
    auto* body = new QHBoxLayout;
    body->addLayout(chart, 5);
    body->addLayout(tables, 6);
    auto* window = new QVBoxLayout(this);
    window->addLayout(choices);
    window->addLayout(body, 1);
}

void TStatisticsForm::LoadLog(const QString& databaseFile)
{
    FEntries
        = ReadStatEntries(databaseFile, FServices.Calendar->Locale(), FServices.Calendar->ShortDateFormat());
    QSet<QString> names;
    const QString* last = nullptr;
    for (const TStatEntry& e : FEntries)
        if (!last || *last != e.Car) {
            names.insert(e.Car);
            last = &e.Car;
        }
    QStringList cars(names.begin(), names.end());
    std::sort(cars.begin(), cars.end(), CodePointLess);
    const QString chosen = ComboBox1->currentText();
    FLoading = true;
    ComboBox1->clear();
    ComboBox1->addItem(AllCarsText);
    ComboBox1->addItems(cars);
    // The car chosen before stays chosen while the log still has it.
    const int again = chosen.isEmpty() ? 0 : ComboBox1->findText(chosen, Qt::MatchExactly);
    ComboBox1->setCurrentIndex(std::max(again, 0));
    FLoading = false;
    Refresh();
}

TStatFilter TStatisticsForm::Filter() const
{
    TStatFilter filter;
    if (ComboBox1->currentIndex() > 0)
        filter.Car = ComboBox1->currentText();
    if (CheckBox1->isChecked()) {
        filter.From = DateTimePicker1->date();
        filter.To = DateTimePicker2->date();
    }
    filter.By = ComboBox2->currentIndex() == 1 ? TStatGrouping::Year : TStatGrouping::Month;
    return filter;
}

void TStatisticsForm::ComboBox1Change()
{
    DateTimePicker1->setEnabled(CheckBox1->isChecked());
    DateTimePicker2->setEnabled(CheckBox1->isChecked());
    Refresh();
}

void TStatisticsForm::Refresh()
{
    const TStatFilter filter = Filter();
    FStatistics = ComputeStatistics(FEntries, filter);
    FillChart();
    FillCarTable();
    FillPartTable();
    // A period that ends before it starts holds nothing; say why the window is empty.
    Label2->setText(filter.From && *filter.To < *filter.From
            ? QStringLiteral("Конец периода раньше его начала")
            : QString());
}

void TStatisticsForm::FillChart()
{
    FChart->removeAllSeries();
    for (QAbstractAxis* axis : FChart->axes())
        FChart->removeAxis(axis);
    FSeries = new QStackedBarSeries;
    QStringList categories;
    std::map<TStatPeriod, int> column;
    for (const TStatPeriod& p : FStatistics.Axis) {
        column[p] = int(categories.size());
        categories << p.Text();
    }
    // One set per car, in the table's order, so the colours follow the rows.
    std::map<QString, QBarSet*, decltype(&CodePointLess)> sets(&CodePointLess);
    for (const TCarSummary& c : FStatistics.Cars) {
        auto* set = new QBarSet(c.Car);
        for (qsizetype i = 0; i < categories.size(); ++i)
            set->append(0);
        sets[c.Car] = set;
    }
    for (const TPeriodCarTotal& p : FStatistics.Periods)
        if (const auto at = column.find(p.Period); at != column.end())
            sets[p.Car]->replace(at->second, qreal(p.Total));
    for (const TCarSummary& c : FStatistics.Cars) {
        QBarSet* set = sets[c.Car];
        connect(set, &QBarSet::hovered, this,
            [this, set](bool status, int index) { ShowHover(status, index, set->label(), set->at(index)); });
        FSeries->append(set);
    }
    FChart->addSeries(FSeries);
    auto* x = new QBarCategoryAxis;
    x->append(categories);
    x->setLabelsAngle(categories.size() > 12 ? -90 : 0);
    x->setTruncateLabels(false);
    auto* y = new QValueAxis;
    y->setLabelFormat(QStringLiteral("%.0f"));
    FChart->addAxis(x, Qt::AlignBottom);
    FChart->addAxis(y, Qt::AlignLeft);
    FSeries->attachAxis(x);
    FSeries->attachAxis(y);
    // The highest stacked bar sets the scale; an empty chart keeps a plain 0 to 1.
    qreal highest = 0;
    for (qsizetype i = 0; i < categories.size(); ++i) {
        qreal stacked = 0;
        for (QBarSet* set : FSeries->barSets())
            stacked += std::max<qreal>(set->at(i), 0);
        highest = std::max(highest, stacked);
    }
    y->setRange(0, highest > 0 ? highest : 1);
    y->applyNiceNumbers();
    FChart->legend()->setVisible(FStatistics.Cars.size() > 1);
    FChart->setTitle(ComboBox2->currentIndex() == 1 ? QStringLiteral("Расходы по годам")
                                                    : QStringLiteral("Расходы по месяцам"));
}

void TStatisticsForm::FillCarTable()
{
    StringGrid1->setRowCount(int(FStatistics.Cars.size()));
    int row = 0;
    for (const TCarSummary& c : FStatistics.Cars)
        SetRow(StringGrid1, row++, CarRowTexts(c, FStatistics.Months));
    StringGrid1->resizeColumnsToContents();
    StringGrid1->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
}

void TStatisticsForm::FillPartTable()
{
    StringGrid2->setRowCount(int(FStatistics.TopParts.size()));
    int row = 0;
    for (const TPartTotal& p : FStatistics.TopParts)
        SetRow(StringGrid2, row++, PartRowTexts(p));
}

void TStatisticsForm::ShowHover(bool status, int index, const QString& car, qreal value)
{
    if (!status || index < 0 || index >= int(FStatistics.Axis.size())) {
        Label2->clear();
        QToolTip::hideText();
        return;
    }
    // The sums are whole numbers well inside a double's exact range.
    const QString text
        = QStringLiteral("%1, %2: %3").arg(FStatistics.Axis[size_t(index)].Text(), car).arg(qint64(value));
    Label2->setText(text);
    QToolTip::showText(QCursor::pos(), text, ChartView1);
}

QImage TStatisticsForm::ChartImage() const
{
    QImage image(ChartView1->viewport()->size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    ChartView1->render(&painter, QRectF(image.rect()), ChartView1->viewport()->rect());
    return image;
}

QImage TStatisticsForm::ChartImage(QSizeF Size, qreal Scale)
{
    // The chart is laid out again at the picture's size and given back to
    // the view afterwards, so printed labels are as readable as on screen.
    const QSizeF shown = FChart->size();
    FChart->resize(Size);
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QImage image((Size * Scale).toSize(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        FChart->scene()->render(&painter, QRectF(image.rect()), QRectF(FChart->pos(), Size));
    }
    FChart->resize(shown);
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    return image;
}

void TStatisticsForm::Button1Click()
{
    TFileDialogRequest request;
    request.Kind = TFileDialogKind::Save;
    request.Title = QStringLiteral("Сохранить график");
    request.FilterDescription = QStringLiteral("PNG, SVG");
    request.FilterPattern = QStringLiteral("*.png *.svg");
    request.DefaultExt = QStringLiteral("png");
    request.InitialFile = QStringLiteral("Статистика.png");
    request.OverwritePrompt = true;
    const std::optional<QString> fileName = FServices.Dialogs->FileDialog(request);
    if (!fileName)
        return;
    const QString suffix = QFileInfo(*fileName).suffix().toLower();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (suffix == QLatin1String("png")) {
        ChartImage().save(&buffer, "PNG");
    } else if (suffix == QLatin1String("svg")) {
        const QRect area = ChartView1->viewport()->rect();
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(area.size());
        svg.setViewBox(area);
        svg.setTitle(windowTitle());
        QPainter painter(&svg);
        ChartView1->render(&painter, QRectF(area), area);
    } else {
        throw EPelmoraError(QStringLiteral("График сохраняется только в файл PNG или SVG, а не в \"%1\"")
                                .arg(QFileInfo(*fileName).fileName()));
    }
    buffer.close();
    SaveBytes(*fileName, bytes);
}

void TStatisticsForm::Button2Click()
{
    // The picture of the report is 190 by 90 mm.
    PrintStatisticsReport(FStatistics, Filter(), ChartImage({ 718, 340 }, 2), FServices);
}
