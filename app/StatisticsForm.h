// The "Статистика" window: where the money goes, over the whole expense log,
// for all cars or one and for a period of its own, as a bar chart per month
// or year, a table per car and the ten dearest parts or works. The chart is
// saved as PNG or SVG; the window prints as the statistics report.
#pragma once

#include "ExpenseStatistics.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QTableWidget;
class QAbstractBarSeries;
class QChart;
class QChartView;
struct TServices;

class TStatisticsForm : public QWidget {
    Q_OBJECT
public:
    // services must outlive the window.
    TStatisticsForm(TServices& services, QWidget* parent = nullptr);
    ~TStatisticsForm() override;

    // Reads the whole log from the file again, offers its cars and shows
    // its statistics for the current choice. Throws the database layer's
    // error for a file that cannot be read; the window then keeps what it
    // showed before.
    void LoadLog(const QString& databaseFile);
    const TExpenseStatistics& Statistics() const { return FStatistics; }
    // The filter the controls describe.
    TStatFilter Filter() const;

    // Handlers, named after their control and event.
    void ComboBox1Change(); // car, and every other choice of the window
    void Button1Click(); // save the chart
    void Button2Click(); // print the statistics report

    // The chart as a picture of its current size, for saving.
    QImage ChartImage() const;
    // The chart drawn anew at Size (in pixels at 96 dots per inch) and
    // Scale times as many pixels, for the report's picture.
    QImage ChartImage(QSizeF Size, qreal Scale);

    QLabel* Label1 = nullptr;
    QComboBox* ComboBox1 = nullptr; // "Все автомобили" or one car
    QCheckBox* CheckBox1 = nullptr; // only the period below
    QDateEdit* DateTimePicker1 = nullptr; // from
    QDateEdit* DateTimePicker2 = nullptr; // to
    QComboBox* ComboBox2 = nullptr; // by month or by year
    QPushButton* Button1 = nullptr; // "Сохранить график..."
    QPushButton* Button2 = nullptr; // "Печать..."
    QChartView* ChartView1 = nullptr;
    QLabel* Label2 = nullptr; // the value under the mouse
    QTableWidget* StringGrid1 = nullptr; // per car
    QTableWidget* StringGrid2 = nullptr; // the ten dearest parts or works

    // The chart's bars: one set per car (a single set for one car).
    QAbstractBarSeries* Series() const { return FSeries; }

    // The first choice of ComboBox1.
    static const QString AllCarsText;
    // The table's heading of entries whose date cannot be read.
    static const QString UndatedText;

private:
    void BuildLayout();
    void Refresh();
    void FillChart();
    void FillCarTable();
    void FillPartTable();
    void ShowHover(bool status, int index, const QString& car, qreal value);

    TServices& FServices;
    std::vector<TStatEntry> FEntries;
    TExpenseStatistics FStatistics;
    QChart* FChart = nullptr;
    QAbstractBarSeries* FSeries = nullptr;
    bool FLoading = false; // the controls are being filled, not changed by the user
};
