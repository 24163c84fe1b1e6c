// Loading and writing report templates in their stored form.
//
// Invariants:
//   1. A template that is refused leaves the report as it was: the report's
//      own form is kept before reading and read back after a failure.
//   2. A template read is the report the file describes, whatever the report
//      held before: properties the file leaves out take their defaults.
//   3. Unknown classes and values that cannot be read refuse the template
//      (a report missing an object prints something other than what its
//      author drew); unknown attribute names are ignored, as in every
//      stored form.
#include "rpTemplateFile.h"

#include "rpClass.h"
#include "rpXML.h"
#include "rpXMLSerializer.h"

#include <QBuffer>
#include <QFile>

namespace {

[[noreturn]] void Fail(const QString& Source, const QString& What)
{
    throw TrpTemplateError(QStringLiteral("Template \"%1\": %2").arg(Source, What));
}

bool HasReportPage(const TrpReport& Report)
{
    for (const auto& o : Report.Objects())
        if (dynamic_cast<const TrpReportPage*>(o.get()))
            return true;
    return false;
}

void ReadDocument(TrpXMLDocument& Doc, const QByteArray& Xml, const QString& Source)
{
    QBuffer buffer;
    buffer.setData(Xml);
    buffer.open(QIODevice::ReadOnly);
    try {
        Doc.LoadFromStream(buffer);
    } catch (const EPelmoraError& e) {
        Fail(Source, QStringLiteral("not a readable XML document (%1)").arg(e.Message()));
    }
    const QString root = Doc.Root() ? Doc.Root()->Name() : QString();
    if (root.isEmpty())
        Fail(Source, QStringLiteral("the document holds no report"));
    if (root.compare(QLatin1String("TrpReport"), Qt::CaseInsensitive) != 0)
        Fail(Source,
            QStringLiteral("not a report template: its root element is <%1>, not <TrpReport>").arg(root));
}

// A page's size code, read after its width and height, replaces them with
// that paper's; a file that gives both says which size the page is (a
// height edited by hand, a custom size that kept its code), so they win.
void ApplyPaperDimensions(TrpComponent& Object, const TrpXMLItem& Item)
{
    long double width = 0, height = 0;
    if (auto* page = dynamic_cast<TrpReportPage*>(&Object); page
        && TrpXMLSerializer::TextToFloat(Item.Prop(QStringLiteral("PaperWidth")), width)
        && TrpXMLSerializer::TextToFloat(Item.Prop(QStringLiteral("PaperHeight")), height))
        page->SetSizeAndDimensions(page->PaperSize(), width, height);
    // The children were made from the item's children in order; a child is
    // the next item of its class (names may be empty, so not by name).
    int at = 0;
    for (const auto& child : Object.Objects()) {
        while (
            at < Item.Count() && Item.Items(at)->Name().compare(child->ClassName(), Qt::CaseInsensitive) != 0)
            ++at;
        if (at == Item.Count())
            return;
        ApplyPaperDimensions(*child, *Item.Items(at++));
    }
}

// The errors of reading Doc into Report; none when it was read whole.
QStringList ReadReport(TrpReport& Report, const TrpXMLDocument& Doc)
{
    try {
        // The file alone decides: what it leaves out takes its default, not
        // what the report held before.
        Report.Assign(TrpReport(), false);
        Report.Clear();
        TrpXMLSerializer s;
        s.OldFormat = Doc.OldVersion();
        s.ReadRootComponent(&Report, Doc.Root());
        if (!s.Errors().isEmpty())
            return s.Errors();
        ApplyPaperDimensions(Report, *Doc.Root());
        if (!HasReportPage(Report))
            return { QStringLiteral("it has no report page") };
        return {};
    } catch (const std::exception& e) {
        return { QString::fromUtf8(e.what()) };
    }
}

} // namespace

void rpLoadTemplate(TrpReport& Report, const QByteArray& Xml, const QString& Source)
{
    TrpXMLDocument doc;
    ReadDocument(doc, Xml, Source);
    const QByteArray before = rpTemplateXml(Report);
    const QStringList errors = ReadReport(Report, doc);
    if (!errors.isEmpty()) {
        TrpXMLDocument kept;
        ReadDocument(kept, before, Source);
        ReadReport(Report, kept);
        Fail(Source, errors.join(QStringLiteral("; ")));
    }
    Report.DataSets().Relink();
}

void rpLoadTemplateFile(TrpReport& Report, const QString& FileName)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        Fail(FileName, QStringLiteral("cannot be read (%1)").arg(file.errorString()));
    const QByteArray xml = file.readAll();
    if (file.error() != QFileDevice::NoError)
        Fail(FileName, QStringLiteral("cannot be read (%1)").arg(file.errorString()));
    rpLoadTemplate(Report, xml, FileName);
}

QByteArray rpTemplateXml(TrpReport& Report)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    Report.SaveToStream(buffer);
    return buffer.data();
}
