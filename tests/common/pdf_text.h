// A PDF file read back with poppler-utils: its page count and the text of
// its pages in order.
#pragma once

#include <QProcess>
#include <QRegularExpression>
#include <QString>

// -1 when the file is no PDF poppler can read.
inline int PdfPageCount(const QString& File)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), { File });
    p.waitForFinished(30000);
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
                                          .match(QString::fromUtf8(p.readAllStandardOutput()));
    return p.exitCode() == 0 && m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The pages' texts, each simplified to single spaces.
inline QStringList PdfPageTexts(const QString& File)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), { File, QStringLiteral("-") });
    p.waitForFinished(30000);
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.back().trimmed().isEmpty())
        pages.removeLast();
    for (QString& page : pages)
        page = page.simplified();
    return pages;
}
