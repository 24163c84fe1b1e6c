// Text search over the recorded text outputs of prepared pages.
#include "rpTextSearch.h"

#include "rpCustomPreviewPages.h"

#include <QLocale>
#include <QPainter>

namespace {

// The upper case of C when the full mapping is the one-to-one mapping in
// every locale but those of their own rules: ASCII, Latin-1 and the Latin
// Extended blocks, and Cyrillic. 0 for any other character, and for the
// ones whose upper case is longer ("ß", "ŉ", "ǰ").
char16_t PlainUpper(char16_t C)
{
    if (C < 0x80)
        return C >= u'a' && C <= u'z' ? char16_t(C - 0x20) : C;
    if (C == 0x00DF || C == 0x0149 || C == 0x01F0)
        return 0;
    if (C < 0x0300 || (C >= 0x0400 && C < 0x0530))
        return char16_t(QChar::toUpper(char32_t(C)));
    return 0;
}

} // namespace

TrpSearchCase::TrpSearchCase(const QLocale& Locale)
    : FLocale(Locale)
{
    switch (Locale.language()) {
    case QLocale::Turkish:
    case QLocale::Azerbaijani:
    case QLocale::Lithuanian:
    case QLocale::Greek:
    case QLocale::Dutch:
    case QLocale::Armenian:
        FPlainLocale = false;
        break;
    default:
        FPlainLocale = true;
        break;
    }
}

void TrpSearchCase::ToUpper(QStringView Text, QString& Out) const
{
    if (FPlainLocale) {
        Out.resize(Text.size());
        char16_t* out = reinterpret_cast<char16_t*>(Out.data());
        qsizetype i = 0;
        for (; i < Text.size(); ++i) {
            const char16_t u = PlainUpper(Text[i].unicode());
            if (!u)
                break;
            out[i] = u;
        }
        if (i == Text.size())
            return;
    }
    Out = FLocale.toUpper(Text.toString());
}

TrpTextMatch::TrpTextMatch(const QString& Text, bool CaseSensitive, const QLocale& Locale)
    : FCase(Locale)
    , FWanted(Text)
    , FCaseSensitive(CaseSensitive)
{
    if (!CaseSensitive)
        FCase.ToUpper(Text, FWanted);
}

bool TrpTextMatch::operator()(const QString& Output) const
{
    if (FWanted.isEmpty())
        return false;
    if (FCaseSensitive)
        return Output.contains(FWanted, Qt::CaseSensitive);
    FCase.ToUpper(Output, FUpper);
    return FUpper.contains(FWanted, Qt::CaseSensitive);
}

bool TrpTextSearch::Matches(const QString& Output, const QString& Text, bool CaseSensitive)
{
    return TrpTextMatch(Text, CaseSensitive)(Output);
}

void TrpTextSearch::RecordPage(TrpCustomPreviewPages& Pages, int Index, TrpRecordingCanvas& Canvas)
{
    Canvas.Clear();
    QPainter painter(&Canvas);
    Pages.DrawPage(Index, &painter, 1, 1, 0, 0);
}

void TrpTextSearch::Start(const QString& Text, bool CaseSensitive, int FromPage)
{
    FText = Text;
    FStarted = true;
    FCaseSensitive = CaseSensitive;
    FLastFoundPage = std::max(0, FromPage);
    FLastHitRecord = -1;
}

void TrpTextSearch::Reset()
{
    FFound = false;
    FLastFoundPage = 0;
    FLastHitRecord = -1;
}

const TrpTextOutput* TrpTextSearch::HitOutput() const
{
    if (!FFound || FRecordedPage != FLastFoundPage || FLastHitRecord < 0
        || FLastHitRecord >= int(FRecording.Outputs().size()))
        return nullptr;
    return &FRecording.Outputs()[size_t(FLastHitRecord)];
}

bool TrpTextSearch::Next(TrpCustomPreviewPages& Pages)
{
    FFound = false;
    const TrpTextMatch matches(FText, FCaseSensitive);
    const int count = Pages.Count();
    while (FLastFoundPage < count) {
        if (FRecordedPage != FLastFoundPage) {
            // A page that cannot hold the text is not drawn at all.
            if (!Pages.MayHoldText(FLastFoundPage, FText, FCaseSensitive)) {
                FLastHitRecord = -1;
                ++FLastFoundPage;
                continue;
            }
            FRecordedPage = -1;
            RecordPage(Pages, FLastFoundPage, FRecording);
            FRecordedPage = FLastFoundPage;
        }
        const std::vector<TrpTextOutput>& outputs = FRecording.Outputs();
        for (int i = FLastHitRecord + 1; i < int(outputs.size()) && !FText.isEmpty(); ++i) {
            if (matches(outputs[size_t(i)].Text)) {
                FFound = true;
                FHitRect = outputs[size_t(i)].Bounds;
                FLastHitRecord = i;
                return true;
            }
        }
        FLastHitRecord = -1;
        ++FLastFoundPage;
    }
    return false;
}
