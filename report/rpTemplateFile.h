// Report templates kept as files: the serializer's XML of a whole report,
// UTF-8, the form the template snapshot of every run also takes. A template
// file is user input: every way it can be wrong ends in one
// TrpTemplateError that names the file and what is wrong with it.
#pragma once

#include "rpReportError.h"

#include <QByteArray>
#include <QString>

class TrpReport;

class TrpTemplateError : public TrpReportError {
public:
    using TrpReportError::TrpReportError;
};

// Loads the template in FileName (a path, or a ":/" resource) into Report,
// replacing what Report held. The report's data sets are linked again by
// user name, as after any reload. On failure Report is left as it was and
// TrpTemplateError is thrown.
void rpLoadTemplateFile(TrpReport& Report, const QString& FileName);
// The same for a template already read; Source names it in messages.
void rpLoadTemplate(TrpReport& Report, const QByteArray& Xml, const QString& Source);
// Report's template in the stored form: indented, one object per line.
QByteArray rpTemplateXml(TrpReport& Report);
