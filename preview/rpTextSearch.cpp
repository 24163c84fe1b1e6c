// Text search over the recorded text outputs of prepared pages.
#include "rpTextSearch.h"

#include "rpCustomPreviewPages.h"

#include <QLocale>
#include <QPainter>

TrpTextMatch::TrpTextMatch(const QString& Text, bool CaseSensitive)
    : FWanted(CaseSensitive ? Text : FLocale.toUpper(Text))
    , FCaseSensitive(CaseSensitive)
{
}

bool TrpTextMatch::operator()(const QString& Output) const
{
    if (FWanted.isEmpty())
        return false;
    return (FCaseSensitive ? Output : FLocale.toUpper(Output)).contains(FWanted, Qt::CaseSensitive);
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
