// The program's reports: templates in the stored form (the serializer's XML
// of a whole report), built in as resources ":/templates/NAME.xml" and
// installed as files the user may copy and edit. Every template reads its
// rows through one data set with the user name "rpDBDataset1"; the main
// window prints through them and pelmora-tool prepares them, both loading
// them here so that they print the same.
#pragma once

#include <QLocale>
#include <QString>
#include <vector>

class TDbTable;
class TrpDBDataset;
class TrpReport;

// How job dates are read: the short date format of the user's locale.
struct TReportDates {
    QLocale Locale = QLocale::system();
    QString ShortFormat = QLocale::system().dateFormat(QLocale::ShortFormat);
};

// A report built into the program.
struct TBuiltInReport {
    QString Name; // pelmora-tool's --report NAME; the template is NAME.xml
    QString Title; // as the print button's menu offers it
    QString File() const { return QStringLiteral(":/templates/%1.xml").arg(Name); }
};

// The expense report first.
const std::vector<TBuiltInReport>& BuiltInReports();
// nullptr when no built-in report has that name.
const TBuiltInReport* FindBuiltInReport(const QString& Name);

// Makes DataSet the templates' data set "rpDBDataset1" (where it reads its
// rows is the caller's to set) and loads the template in FileName (a path or
// a ":/" resource) into Report, which then refers to DataSet: it must
// outlive the report. Report also answers "JobMonth", the month of the
// current row's job date ("март 2024", or "без даты" for a text Dates cannot
// read). Throws TrpTemplateError, leaving Report as it was.
void LoadReport(
    TrpReport& Report, TrpDBDataset& DataSet, const QString& FileName, const TReportDates& Dates = {});
// The order a template asks its rows in: the text of its variable
// "RowOrder", a sort text of the expense table's columns in single quotes
// ('car ASC, jobdate ASC'; ties by id). Empty when it asks none: the rows in
// view are printed in their own order.
QString ReportRowOrder(TrpReport& Report);
// Sorts Table, open, in that order; nothing when the template asks none.
// An order the table cannot take fails with TrpTemplateError naming
// FileName, the template's file.
void ApplyRowOrder(TDbTable& Table, TrpReport& Report, const QString& FileName);
// The expense report: LoadReport with its built-in template.
void BuildExpenseReport(TrpReport& Report, TrpDBDataset& DataSet);

// The month title of a job date, as "JobMonth" gives it.
QString JobMonthTitle(const QString& JobDate, const TReportDates& Dates);
